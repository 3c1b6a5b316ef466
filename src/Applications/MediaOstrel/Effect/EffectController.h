#pragma once

#include "Player/PlayerEffectCoordinator.h"
#include "media/OstrelCore/IDataItemSource.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QStackedWidget;
class QWidget;

using GUIEffectId = std::string;

namespace Zelmar {

class DataItem;
class IDataItemSourceChangeable;
class PlayerControlPanel;
class PlayerEffectCoordinator;
class PlayerWidget;
class AdjustAudioSettingsWidget;
class TrimToolPanel;
namespace App {
class ISettingsManager;
}
namespace Ostrel {
namespace Adapters {
class CropController;
}
namespace UseCases {
class ICropInteractor;
class ICropPresenter;
class IRotateController;
class IRotateInteractor;
} // namespace UseCases
class AbstractItemEditor;
} // namespace Ostrel

// The heart of the per-file editor. It owns the editor window, keeps a working copy of the file
// being edited, maps each tool to the panel that edits it, switches the active tool, applies the
// copy to the list's item (and on request the same kind of settings to every item), resets a
// tool, removes edits on request from the file list, and settles changes that were not applied
// before a tool is left or the window closes. Panels edit the working copy only: the controller
// is their item source. GUI thread only.
class EffectController : public QObject, public IDataItemSource {
    Q_OBJECT
    Q_PROPERTY(bool applyActive READ IsApplyActive WRITE SetApplyActive NOTIFY ApplyActiveChanged)
    Q_PROPERTY(bool resetActive READ IsResetActive WRITE SetResetActive NOTIFY ResetActiveChanged)
    Q_PROPERTY(bool effectApplyed READ IsEffectApplyed WRITE SetEffectApplyed NOTIFY EffectApplyedChanged)
public:
    enum class UnappliedChangesDecision { Apply = 0, DontApply = 1, Cancelled = 2 };
    // What the person answered to the unapplied-changes question.
    struct Answer {
        UnappliedChangesDecision decision = UnappliedChangesDecision::Cancelled;
        bool remember = false;
    };
    using Question = std::function<Answer()>;

    // windowParent: the main window, over which the editor window opens; settings: empty for
    // the application's.
    explicit EffectController(IDataItemSourceChangeable& itemSource, QObject* parent = nullptr,
        QWidget* windowParent = nullptr, std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~EffectController() override;

    // A tool's panel, from now on loaded and applied by the controller. The trim panel is
    // registered at construction; the other tools register theirs as they come.
    void RegisterPanel(const GUIEffectId& id, Ostrel::AbstractItemEditor* panel);
    std::set<GUIEffectId> GetRegisteredEffects() const;
    // Replaces the dialog (tests answer without a person).
    void SetQuestion(Question question) { m_question = std::move(question); }
    // Shows why an Apply was refused (title, text); replaced by tests.
    using Alert = std::function<void(const QString& title, const QString& text)>;
    void SetAlert(Alert alert) { m_alert = std::move(alert); }

    void ActivateEffect(const GUIEffectId& id);
    void Apply();
    void Reset();
    void SetCurrentItem(std::uint32_t uid);
    void RemoveEffects(std::uint32_t uid, std::set<GUIEffectId> ids);
    void OnPlayerCloseRequest();
    // The preview's overlay side: told of the active tool; its absence (or end) is no error.
    void SetPlayerEffectCoordinator(PlayerEffectCoordinator* coordinator);

    GUIEffectId GetActiveEffectId() const;
    bool IsEffectApplied(const GUIEffectId& id) const;
    bool HasUnappliedChanges() const;

    PlayerWidget* GetPlayerWidget() const;
    PlayerControlPanel* GetPlayerControlPanel() const;
    QStackedWidget* GetPlayerStackedWidget() const;
    TrimToolPanel* GetTrimPanel() const;
    // The low-volume prompt's "Boost Volume": the audio tool opens with normalisation checked.
    AdjustAudioSettingsWidget* PrepareAudioEditor();

    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override;

    bool IsApplyActive() const { return m_applyActive; }
    bool IsResetActive() const { return m_resetActive; }
    bool IsEffectApplyed() const { return m_effectApplyed; }
    void SetApplyActive(bool state);
    void SetResetActive(bool state);
    void SetEffectApplyed(bool state);
    bool IsApplyToAll() const { return m_applyToAll; }

signals:
    void ItemChanged();
    void UpdatePlayer();
    void RequestModeIn();
    void RequestModeOut();
    void ApplyActiveChanged(bool state);
    void ResetActiveChanged(bool state);
    void EffectApplyedChanged(bool state);
    void SetApplyToAllVisible(bool state);
    void EditorEffectAppliedChanged(GUIEffectId effectId, bool applied);
    void AvailableEffectsChanged(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset);
    void ApplyEffectToAll(uint32_t itemUid, std::vector<std::string> effectsGroup);
    // "As separate files": the item became one item per kept segment and is gone from the list.
    // Sent only as the editor closes.
    void ItemSplit(uint32_t itemUid);

private:
    Ostrel::AbstractItemEditor* PanelOf(const GUIEffectId& id) const;
    Ostrel::AbstractItemEditor* ActivePanel() const;
    std::shared_ptr<DataItem> ListItem() const;
    void UpdateApplyState();
    void OnPanelAppliedChanged(const GUIEffectId& id, bool applied);
    // The tools whose edits the edited file holds.
    std::set<GUIEffectId> AppliedTools() const;
    void EmitAppliedStates();
    UnappliedChangesDecision AskApplyChanges();
    // Leaving the active tool: trim applies, the others ask when something is not applied.
    // False when the question was closed without an answer.
    bool SettleActiveTool();
    // Whether the copy holds what the list's item holds in the parts the active tool edits.
    bool ActivePartsEqual(const DataItem& listItem) const;
    // Writes the active tool's parts of the copy into the list's item, and nothing else.
    void WriteActiveParts(DataItem& listItem) const;
    // Drops what the active tool holds unapplied.
    void Discard();
    void TakeWorkingCopy(std::uint32_t uid);
    // Loads the panel with the working copy.
    void Load(Ostrel::AbstractItemEditor& panel);
    // The trim tool's segments written to the file, as leaving the tool and closing do.
    void ApplyTrim();
    // "As separate files" is chosen and the copy holds segments to make files of.
    bool WantsSplit() const;
    // The file replaced by one list item per kept segment; the copy is gone afterwards.
    void SplitCutItem();

    IDataItemSourceChangeable& m_itemSource;
    std::shared_ptr<App::ISettingsManager> m_settings;
    class PlayerWidget* m_window;
    QPointer<PlayerEffectCoordinator> m_coordinator;
    std::shared_ptr<DataItem> m_workingCopy;
    std::map<GUIEffectId, Ostrel::AbstractItemEditor*> m_panels;
    GUIEffectId m_activeEffectId;
    Question m_question;
    Alert m_alert;
    bool m_applyActive = false;
    bool m_resetActive = false;
    bool m_effectApplyed = false;
    bool m_applyToAll = false;
    bool m_applying = false;
    bool m_closing = false;
    bool m_busyWithPanel = false;
    std::shared_ptr<Ostrel::Adapters::CropController> m_cropController;
    std::shared_ptr<Ostrel::UseCases::ICropPresenter> m_cropPresenter;
    std::unique_ptr<Ostrel::UseCases::ICropInteractor> m_cropInteractor;
    std::shared_ptr<Ostrel::UseCases::IRotateController> m_rotateController;
    std::unique_ptr<Ostrel::UseCases::IRotateInteractor> m_rotateInteractor;
};

} // namespace Zelmar
