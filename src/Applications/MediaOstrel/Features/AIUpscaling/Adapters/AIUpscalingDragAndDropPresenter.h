/*
 * Declares the link between the drop area, which it observes, and its own observers, which learn
 * of a chosen file. The presenter listens to its area from construction to destruction and shares
 * ownership of it, so the area cannot vanish while registered. Drops need no setup, but a click
 * needs the file groups and the three functors set beforehand.
 */
#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropAreaObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <QString>

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingDragAndDropArea;

// Passes dropped files on, and opens the open-file dialog on a click of the drop area.
class AIUpscalingDragAndDropPresenter : public IAIUpscalingDragAndDropPresenter,
                                        public IAIUpscalingDragAndDropAreaObserver {
public:
    // The dialog, so that tests can answer it: start folder in, chosen file out (empty: cancelled).
    using FileDialog = std::function<QString(const std::vector<std::string>& groups, const QString& startFolder,
        const std::function<std::vector<std::string>(const std::string&)>& extensions,
        const std::function<std::string(const std::string&)>& tip,
        const std::function<std::string(const std::string&)>& translate)>;

    explicit AIUpscalingDragAndDropPresenter(std::shared_ptr<IAIUpscalingDragAndDropArea> area);
    ~AIUpscalingDragAndDropPresenter() override;

    void RegisterEventHandler(IAIUpscalingDragAndDropPresenterObserver* observer) override;
    void UnregisterEventHandler(IAIUpscalingDragAndDropPresenterObserver* observer) override;
    void SetFileGroups(const std::vector<std::string>& groups) override;
    void SetTranslateFunctor(std::function<std::string(const std::string&)> translate) override;
    void SetFormatExtensionListFunctor(std::function<std::vector<std::string>(const std::string&)> list) override;
    void SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)> tip) override;
    void SetAddFileFolder(const ioPath& folder) override;

    void OnFileDropped(const ioPath& path) override;
    void OnAreaClicked() override;

    // Replaces the real dialog set by the constructor; with an empty function here, clicks do
    // nothing.
    void SetFileDialog(FileDialog dialog) { m_dialog = std::move(dialog); }

private:
    Core::EventHandlerList<IAIUpscalingDragAndDropPresenterObserver, Core::SyncExecutePolicy> m_observers;
    // Groups offered in the dialog; while this is empty a click is ignored.
    std::vector<std::string> m_groups;
    std::function<std::string(const std::string&)> m_translate;
    std::function<std::vector<std::string>(const std::string&)> m_extensions;
    std::function<std::string(const std::string&)> m_tip;
    // May be empty or name a folder that no longer exists; it is checked on each click, not when
    // set.
    ioPath m_addFileFolder;
    // May be null: then no area is observed, and the constructor and destructor skip the
    // registration.
    std::shared_ptr<IAIUpscalingDragAndDropArea> m_area;
    FileDialog m_dialog;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
