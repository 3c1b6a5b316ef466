/*
 * Declares an undoable change of the segment list together with the factory that makes it. The
 * action works only through the presenter given at construction and does not touch the item
 * itself.
 */
#pragma once

#include "Features/Cut/Entities/ICutAction.h"
#include "Features/Cut/UseCases/ICutActionFactory.h"

#include <memory>

namespace Zelmar::Ostrel::UseCases {

// A forward declaration is enough here, since the presenter is only held and passed by shared
// pointer.
class ICutPresenter;

// Undo puts the list before back into the presenter, redo the list after.
class CutAction : public Entities::ICutAction {
public:
    CutAction(std::shared_ptr<ICutPresenter> cutPresenter, const std::vector<Entities::CutInterval>& before,
        const std::vector<Entities::CutInterval>& after);
    ~CutAction() override;

    void Undo() override;
    void Redo() override;
    std::vector<Entities::CutInterval> GetBefore() const override;
    std::vector<Entities::CutInterval> GetAfter() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Stateless, so one instance can serve any number of histories and presenters.
class CutActionFactory : public ICutActionFactory {
public:
    std::shared_ptr<Entities::ICutAction> Create(const std::shared_ptr<ICutPresenter>& cutPresenter,
        const std::vector<Entities::CutInterval>& before, const std::vector<Entities::CutInterval>& after) override;
};

} // namespace Zelmar::Ostrel::UseCases
