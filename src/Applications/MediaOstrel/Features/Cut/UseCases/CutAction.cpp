/*
 * Keeps the segment list from before and after one change and puts either back through the
 * presenter. The factory hides the concrete class from whoever records the changes.
 */
#include "Features/Cut/UseCases/CutAction.h"

#include "Features/Cut/UseCases/ICutPresenter.h"

namespace Zelmar::Ostrel::UseCases {

struct CutAction::Impl {
    // Both lists are copies, so later edits do not alter a recorded step.
    std::vector<Entities::CutInterval> before;
    std::vector<Entities::CutInterval> after;
    std::shared_ptr<ICutPresenter> cutPresenter;
};

CutAction::CutAction(std::shared_ptr<ICutPresenter> cutPresenter, const std::vector<Entities::CutInterval>& before,
    const std::vector<Entities::CutInterval>& after)
    : m_impl(std::make_unique<Impl>(Impl { before, after, std::move(cutPresenter) }))
{
}

CutAction::~CutAction() = default;

void CutAction::Undo()
{
    // The first step of a history has nothing before it: the segments go altogether.
    if (m_impl->before.empty()) {
        // With nothing before and one segment after, Undo clears the presenter and then also sets
        // the empty list; Redo brings the segment back.
        m_impl->cutPresenter->Clear();
    }
    m_impl->cutPresenter->SetIntervals(m_impl->before);
}

void CutAction::Redo()
{
    m_impl->cutPresenter->SetIntervals(m_impl->after);
}

std::vector<Entities::CutInterval> CutAction::GetBefore() const
{
    return m_impl->before;
}

std::vector<Entities::CutInterval> CutAction::GetAfter() const
{
    return m_impl->after;
}

// The action shares ownership of the presenter, which therefore lives at least as long as any
// history step that refers to it.
std::shared_ptr<Entities::ICutAction> CutActionFactory::Create(const std::shared_ptr<ICutPresenter>& cutPresenter,
    const std::vector<Entities::CutInterval>& before, const std::vector<Entities::CutInterval>& after)
{
    return std::make_shared<CutAction>(cutPresenter, before, after);
}

} // namespace Zelmar::Ostrel::UseCases
