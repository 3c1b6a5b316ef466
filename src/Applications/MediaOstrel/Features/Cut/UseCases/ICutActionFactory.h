/*
 * Interface for making one undoable step out of the segment lists before and after a change.
 * UndoRedoInteractor uses it for new steps and to rebuild its latest one.
 */
#pragma once

#include "Features/Cut/Entities/ICutAction.h"

#include <memory>
#include <vector>

namespace Zelmar::Ostrel::UseCases {

class ICutPresenter;

class ICutActionFactory {
public:
    virtual std::shared_ptr<Entities::ICutAction> Create(const std::shared_ptr<ICutPresenter>& cutPresenter,
        const std::vector<Entities::CutInterval>& before, const std::vector<Entities::CutInterval>& after)
        = 0;
    virtual ~ICutActionFactory() = default;
};

} // namespace Zelmar::Ostrel::UseCases
