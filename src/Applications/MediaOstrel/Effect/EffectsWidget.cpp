#include "Effect/EffectsWidget.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"
#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"
#include "Effect/SettingsWidgets/AdjustVideoSettingsWidget.h"
#include "Effect/SettingsWidgets/CropSettingsWidget.h"
#include "Features/Crop/Adapters/CropPanelPresenter.h"
#include "Features/Crop/Details/CropPanel.h"
#include "Features/Rotate/Adapters/RotatePresenter.h"
#include "Features/Rotate/Details/RotatePanel.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Effect/SettingsWidgets/WatermarkWidget.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

struct PageLayout {
    const char* page;
    const char* layout;
    const char* panel;
    std::vector<std::string> ids;
};

// In the order of the stack. Only the trim page has its panel so far; the others say so.
const std::vector<PageLayout>& Pages()
{
    static const std::vector<PageLayout> pages = {
        { "watermarkPage", "gridLayout_7", "effectWatermarkWidget", { Keys::GUI_EFFECT_WATERMARK, Keys::GUI_EFFECT_CAPTIONS } },
        { "adjustVideoPage", "gridLayout_8", "effectAdjustVideoSettingsWidget", { Keys::GUI_EFFECT_ADJUST_COLORS } },
        { "adjustAudioPage", "gridLayout_9", "effectAdjustAudioSettingsWidget", { Keys::GUI_EFFECT_ADJUST_AUDIO } },
        { "cropPage", "vBoxLayout_15", "effectCropSettingsWidget", { Keys::GUI_EFFECT_CROP } },
        { "stabilizerPage", "gridLayout_11", "effectStabilizerSettingsWidget", { Keys::GUI_EFFECT_STABILIZER } },
        { "trimPage", "horizontalLayout_2", "effectTrimWidget", { Keys::FILTER_CUT_CONTROLLER } },
        { "subtitlesPage", "verticalLayout_42", "effectSubtitlesProxy", { Keys::GUI_EFFECT_SUBTITLES } },
        { "effectsPage", "verticalLayout_43", "effectEffectsSettingsWidget", { Keys::GUI_EFFECT_EFFECTS } },
    };
    return pages;
}

constexpr int AdjustVideoPageIndex = 1;
constexpr int AdjustAudioPageIndex = 2;
constexpr int TrimPageIndex = 5;
constexpr int CropPageIndex = 3;

} // namespace

