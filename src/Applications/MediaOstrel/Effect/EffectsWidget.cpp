/*
 * Shows one settings page at a time from a stacked widget and holds the controls around it. The
 * constructor maps effect ids to page numbers, passes signals of the panels on as its own, and
 * builds the crop and rotate presenters over panels that Qt owns. After that, outside code drives
 * it: ShowEffectSettings picks the page, the setters change the controls, and the getters hand out
 * panels and buttons. Clicks on Apply, Reset and Done are not handled here; whoever takes those
 * buttons connects them.
 */
#include "Effect/EffectsWidget.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"
#include "Effect/SettingsWidgets/AdjustVideoSettingsWidget.h"
#include "Effect/SettingsWidgets/CropSettingsWidget.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Effect/SettingsWidgets/WatermarkWidget.h"
#include "Features/Crop/Adapters/CropPanelPresenter.h"
#include "Features/Crop/Details/CropPanel.h"
#include "Features/Rotate/Adapters/RotatePresenter.h"
#include "Features/Rotate/Details/RotatePanel.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui_EffectsWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QToolButton>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

EffectsWidget::EffectsWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::EffectsWidget>())
{
    // QWidget::setStyle does not take ownership, so the shared style must outlive this widget.
    setStyle(Util::SharedFusionStyle());
    m_ui->setupUi(this);
    // A panel may serve several ids: watermark and captions get the same page number and so open
    // the same page.
    const std::pair<QWidget*, std::vector<std::string>> pages[] = {
        { m_ui->effectWatermarkWidget, { Keys::GUI_EFFECT_WATERMARK, Keys::GUI_EFFECT_CAPTIONS } },
        { m_ui->effectAdjustVideoSettingsWidget, { Keys::GUI_EFFECT_ADJUST_COLORS } },
        { m_ui->effectAdjustAudioSettingsWidget, { Keys::GUI_EFFECT_ADJUST_AUDIO } },
        { m_ui->effectCropSettingsWidget, { Keys::GUI_EFFECT_CROP } },
        { m_ui->effectStabilizerSettingsWidget, { Keys::GUI_EFFECT_STABILIZER } },
        { m_ui->effectTrimWidget, { Keys::FILTER_CUT_CONTROLLER } },
        { m_ui->effectSubtitlesProxy, { Keys::GUI_EFFECT_SUBTITLES } },
        { m_ui->effectEffectsSettingsWidget, { Keys::GUI_EFFECT_EFFECTS } },
    };
    for (const auto& [panel, ids] : pages) {
        // The stack knows its pages, not the panels inside them, so the panel's direct parent is
        // looked up. If a form change puts another container between panel and page, indexOf gives
        // -1 and the tool loses its page.
        const int index = m_ui->effectSettingsStackedWidget->indexOf(panel->parentWidget());
        for (const std::string& id : ids) {
            m_pageOf[id] = index;
        }
    }

    // Runs inside the toggled signal, so the statistics hold the new choice before a listener of
    // ApplyToAllWasTriggered runs.
    connect(
        m_ui->applyToAllCheckBox, &QCheckBox::toggled, m_ui->applyToAllCheckBox,
        [this](bool checked) {
            Ostrel::EditorCommonStatisticsHandler::GetInstance().SetApplyToAll(checked);
            emit ApplyToAllWasTriggered(checked);
        },
        Qt::DirectConnection);
    connect(m_ui->effectSubtitlesProxy, &Ostrel::SubtitlesSettingsProxy::currentSubtitlesChanged, this,
        &EffectsWidget::SubtitlesIndexChanged);
    connect(m_ui->effectWatermarkWidget, &WatermarkWidget::ImageWatermarkActivated, this,
        &EffectsWidget::WatermarkActivated);
    connect(m_ui->effectWatermarkWidget, &WatermarkWidget::CaptionsActivated, this, &EffectsWidget::CaptionsActivated);
    m_ui->effectSettingsStackedWidget->setCurrentIndex(0);
    // Nothing is known to be applied yet; SetEffectApplied(true) brings the label and the icon
    // back together.
    m_ui->appliedEffectLabel->hide();
    m_ui->appliedEffectIcon->hide();
    // The second icon is used only where the desktop theme lacks the first.
    m_ui->appliedEffectIcon->setPixmap(
        QIcon::fromTheme(QStringLiteral("emblem-ok-symbolic"), QIcon::fromTheme(QStringLiteral("dialog-ok")))
            .pixmap(16, 16));

    // The panels are the pages' children; the presenters only borrow them.
    CropSettingsWidget* crop = m_ui->effectCropSettingsWidget;
    // The aliasing constructor with an empty owner gives a pointer that counts and deletes
    // nothing. A plain shared_ptr would delete a panel that its Qt parent deletes as well. The
    // getters share the presenters, so whoever keeps one must stop using it once this widget is
    // gone, since its panel goes with the widget.
    m_rotatePresenter = std::make_shared<Ostrel::Adapters::RotatePresenter>(
        std::shared_ptr<Ostrel::Adapters::IRotatePanel>(std::shared_ptr<void>(), crop->GetRotatePanel()));
    m_cropPanelPresenter = std::make_shared<Ostrel::Adapters::CropPanelPresenter>(
        std::shared_ptr<Ostrel::Adapters::ICropPanel>(std::shared_ptr<void>(), crop->GetCropPanel()));
}

