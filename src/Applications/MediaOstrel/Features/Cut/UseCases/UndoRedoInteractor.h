#pragma once

#include "Features/Cut/Entities/IUndoRedoInteractor.h"
#include "Features/Cut/UseCases/ICutActionFactory.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "Features/Cut/UseCases/IUndoRedoPresenter.h"

#include <memory>

namespace Zelmar::Ostrel::UseCases {

// Records every change of the cut presenter's list as one action on an unbounded undo stack and
// plays actions back from the undo and redo buttons.
class UndoRedoInteractor : public Entities::IUndoRedoInteractor {
public:
    UndoRedoInteractor(std::shared_ptr<ICutPresenter> cutPresenter, std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter,
        std::shared_ptr<ICutActionFactory> actionFactory);
    ~UndoRedoInteractor() override;
    UndoRedoInteractor(const UndoRedoInteractor&) = delete;
    UndoRedoInteractor& operator=(const UndoRedoInteractor&) = delete;

    void StartRecording() override;
    void StopRecording() override;
    void Clear() override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::UseCases
