#pragma once

#include "Effect/AbstractItemEditor.h"
#include "media/OstrelCore/IDataItemSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class DirectoryMediator;

namespace Zelmar {

class LosslessSaveHost;
class PlayerController;
class PlayerWidget;
class TrimController;
class TrimSettingsWidget;

namespace Ostrel {
class ItemLosslessSaverWidget;
}

namespace Ostrel::UseCases {
class ICutPresenter;
}

// The trim tool's panel of the editor: the segment list on the editor page, and the cut model
// over the control strip's timeline of the editor window. It edits the effect controller's
// working copy; the controller's Apply writes the segments into the copy through Apply() and
// then gives them to the list item.
class TrimToolPanel : public Ostrel::AbstractItemEditor {
    Q_OBJECT
public:
    explicit TrimToolPanel(QWidget* parent = nullptr);
    ~TrimToolPanel() override;

    // The cut model is built over the window's control strip; without it the panel only shows
    // the segment list.
    void AttachToWindow(PlayerWidget* window);
    // Playing state and full screen of the preview reach the cut model.
    void ConnectPlayer(PlayerController* player);
    // The file list itself: Apply is offered while the segments differ from what its item holds.
    void SetListSource(const IDataItemSource* list) { m_list = list; }
    // Output folders of saved segments are checked by it; not owned.
    void SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator);

    void SetCurrentItem(std::uint32_t itemId) override;
    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override { }
    // The segments the edited item holds now, after they were taken off it from outside the
    // tool: shown afresh, in the same visit of the tool and with no reset of its own.
    void ReloadSegments();

    TrimSettingsWidget* GetTrimPage() const { return m_page; }
    // "Save without converting" under the segment list: the kept segments copied as they are.
    Ostrel::ItemLosslessSaverWidget* GetLosslessSaver() const { return m_losslessSaver; }
    LosslessSaveHost* GetLosslessSaveHost() const { return m_lossless; }
    // How the page's "clear all effects" takes the other tools off the item (by uid and tool ids).
    void SetRemoveTools(std::function<void(std::uint32_t, const std::set<std::string>&)> remove);
    std::shared_ptr<Ostrel::UseCases::ICutPresenter> GetCutPresenter() const;
    // "As separate files" is chosen, and the item keeps at least one of two or more segments:
    // it is to become one item per kept segment when the editing session ends.
    bool WantsSplit(const DataItem& item) const;
    // The preview's view (1 the source, 2 the output): the hover picture's times follow it.
    void SetViewMode(int mode);
    int GetViewMode() const;
    // The cut filter's history of the item being trimmed.
    TrimController& GetTrimHistory() const;
    // The file the hover picture over the timeline is made from; empty before any item.
    std::string GetHoverSource() const;

public slots:
    void Apply() override;

signals:
    // The cut model wrote the segments into the working copy.
    void RequestApply();

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
    TrimSettingsWidget* m_page;
    Ostrel::ItemLosslessSaverWidget* m_losslessSaver;
    LosslessSaveHost* m_lossless;
    const IDataItemSource* m_list = nullptr;
};

} // namespace Zelmar
