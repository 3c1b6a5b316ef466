/*
 * Builds a row of checkable buttons, at most one of them checked at a time, and turns a click into
 * an effect id. A click runs ActivateEffect, which moves the check mark and then emits
 * EffectActivated; a caller can start the same path with an id. One lookup leads from effect id to
 * button, where some ids share a button, and another from button to the single id its click sends.
 * What the format allows and which tools have a panel are stored apart and joined in
 * RefreshEnabled, so their two setters may be called in either order.
 */
#include "Effect/EffectsToolBar.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectsToolBarButton.h"
#include "Utils/AccessibleTabButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::EffectsToolBarButton;

// Expands to two statements, so it cannot be the unbraced body of an if. The object name is made
// from the member's own name, so renaming a member also renames the widget for whatever looks it
// up by name.
#define ZELMAR_TOOL_BUTTON(member)                                                                                     \
    member = new EffectsToolBarButton(this);                                                                           \
    member->setObjectName(Util::Details::removeClassMemberPrefix(#member))

EffectsToolBar::EffectsToolBar(QWidget* parent)
    : ZFrame(parent)
    , m_group(new QButtonGroup(this))
{
    ZELMAR_TOOL_BUTTON(m_effectAdjustAudioButton);
    ZELMAR_TOOL_BUTTON(m_effectAdjustVideoButton);
    ZELMAR_TOOL_BUTTON(m_effectEffectsButton);
    ZELMAR_TOOL_BUTTON(m_effectStabilizerButton);
    ZELMAR_TOOL_BUTTON(m_effectSubtitlesButton);
    ZELMAR_TOOL_BUTTON(m_effectWatermarkButton);
    ZELMAR_TOOL_BUTTON(m_effectCropButton);
    ZELMAR_TOOL_BUTTON(m_effectTrimButton);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("buttonsHLayout"));
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_group->setExclusive(true);
    for (EffectsToolBarButton* button :
        { m_effectAdjustAudioButton, m_effectAdjustVideoButton, m_effectEffectsButton, m_effectStabilizerButton,
            m_effectSubtitlesButton, m_effectWatermarkButton, m_effectCropButton, m_effectTrimButton }) {
        layout->addWidget(button);
        button->setCheckable(true);
        m_group->addButton(button);
        // Each button shows a page of the editor; the tools hear clicks only.
        Util::ExposeAsTab(button);
        // RefreshEnabled walks this map, so a button without an entry here would be left out of
        // enabling and disabling.
        m_formatAllows[button] = true;
    }
    layout->addStretch(1);
    // m_clickId is still empty at this point, so this call only sets the texts. The indicators
    // start hidden and need no description yet.
    Retranslate();

    m_buttonsByEffect = {
        { Keys::GUI_EFFECT_ADJUST_AUDIO, m_effectAdjustAudioButton },
        { Keys::GUI_EFFECT_ADJUST_COLORS, m_effectAdjustVideoButton },
        { Keys::GUI_EFFECT_EFFECTS, m_effectEffectsButton },
        { Keys::GUI_EFFECT_STABILIZER, m_effectStabilizerButton },
        { Keys::GUI_EFFECT_SUBTITLES, m_effectSubtitlesButton },
        { Keys::GUI_EFFECT_CAPTIONS, m_effectWatermarkButton },
        { Keys::GUI_EFFECT_WATERMARK, m_effectWatermarkButton },
        { Keys::GUI_EFFECT_CROP, m_effectCropButton },
        { Keys::GUI_EFFECT_ROTATE, m_effectCropButton },
        { Keys::FILTER_CUT_CONTROLLER, m_effectTrimButton },
    };
    // Two ids share the watermark button and two the crop button: each button has one click id.
    for (const auto& [id, button] : m_buttonsByEffect) {
        // Skipping these two leaves captions as the click id of the watermark button and crop as
        // that of the crop button. Without the skip both buttons would get two connections, and
        // one click would emit EffectActivated twice.
        if (id == Keys::GUI_EFFECT_WATERMARK || id == Keys::GUI_EFFECT_ROTATE) {
            continue;
        }
        m_clickId[button] = id;
        // A lambda in C++17 cannot capture a structured binding, so the id is first copied to a
        // plain variable.
        const GUIEffectId clickId = id;
        connect(button, &QPushButton::clicked, this, [this, clickId] { ActivateEffect(clickId); });
    }
}

#undef ZELMAR_TOOL_BUTTON

EffectsToolBar::~EffectsToolBar() = default;

void EffectsToolBar::Retranslate()
{
    m_effectAdjustAudioButton->setText(tr("Adjust audio"));
    m_effectAdjustVideoButton->setText(tr("Adjust video"));
    m_effectEffectsButton->setText(tr("Effects"));
    m_effectStabilizerButton->setText(tr("Stabilize"));
    m_effectSubtitlesButton->setText(tr("Subtitles"));
    m_effectWatermarkButton->setText(tr("Watermark"));
    m_effectCropButton->setText(tr("Crop"));
    m_effectTrimButton->setText(tr("Trim"));
    for (const auto& entry : m_clickId) {
        // Setting the same visibility again makes the button fetch its accessible description in
        // the new language.
        entry.first->SetIndicatorVisible(entry.first->IsIndicatorVisible());
    }
}

void EffectsToolBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

EffectsToolBarButton* EffectsToolBar::GetButton(const GUIEffectId& id) const
{
    const auto found = m_buttonsByEffect.find(id);
    return found == m_buttonsByEffect.end() ? nullptr : found->second;
}

void EffectsToolBar::ActivateEffect(const GUIEffectId& id)
{
    // An exclusive group keeps one button checked: it lets go only while it is not exclusive.
    m_group->setExclusive(false);
    for (const auto& entry : m_buttonsByEffect) {
        entry.second->setChecked(false);
    }
    // An id with no button leaves the whole row unchecked, and the signal below still goes out.
    if (EffectsToolBarButton* button = GetButton(id)) {
        button->setChecked(true);
    }
    // Exclusive again before the signal, so that a slot finds the group and the check mark in
    // their final state. setChecked does not raise clicked, so moving the mark cannot start this
    // method again.
    m_group->setExclusive(true);
    emit EffectActivated(id);
}

void EffectsToolBar::SetEffectApplied(const GUIEffectId& id, bool applied)
{
    EffectsToolBarButton* button = GetButton(id);
    if (!button) {
        return;
    }
    if (id == Keys::GUI_EFFECT_WATERMARK) {
        m_watermarkApplied = applied;
    } else if (id == Keys::GUI_EFFECT_CAPTIONS) {
        m_captionsApplied = applied;
    } else if (id == Keys::GUI_EFFECT_CROP) {
        m_cropApplied = applied;
    } else if (id == Keys::GUI_EFFECT_ROTATE) {
        m_rotateApplied = applied;
    }
    bool shown = applied;
    if (id == Keys::GUI_EFFECT_WATERMARK || id == Keys::GUI_EFFECT_CAPTIONS) {
        // The shared indicator goes out only when both edits are gone: with both applied, taking
        // captions off gives true || false, and it stays lit for the watermark.
        shown = m_watermarkApplied || m_captionsApplied;
    } else if (id == Keys::GUI_EFFECT_CROP || id == Keys::GUI_EFFECT_ROTATE) {
        shown = m_cropApplied || m_rotateApplied;
    }
    button->SetIndicatorVisible(shown);
}

void EffectsToolBar::SetAvailableEffects(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset)
{
    for (EffectsToolBarButton* button : { m_effectWatermarkButton, m_effectAdjustVideoButton, m_effectCropButton,
             m_effectSubtitlesButton, m_effectEffectsButton }) {
        m_formatAllows[button] = hasVideo;
    }
    // A still picture has no shake to take out.
    m_formatAllows[m_effectStabilizerButton] = hasVideo && !isImage;
    m_formatAllows[m_effectAdjustAudioButton] = hasAudio;
    // A sound file (no video, audio, no picture preset) keeps only the audio and trim buttons
    // allowed.
    m_formatAllows[m_effectTrimButton] = (hasVideo || hasAudio) && !picturePreset;
    RefreshEnabled();
}

void EffectsToolBar::SetToolsWithPanel(const std::set<GUIEffectId>& ids)
{
    m_withPanel = ids;
    // Tells "not told yet" from "told that there are none": before the first call no button is
    // held back for its panel, while an empty set disables the whole row.
    m_panelsKnown = true;
    RefreshEnabled();
}

void EffectsToolBar::RefreshEnabled()
{
    for (const auto& [button, formatAllows] : m_formatAllows) {
        // Only the click id is looked up, so the watermark button needs the captions id in the
        // set; the watermark id alone does not enable it.
        const GUIEffectId& clickId = m_clickId[button];
        // A button stands for two tools only where both share one panel.
        const bool hasPanel = !m_panelsKnown || m_withPanel.count(clickId) > 0;
        button->setEnabled(formatAllows && hasPanel);
        // The format reason comes first when both apply.
        if (!formatAllows) {
            button->setToolTip(tr("Not available for the selected format"));
        } else if (!hasPanel) {
            button->setToolTip(tr("This tool is not available in this version yet"));
        } else {
            button->setToolTip(QString());
        }
    }
}

} // namespace Zelmar
