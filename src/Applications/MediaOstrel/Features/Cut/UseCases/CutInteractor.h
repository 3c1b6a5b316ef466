#pragma once

#include "Features/Cut/Entities/ICutInteractor.h"
#include "Features/Cut/Entities/IPlayer.h"
#include "Features/Cut/Entities/IUndoRedoInteractor.h"
#include "Features/Cut/UseCases/ICutController.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "Features/Cut/UseCases/ITranscoderController.h"
#include "base/FilePath/ioPath.h"

#include <functional>
#include <memory>
#include <vector>

namespace Zelmar::Ostrel {

class IFileStorage;
class EditorCommonStatisticsHandler;

namespace Entities {
class DataItemProxy;
class IItemEditor;
} // namespace Entities

namespace UseCases {

// The trim tool's use case: keeps the item's segment list, stores it on the item, hands the
// deleted segments to the cut controller on Apply, saves one segment through the transcoder
// controller and keeps the presenter, the player and the editor in step. GUI thread only.
class CutInteractor : public Entities::ICutInteractor {
public:
    // Opens a folder in the file manager with the given files selected.
    using FolderOpener = std::function<void(const ioPath& folder, const std::vector<ioPath>& files)>;

    CutInteractor(std::shared_ptr<Entities::DataItemProxy> item, std::shared_ptr<Entities::IItemEditor> itemEditor,
        std::shared_ptr<Entities::IPlayer> player, std::shared_ptr<ICutPresenter> cutPresenter,
        std::shared_ptr<ICutController> cutController, std::shared_ptr<ITranscoderController> transcoderController,
        std::shared_ptr<Entities::IUndoRedoInteractor> undoRedoInteractor, IFileStorage* fileStorage,
        EditorCommonStatisticsHandler* statistics, FolderOpener openFolder = FolderOpener());
    ~CutInteractor() override;
    CutInteractor(const CutInteractor&) = delete;
    CutInteractor& operator=(const CutInteractor&) = delete;

    void Apply() override;
    void Activate() override;
    void LoadItem() override;
    void Reset() override;
    void ChangeItem(std::uint32_t index) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace UseCases
} // namespace Zelmar::Ostrel
