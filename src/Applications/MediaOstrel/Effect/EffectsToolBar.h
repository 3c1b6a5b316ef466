#pragma once

#include "ui/WidgetKit/ZFrame.h"

#include <map>
#include <set>
#include <string>

class QButtonGroup;

using GUIEffectId = std::string;

namespace Zelmar {

namespace Ostrel {
class EffectsToolBarButton;
}

// The row of tool buttons across the top of the editor window. A click reports the chosen tool;
// a button shows an indicator while its tool's edit is applied, and is disabled, with a tooltip
// saying why, for a tool the file cannot use or that has no panel in this version.
class EffectsToolBar : public ZFrame {
    Q_OBJECT
public:
    explicit EffectsToolBar(QWidget* parent = nullptr);
    ~EffectsToolBar() override;

    void ActivateEffect(const GUIEffectId& id);
    void SetEffectApplied(const GUIEffectId& id, bool applied);
    void SetAvailableEffects(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset);
    // The tools that have a panel; the others stay disabled whatever the file.
    void SetToolsWithPanel(const std::set<GUIEffectId>& ids);

    Ostrel::EffectsToolBarButton* GetButton(const GUIEffectId& id) const;

signals:
    void EffectActivated(const GUIEffectId& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void RefreshEnabled();

    Ostrel::EffectsToolBarButton* m_effectAdjustAudioButton;
    Ostrel::EffectsToolBarButton* m_effectAdjustVideoButton;
    Ostrel::EffectsToolBarButton* m_effectEffectsButton;
    Ostrel::EffectsToolBarButton* m_effectStabilizerButton;
    Ostrel::EffectsToolBarButton* m_effectSubtitlesButton;
    Ostrel::EffectsToolBarButton* m_effectWatermarkButton;
    Ostrel::EffectsToolBarButton* m_effectCropButton;
    Ostrel::EffectsToolBarButton* m_effectTrimButton;
    QButtonGroup* m_group;
    std::map<GUIEffectId, Ostrel::EffectsToolBarButton*> m_buttonsByEffect;
    std::map<Ostrel::EffectsToolBarButton*, GUIEffectId> m_clickId;
    std::map<Ostrel::EffectsToolBarButton*, bool> m_formatAllows;
    std::set<GUIEffectId> m_withPanel;
    bool m_panelsKnown = false;
    bool m_watermarkApplied = false;
    bool m_captionsApplied = false;
    bool m_cropApplied = false;
    bool m_rotateApplied = false;
};

} // namespace Zelmar