// Defined here because the form class is complete only in this source, and unique_ptr must see it
// whole to delete it. The members go before the QWidget base deletes its children, so a presenter
// held only here ends before its panel.
EffectsWidget::~EffectsWidget() = default;

void EffectsWidget::changeEvent(QEvent* event)
{
    // Texts from the form keep the old language until they are set again.
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}

// The button still belongs to the form: callers may connect to it but must not delete it. The same
// holds for the panels returned below.
QToolButton* EffectsWidget::GetApplyButton() const
{
    return m_ui->effectApplyButton;
}

QToolButton* EffectsWidget::GetResetButton() const
{
    return m_ui->effectResetButton;
}

QToolButton* EffectsWidget::GetDoneButton() const
{
    return m_ui->doneButton;
}

WatermarkWidget* EffectsWidget::GetWatermarkWidget() const
{
    return m_ui->effectWatermarkWidget;
}

AdjustVideoSettingsWidget* EffectsWidget::GetAdjustVideoWidget() const
{
    return m_ui->effectAdjustVideoSettingsWidget;
}

AdjustAudioSettingsWidget* EffectsWidget::GetAdjustAudioWidget() const
{
    return m_ui->effectAdjustAudioSettingsWidget;
}

CropSettingsWidget* EffectsWidget::GetCropWidget() const
{
    return m_ui->effectCropSettingsWidget;
}

Ostrel::StabilizerSettingsWidget* EffectsWidget::GetStabilizerSettingsWidget() const
{
    return m_ui->effectStabilizerSettingsWidget;
}

TrimToolPanel* EffectsWidget::GetTrimWidget() const
{
    return m_ui->effectTrimWidget;
}

Ostrel::SubtitlesSettingsProxy* EffectsWidget::GetSubtitlesWidget() const
{
    return m_ui->effectSubtitlesProxy;
}

Ostrel::EffectsSettingsWidget* EffectsWidget::GetEffectsSettingsWidget() const
{
    return m_ui->effectEffectsSettingsWidget;
}

int EffectsWidget::PageOf(const std::string& effectId) const
{
    // find instead of the index operator, which would not compile in a const method and would add
    // the unknown id to the map.
    const auto found = m_pageOf.find(effectId);
    return found == m_pageOf.end() ? -1 : found->second;
}

int EffectsWidget::CurrentPage() const
{
    // Counted like PageOf, so the two can be compared to learn whether a tool's page is the one on
    // show.
    return m_ui->effectSettingsStackedWidget->currentIndex();
}

void EffectsWidget::ShowEffectSettings(const std::string& effectId)
{
    const int page = PageOf(effectId);
    if (page < 0) {
        m_pageOf[effectId] = 0;
    }
    m_ui->effectSettingsStackedWidget->setCurrentIndex(std::max(page, 0));
}

void EffectsWidget::SetApplyEnabled(bool enabled)
{
    m_ui->effectApplyButton->setEnabled(enabled);
}

void EffectsWidget::SetResetEnabled(bool enabled)
{
    m_ui->effectResetButton->setEnabled(enabled);
}

void EffectsWidget::SetEffectApplied(bool applied)
{
    m_ui->appliedEffectLabel->setVisible(applied);
    m_ui->appliedEffectIcon->setVisible(applied);
}

void EffectsWidget::SetApplyToAllVisible(bool visible)
{
    m_ui->applyToAllCheckBox->setVisible(visible);
}

void EffectsWidget::SetApplyToAllChecked(bool checked)
{
    // A real change of state raises toggled, so a call from code also reaches the statistics and
    // emits ApplyToAllWasTriggered; setting the value it already has does neither.
    m_ui->applyToAllCheckBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString GetEffectDisplayName(const std::string& effectId)
{
    // Built once and kept, so it holds only the source texts. The macro marks them for the
    // translation tools without translating; a translation stored here would stay in the language
    // of the first call.
    static const std::map<std::string, const char*> names = {
        { Keys::GUI_EFFECT_STABILIZER, QT_TRANSLATE_NOOP("EffectName", "Stabilize video") },
        { Keys::GUI_EFFECT_WATERMARK, QT_TRANSLATE_NOOP("EffectName", "Watermark") },
        { Keys::GUI_EFFECT_CAPTIONS, QT_TRANSLATE_NOOP("EffectName", "Watermark") },
        { Keys::GUI_EFFECT_ADJUST_COLORS, QT_TRANSLATE_NOOP("EffectName", "Adjust video") },
        { Keys::GUI_EFFECT_ADJUST_AUDIO, QT_TRANSLATE_NOOP("EffectName", "Adjust audio") },
        { Keys::GUI_EFFECT_CROP, QT_TRANSLATE_NOOP("EffectName", "Crop") },
        { Keys::GUI_EFFECT_SUBTITLES, QT_TRANSLATE_NOOP("EffectName", "Subtitles") },
        { Keys::GUI_EFFECT_EFFECTS, QT_TRANSLATE_NOOP("EffectName", "Effects") },
        { Keys::GUI_EFFECT_ROTATE, QT_TRANSLATE_NOOP("EffectName", "Rotate") },
        { Keys::FILTER_CUT_CONTROLLER, QT_TRANSLATE_NOOP("EffectName", "Trim") },
    };
    const auto found = names.find(effectId);
    // Translated at each call, so the name follows the current language. The context must be the
    // same word as in the macros above, or the lookup finds no translation and returns the source
    // text.
    return found == names.end() ? QString() : QCoreApplication::translate("EffectName", found->second);
}

} // namespace Zelmar
