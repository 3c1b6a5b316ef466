#pragma once

#include "Constants/PlayerTypes.h"
#include "Effect/PlayerWidget.h"
#include "Features/Cut/Adapters/IPlayerToolbar.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Zelmar {

class IDataItemSourceChangeable;
class MainForm;
class PlayerController;
class PlayerWidget;
class EffectMediator;
namespace App {
class HotkeyListener;
class HotkeyManager;
class ISettingsManager;
} // namespace App

// Ties the main window's item commands to the preview: which item plays, which view it shows
// (the file as it is, or as it will be converted), opening the window as player or as trim
// tool, full screen, snapshots, and what happens when the item or its file goes away.
class PlayerMediator : public QObject,
                       public Ostrel::Adapters::IGUIControlsObserver<Ostrel::Adapters::PlayerToolbarControl>,
                       private boost::noncopyable {
    Q_OBJECT
public:
    // form: may be null (tests); settings: empty for the application's.
    PlayerMediator(MainForm* form, IDataItemSourceChangeable& source,
        std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~PlayerMediator() override;

    PlayerWidget* GetPlayerWidget() const { return m_window; }
    EffectMediator* GetEffectMediator() const { return m_effectMediator.get(); }
    PlayerController* GetPlayerController() const { return m_playerController.get(); }
    std::uint32_t GetCurrentItemUid() const { return m_currentItemUid; }
    bool IsOutputViewAvailable() const { return m_outputViewAvailable; }
    bool IsFullScreen() const { return m_fullScreen; }
    const std::string& GetActiveToolId() const { return m_activeToolId; }
    QString GetWindowTitle() const { return m_windowTitle; }

    void UpdateWindowTitle();
    void ReopenCurrentItem();
    // The view a tool opens with when its effect is (not) applied; the mediator's table.
    static PlayerViewMode ViewModeForTool(const std::string& toolId, bool effectApplied, bool outputAvailable);

    void OnControlClicked(Ostrel::Adapters::PlayerToolbarControl control) override;

signals:
    void NeedToTrackShowPlayer(bool editorMode);
    void RemoveItemFromModel(uint32_t itemUid);
    void NeedRebuildNet();
    // The editor shows this tool.
    void EffectActivated(const std::string& toolId);

public slots:
    void OnTranscodingStarting();
    void OnPresetConfigured();
    void OnItemClicked(uint32_t itemUid);
    void OnItemChange(uint32_t itemUid);
    void OnItemAboutToRemove(uint32_t itemUid);
    void OnCurrentItemChanged(uint32_t itemUid);
    void OnPlayerViewModeChanged(Zelmar::PlayerViewMode selectedModeIndex);
    void OnToggleFullScreenMode(bool state);
    void OnItemPlayPauseAction(uint32_t itemUid);
    void OnPlayingFileChanged(const std::string& title, bool hasVideo);
    void OnShowPlayer();
    // Opens the editor on the current item with the tool (empty: the tool used last, or the
    // first the file allows).
    void OnShowEditor(const std::string& toolId = std::string());
    // The audio tool of the editor for this item ("Boost Volume" of a quiet file).
    void OnOpenAudioEditor(uint32_t itemUid);
    void OnSaveSnapshot();
    void OnGoWindowed();
    void OnGoFullscreen();
    void OnBlockInterface(bool block);
    void OnOpenEditorClicked();
    // Reactions to the editor window and the editor's state.
    void OnResetActiveChanged(bool active);
    void OnEditorItemChanged();
    void OnViewModeRequested(Zelmar::PlayerViewMode mode);
    void OnToolActivated(const std::string& toolId);
    void OnPlayerCloseRequest();
    // Keeps the shape of the picture area for the next opening; full screen is no shape a user
    // chose.
    void OnPlayerAreaResized(QSize oldSize, QSize newSize);

protected:
    // What the user is asked and told; tests answer without a person.
    virtual QString AskSnapshotFile(const QString& proposed, const QString& filter);
    virtual void ShowMessage(const QString& title, const QString& text);

private slots:
    void OnInputFileIOError();
    void OnPlaybackError();

private:
    void ComputeOutputViewAvailability();
    std::string ChooseEditorTool(const std::string& requested) const;
    void ApplyViewMode(PlayerViewMode mode);
    std::shared_ptr<class DataItem> CurrentItem() const;

    MainForm* m_form;
    IDataItemSourceChangeable& m_source;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::uint32_t m_currentItemUid = 0;
    QPointer<PlayerWidget> m_window;
    std::unique_ptr<EffectMediator> m_effectMediator;
    std::shared_ptr<PlayerController> m_playerController;
    QString m_windowTitle;
    bool m_fullScreen = false;
    bool m_outputViewAvailable = true;
    std::string m_activeToolId;
    std::shared_ptr<App::HotkeyManager> m_hotkeyManager;
    std::shared_ptr<App::HotkeyListener> m_exitFullscreen;
};

} // namespace Zelmar
