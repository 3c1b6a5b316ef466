/*
 * Splits a trimmed item into several list items, one for each kept segment, when the presenter's
 * save mode asks for separate files. Split checks the mode and the item, has MakeClones build the
 * new items, then adds them to the list one behind the other, starting after the source. A clone
 * covers the whole file in its segment list but keeps just its own segment, and a cut controller
 * made for that clone receives the rest as deleted pieces.
 */
#include "Features/Cut/UseCases/CutItemSplitter.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "components/Items/AddItemControlProxy.h"

#include <QString>

namespace Zelmar::Ostrel::UseCases {

namespace {

// 30 days, the range of a new cut filter.
constexpr std::int64_t FurthestTime = 2592000000000;

} // namespace

struct CutItemSplitter::Impl {
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<ICutPresenter> cutPresenter;
    std::shared_ptr<ICutControllerFactory> controllerFactory;
    Items::Details::AddItemControlProxy* addItemControl = nullptr;
    bool keepSourceItem = true;

    // For a 10 s file whose second segment is kept from 2 s to 5 s, the clone's list is 0 to 2 s
    // deleted, 2 to 5 s kept and 5 to 10 s deleted, numbered 1 to 3. Its controller gets the first
    // and the last piece.
    std::vector<std::shared_ptr<Entities::IItem>> MakeClones() const
    {
        std::vector<std::shared_ptr<Entities::IItem>> clones;
        const std::vector<Entities::CutInterval> intervals = item->GetCutIntervals();
        // A single segment leaves nothing to split; the empty result makes Split leave the list as
        // it is.
        if (intervals.size() < 2) {
            return clones;
        }
        const std::int64_t total = item->GetSourceDuration();
        const ioPath destination = item->GetDestinationPath();
        const std::string stem = destination.stem().ToUtf8();
        const std::string extension = destination.extension().ToUtf8();
        for (const Entities::CutInterval& interval : intervals) {
            // Nothing to write for a deleted segment or one of no length.
            if (interval.deleted || !interval.IsValid() || interval.IsEmpty()) {
                continue;
            }
            std::shared_ptr<Entities::IItem> clone = item->Clone();
            // Two digits at least: segment 3 turns the stem clip into clip_03, segment 120 into
            // clip_120. The number comes from the source's list, so skipped segments leave gaps.
            const QString suffix = QString("_%1").arg(interval.number, 2, 10, QChar('0'));
            clone->SetDestinationFileName(stem + suffix.toStdString() + extension);

            std::vector<Entities::CutInterval> own;
            std::uint32_t number = 1;
            if (interval.start != 0) {
                own.emplace_back(number++, 0, interval.start, true);
            }
            own.emplace_back(number++, interval.start, interval.end, false);
            // With the file's length unknown, what follows the segment is cut up to the furthest
            // time the cut filter knows.
            const std::int64_t end = total > 0 ? total : FurthestTime;
            if (interval.end < end) {
                own.emplace_back(number++, interval.end, end, true);
            }
            clone->SetCutIntervals(own);

            const std::shared_ptr<ICutController> controller = controllerFactory->Create(clone);
            // Takes off any cut filter the clone already has, so that its own deleted pieces are
            // the only ones in force.
            controller->Reset();
            std::vector<ICutController::Interval> deleted;
            for (const Entities::CutInterval& piece : own) {
                if (piece.deleted) {
                    deleted.push_back({ piece.start, piece.end, ICutController::Unset });
                }
            }
            controller->AddIntervals(deleted);
            clones.push_back(std::move(clone));
        }
        return clones;
    }
};

CutItemSplitter::CutItemSplitter(std::shared_ptr<Entities::IItem> item, std::shared_ptr<ICutPresenter> cutPresenter,
    std::shared_ptr<ICutControllerFactory> controllerFactory, Items::Details::AddItemControlProxy* addItemControl)
    : m_impl(std::make_unique<Impl>(
        Impl { std::move(item), std::move(cutPresenter), std::move(controllerFactory), addItemControl, true }))
{
}

CutItemSplitter::~CutItemSplitter() = default;

void CutItemSplitter::SetKeepSourceItem(bool keep)
{
    m_impl->keepSourceItem = keep;
}

void CutItemSplitter::Split()
{
    if (!m_impl->cutPresenter || m_impl->cutPresenter->GetSaveMode() != ICutPresenter::SeparateFiles) {
        return;
    }
    if (!m_impl->item || !m_impl->item->IsValid()) {
        return;
    }
    const std::shared_ptr<DataItem> source = m_impl->item->GetDataItem();
    const std::vector<std::shared_ptr<Entities::IItem>> clones = m_impl->MakeClones();
    if (!m_impl->addItemControl) {
        return;
    }
    // Each after the one before it, so the list holds and shows the pieces in segment order.
    std::shared_ptr<DataItem> reference = source;
    for (const std::shared_ptr<Entities::IItem>& clone : clones) {
        m_impl->addItemControl->AddItem(clone->GetDataItem(), reference);
        reference = clone->GetDataItem();
    }
    // The source goes last because the first clone is placed by reference to it. With no clones it
    // stays, whatever the flag says, or the list would lose the item with nothing in its place.
    if (!clones.empty() && !m_impl->keepSourceItem) {
        m_impl->addItemControl->RemoveItem(source);
    }
}

} // namespace Zelmar::Ostrel::UseCases