EffectsWidget::EffectsWidget(QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_trim(nullptr)
    , m_appliedIcon(new QLabel(this))
    , m_appliedLabel(new QLabel(this))
    , m_applyToAll(new QCheckBox(this))
    , m_reset(new QPushButton(this))
    , m_apply(new QPushButton(this))
    , m_done(new QPushButton(this))
{
    setObjectName(QStringLiteral("EffectsWidget"));
    setStyle(Util::SharedFusionStyle());
    m_pages->setObjectName(QStringLiteral("effectsStackedWidget"));
    for (const PageLayout& entry : Pages()) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(entry.page));
        QLayout* layout = nullptr;
        const QString layoutName = QString::fromLatin1(entry.layout);
        if (layoutName.startsWith(QLatin1String("grid"))) {
            layout = new QGridLayout(page);
        } else if (layoutName.startsWith(QLatin1String("horizontal"))) {
            layout = new QHBoxLayout(page);
        } else {
            layout = new QVBoxLayout(page);
        }
        layout->setObjectName(layoutName);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* panel = nullptr;
        if (m_pages->count() == TrimPageIndex) {
            page->setMinimumSize(0, 0);
            m_trim = new TrimToolPanel(page);
            panel = m_trim;
        } else if (entry.ids.front() == Keys::GUI_EFFECT_SUBTITLES) {
            m_subtitles = new Ostrel::SubtitlesSettingsProxy(page);
            connect(m_subtitles, &Ostrel::SubtitlesSettingsProxy::currentSubtitlesChanged, this,
                &EffectsWidget::SubtitlesIndexChanged);
            panel = m_subtitles;
        } else if (m_pages->count() == CropPageIndex) {
            m_crop = new CropSettingsWidget(page);
            // The panels are the page's children; the presenters only borrow them.
            m_rotatePresenter = std::make_shared<Ostrel::Adapters::RotatePresenter>(
                std::shared_ptr<Ostrel::Adapters::IRotatePanel>(std::shared_ptr<void>(), m_crop->GetRotatePanel()));
            m_cropPanelPresenter = std::make_shared<Ostrel::Adapters::CropPanelPresenter>(
                std::shared_ptr<Ostrel::Adapters::ICropPanel>(std::shared_ptr<void>(), m_crop->GetCropPanel()));
            panel = m_crop;
        } else if (m_pages->count() == AdjustVideoPageIndex) {
            m_adjustVideo = new AdjustVideoSettingsWidget(page);
            panel = m_adjustVideo;
        } else if (m_pages->count() == AdjustAudioPageIndex) {
            m_adjustAudio = new AdjustAudioSettingsWidget(page);
            panel = m_adjustAudio;
        } else if (entry.ids.front() == Keys::GUI_EFFECT_EFFECTS) {
            panel = m_looks = new Ostrel::EffectsSettingsWidget(page);
        } else if (entry.ids.front() == Keys::GUI_EFFECT_STABILIZER) {
            panel = m_stabilizer = new Ostrel::StabilizerSettingsWidget(page);
        } else if (entry.ids.front() == Keys::GUI_EFFECT_WATERMARK) {
            m_watermark = new WatermarkWidget(page);
            connect(m_watermark, &WatermarkWidget::ImageWatermarkActivated, this, &EffectsWidget::WatermarkActivated);
            connect(m_watermark, &WatermarkWidget::CaptionsActivated, this, &EffectsWidget::CaptionsActivated);
            panel = m_watermark;
        } else {
            // Never an empty page: a tool whose panel is still to come says so.
            auto* placeholder = new QLabel(page);
            placeholder->setObjectName(QStringLiteral("effectPlaceholderLabel"));
            placeholder->setAlignment(Qt::AlignCenter);
            placeholder->setWordWrap(true);
            placeholder->setContentsMargins(16, 16, 16, 16);
            m_placeholders.append(placeholder);
            panel = placeholder;
        }
        panel->setObjectName(QString::fromLatin1(entry.panel));
        layout->addWidget(panel);
        m_pages->addWidget(page);
        for (const std::string& id : entry.ids) {
            m_pageOf[id] = m_pages->indexOf(page);
        }
    }

    m_appliedIcon->setObjectName(QStringLiteral("appliedEffectIcon"));
    m_appliedIcon->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-ok-symbolic"),
        QIcon::fromTheme(QStringLiteral("dialog-ok"))).pixmap(16, 16));
    m_appliedLabel->setObjectName(QStringLiteral("appliedEffectLabel"));
    m_applyToAll->setObjectName(QStringLiteral("applyToAllCheckBox"));
    m_reset->setObjectName(QStringLiteral("effectResetButton"));
    m_apply->setObjectName(QStringLiteral("effectApplyButton"));
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_reset->setEnabled(false);
    m_apply->setEnabled(false);

    auto* applied = new QHBoxLayout();
    applied->addWidget(m_appliedIcon);
    applied->addWidget(m_appliedLabel, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_pages, 1);
    auto* controls = new QVBoxLayout();
    controls->setContentsMargins(8, 0, 8, 0);
    controls->addLayout(applied);
    controls->addWidget(m_applyToAll);
    controls->addLayout(buttons);
    controls->addWidget(m_done);
    layout->addLayout(controls);

    connect(m_applyToAll, &QCheckBox::toggled, m_applyToAll,
        [this](bool checked) {
            Ostrel::EditorCommonStatisticsHandler::GetInstance().SetApplyToAll(checked);
            emit ApplyToAllWasTriggered(checked);
        },
        Qt::DirectConnection);
    Retranslate();
    m_pages->setCurrentIndex(0);
    m_appliedLabel->hide();
    m_appliedIcon->hide();
}

EffectsWidget::~EffectsWidget() = default;

void EffectsWidget::Retranslate()
{
    m_appliedLabel->setText(tr("Changes applied successfully"));
    m_applyToAll->setText(tr("Apply to all files"));
    m_reset->setText(tr("Reset"));
    m_reset->setToolTip(tr("Reset all changes for this tool."));
    m_apply->setText(tr("Apply"));
    m_done->setText(tr("Done"));
    m_done->setToolTip(tr("Close the editing window."));
    Util::ApplyWidgetStyle(m_reset, QStringLiteral("rejectButton"), "styleHint");
    Util::ApplyWidgetStyle(m_apply, QStringLiteral("rejectButton"), "styleHint");
    Util::ApplyWidgetStyle(m_done, QStringLiteral("activeButton"), "styleHint");
    for (QLabel* placeholder : m_placeholders) {
        placeholder->setText(tr("This tool is not available in this version yet."));
    }
}

void EffectsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

int EffectsWidget::PageOf(const std::string& effectId) const
{
    const auto found = m_pageOf.find(effectId);
    return found == m_pageOf.end() ? -1 : found->second;
}

int EffectsWidget::CurrentPage() const
{
    return m_pages->currentIndex();
}

void EffectsWidget::ShowEffectSettings(const std::string& effectId)
{
    const int page = PageOf(effectId);
    if (page < 0) {
        m_pageOf[effectId] = 0;
    }
    m_pages->setCurrentIndex(std::max(page, 0));
}

void EffectsWidget::SetApplyEnabled(bool enabled)
{
    m_apply->setEnabled(enabled);
}

void EffectsWidget::SetResetEnabled(bool enabled)
{
    m_reset->setEnabled(enabled);
}

void EffectsWidget::SetEffectApplied(bool applied)
{
    m_appliedLabel->setVisible(applied);
    m_appliedIcon->setVisible(applied);
}

void EffectsWidget::SetApplyToAllVisible(bool visible)
{
    m_applyToAll->setVisible(visible);
}

void EffectsWidget::SetApplyToAllChecked(bool checked)
{
    m_applyToAll->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString GetEffectDisplayName(const std::string& effectId)
{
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
    return found == names.end() ? QString() : QCoreApplication::translate("EffectName", found->second);
}

} // namespace Zelmar
