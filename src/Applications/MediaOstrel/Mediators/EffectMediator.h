#pragma once

#include "Constants/PlayerTypes.h"

#include <QObject>

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using GUIEffectId = std::string;

namespace Zelmar {

class EffectController;
class EffectsToolBar;
class EffectsWidget;
class IDataItemSourceChangeable;
namespace App {
class ISettingsManager;
}

// Ties the editor window's tool bar, editor page and its buttons to the effect controller, and
// turns the controller's signals into its own for the player and conversion mediators.
class EffectMediator : public QObject, private boost::noncopyable {
    Q_OBJECT
public:
    // windowParent: the main window (may be null); settings: empty for the application's.
    explicit EffectMediator(IDataItemSourceChangeable& itemSource, QWidget* windowParent = nullptr,
        std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~EffectMediator() override;

    std::shared_ptr<EffectController> GetEffectController() const { return m_effectController; }
    void SetCurrentItem(uint32_t itemUid);
    // Checks the tool's button and lets the bar report it, as a click does.
    void ActivateEffect(const GUIEffectId& id);
    const GUIEffectId& GetActiveEffect() const { return m_activeEffect; }

signals:
    void TranscodingRangeChanged(Zelmar::avTime start, Zelmar::avTime end);
    void PausePlayback();
    void NeedRebuildNet();
    void VisibleChangesApplied(uint32_t itemUid, bool applied);
    void EffectActivated(const GUIEffectId& id);
    void HideCutMarkers();
    void ShowCutMarkers();
    void ResendActiveEffectSettings();
    void DoneClicked();
    void ApplyClicked();
    void ResetClicked();
    void ItemChanged();
    void RequestModeIn();
    void RequestModeOut();
    void SubtitlesIndexChanged(uint32_t index);
    void ApplyEffectToAll(uint32_t itemUid, std::vector<std::string> effectsGroup);

public slots:
    void OnControlsEnable(bool isEnabled);

private:
    void OnEffectActivated(const GUIEffectId& id);

    std::shared_ptr<EffectController> m_effectController;
    EffectsWidget* m_effectsWidget;
    EffectsToolBar* m_effectsToolBar;
    GUIEffectId m_activeEffect;
    // False while an embedded editor or a segment's save holds the surrounding controls.
    bool m_controlsEnabled = true;
};

} // namespace Zelmar
