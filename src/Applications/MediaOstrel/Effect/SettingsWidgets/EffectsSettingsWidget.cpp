/*
 * Shows a grid of visual effect tiles and reports clicks on them through signals, while
 * SetEffectChecked brings the resulting marks back. The tiles are built from one static table,
 * whose order m_tiles shares. Which effects are on is kept in the tiles alone: AnyChecked reads it
 * from them and decides the reset state, the default state and whether opening the page applies or
 * resets. The open and close of the page, and changes to the marks, are also passed to the
 * statistics handler.
 */
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"

#include "Constants/EffectKeys.h"
#include "Effect/OGLEffectsController.h"
#include "Effect/SettingsWidgets/VisualEffectPreview.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"
#include "media/ProcessingSettings/SettingsEffectFishEye.h"
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsEffectSharpen.h"
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Zelmar::Ostrel {

namespace Keys = EffectKeys;

namespace {

// The key is held by reference, so an entry has to name a string that outlives the table, not a
// temporary. The caption is the untranslated source text.
struct TileEntry {
    const char* objectName;
    const std::string& key;
    const char* caption;
    int row;
    int column;
};

// In the order the panel searches and tests them.
const std::vector<TileEntry>& TileTable()
{
    // Retranslate pairs entry i with tile i, so the order here must stay that of m_tiles. Row 2 is
    // filled only in column 0; the constructor puts the link in the two cells beside it. The
    // translation context written here must match the class name Retranslate looks up.
    static const std::vector<TileEntry> tiles = {
        { "previewBlackWhite", Keys::EFFECT_WHITE_BLACK, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "Black White"), 1, 1 },
        { "previewElGreco", Keys::EFFECT_EL_GRECO, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "El Greco"), 0, 2 },
        { "previewFishEye", Keys::EFFECT_FISH_EYE, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "Fish<br> Eye"), 0, 1 },
        { "previewFixVertVideo", Keys::EFFECT_FIX_VERT_VIDEO, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "Fix Vert<br> Video"), 0, 0 },
        { "previewSharpenHi", Keys::EFFECT_SHARPEN_HIGH, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "Sharpen<br> Hi"), 2, 0 },
        { "previewVignette", Keys::EFFECT_VIGNETTE, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "Vignette"), 1, 2 },
        { "previewWood", Keys::EFFECT_WOOD, QT_TRANSLATE_NOOP("Zelmar::Ostrel::EffectsSettingsWidget", "Wood"), 1, 0 },
    };
    return tiles;
}

// The name from the customization manager, or the built-in one when there is no application, no
// manager or an empty name.
QString AdvertisedProductName()
{
    if (App::Application* application = App::Application::Instance()) {
        if (const auto customization = application->GetCustomizationManager()) {
            const QString name = QString::fromStdString(customization->GetProductNameAbout());
            if (!name.isEmpty()) {
                return name;
            }
        }
    }
    return QStringLiteral("MediaOstrel");
}

} // namespace

EffectsSettingsWidget::EffectsSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
{
    auto* root = new QHBoxLayout(this);
    auto* mainFrame = new ZFrame(this);
    mainFrame->setObjectName(QStringLiteral("mainFrame"));
    root->addWidget(mainFrame);
    auto* mainLayout = new QVBoxLayout(mainFrame);

    auto* headerFrame = new ZFrame(mainFrame);
    headerFrame->setObjectName(QStringLiteral("headerTextFrame"));
    auto* headerLayout = new QHBoxLayout(headerFrame);
    m_header = new QLabel(headerFrame);
    m_header->setObjectName(QStringLiteral("headerTextLabel"));
    headerLayout->addWidget(m_header);

    auto* gridFrame = new ZFrame(mainFrame);
    gridFrame->setObjectName(QStringLiteral("mainGridFrame"));
    auto* grid = new QGridLayout(gridFrame);
    // Tiles are created without captions; Retranslate sets these further down, once the header,
    // note and link it also writes to exist.
    for (const TileEntry& entry : TileTable()) {
        auto* tile = new VisualEffectPreview(gridFrame, entry.key);
        tile->setObjectName(QString::fromLatin1(entry.objectName));
        grid->addWidget(tile, entry.row, entry.column);
        m_tiles.push_back(tile);
    }
    m_link = new QLabel(gridFrame);
    m_link->setObjectName(QStringLiteral("linkToTSY"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setTextFormat(Qt::RichText);
    m_link->setWordWrap(true);
    // The label never opens an address itself: what its link leads to is the controller's
    // choice, which opens only web addresses.
    m_link->setOpenExternalLinks(false);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    grid->addWidget(m_link, 2, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);

    auto* bottomFrame = new ZFrame(mainFrame);
    bottomFrame->setObjectName(QStringLiteral("bottomFrame"));
    auto* bottomLayout = new QHBoxLayout(bottomFrame);
    auto* icon = new QLabel(bottomFrame);
    icon->setObjectName(QStringLiteral("bottomIconLabel"));
    bottomLayout->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignTop);
    m_note = new QLabel(bottomFrame);
    m_note->setObjectName(QStringLiteral("bottomTextLabel"));
    m_note->setWordWrap(true);
    bottomLayout->addWidget(m_note, 1);
    bottomLayout->addStretch(0);

    mainLayout->addWidget(headerFrame);
    mainLayout->addWidget(gridFrame);
    mainLayout->addWidget(bottomFrame);
    mainLayout->addStretch(1);
    // The layouts are registered before the ApplyMargins call at the end of the constructor.
    SetMarginLayouts({ root, mainLayout, headerLayout, grid, bottomLayout });

    Retranslate();
    SetSettingsClassList({ Proc::SettingsEffectColorFilter::CLASS_ID, Proc::SettingsEffectFishEye::CLASS_ID,
        Proc::SettingsEffectFixVertVideo::CLASS_ID, Proc::SettingsEffectSharpen::CLASS_ID,
        Proc::SettingsEffectVignetteFilter::CLASS_ID, Proc::SettingsEffectRetroColors::CLASS_ID });
    // The link's target is dropped; the signal only says that it was activated.
    connect(m_link, &QLabel::linkActivated, this, [this](const QString&) { emit MoreEffectsClicked(); });
    // A tile without an effect id has nothing to report and stays unconnected. For the others the
    // state is read at the moment of the click, and ItemChanged comes second, so that directly
    // connected listeners of EffectStateChanged have finished by then.
    for (VisualEffectPreview* tile : m_tiles) {
        if (tile->GetEffectId().empty()) {
            continue;
        }
        connect(tile, &VisualEffectPreview::PresetClicked, this, [this, tile] {
            emit EffectStateChanged(tile->IsChecked(), tile->GetEffectId());
            emit ItemChanged();
        });
    }
    ApplyMargins();
}

EffectsSettingsWidget::~EffectsSettingsWidget()
{
    // The controller is connected to the panel's signals: it goes first.
    m_controller.reset();
}

// Takes ownership; a controller set earlier is destroyed by the assignment.
void EffectsSettingsWidget::SetEffectsController(std::unique_ptr<OGLEffectsController> controller)
{
    m_controller = std::move(controller);
}

// Runs from the constructor and on each language change. Captions are looked up under the full
// class name with its namespaces, the link text under the short one, so renaming the class or its
// namespace would lose the caption translations.
void EffectsSettingsWidget::Retranslate()
{
    const char* context = metaObject()->className();
    m_header->setText(tr("Visual Effects"));
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->SetText(QCoreApplication::translate(context, TileTable()[i].caption));
    }
    m_note->setText(
        tr("Now video with the effect on your screen can slow down, but afterconverting everything will be fine"));
    // The link is rich text, so the name is escaped before it goes into the markup: a name like A
    // & B would otherwise be read as the start of an entity.
    const QString name = AdvertisedProductName().toHtmlEscaped();
    m_link->setText(QCoreApplication::translate("EffectsSettingsWidget", "More effects?<br>Get %1")
                        .arg(QStringLiteral("<a href=\"more-effects\" style=\"color: #5aa9ff;\">%1</a>").arg(name)));
}

void EffectsSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    AbstractItemEditor::changeEvent(event);
}

// Gives the first tile with this id, or null when none has it.
VisualEffectPreview* EffectsSettingsWidget::FindTile(const std::string& effectId) const
{
    const auto found = std::find_if(
        m_tiles.begin(), m_tiles.end(), [&effectId](VisualEffectPreview* tile) { return tile->GetEffectId() == effectId; });
    return found == m_tiles.end() ? nullptr : *found;
}

bool EffectsSettingsWidget::AnyChecked() const
{
    return std::any_of(m_tiles.begin(), m_tiles.end(), [](VisualEffectPreview* tile) { return tile->IsChecked(); });
}

// Sets the mark without emitting EffectStateChanged from here, so the state is not reported back
// as a click. An id that no tile has changes no mark, yet the reset state is still sent and the
// statistics are still told.
void EffectsSettingsWidget::SetEffectChecked(const std::string& effectId, bool checked)
{
    if (VisualEffectPreview* tile = FindTile(effectId)) {
        tile->SetChecked(checked);
    }
    emit ChangeResetState(AnyChecked());
    VideoEffectsStatisticsHandler::GetInstance().SetEffectChecked(effectId, checked);
}

void EffectsSettingsWidget::SetApplyState(bool state)
{
    emit ChangeApplyState(state);
}

void EffectsSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    if (!HasItem()) {
        return;
    }
    // Directly connected listeners can correct the marks through SetEffectChecked during this
    // signal, so it has to come before AnyChecked is read.
    emit RequestEffectsUpdate();
    // The base class versions are called by name. This class's own ResetEffect would also clear
    // the marks, emit ResetAllEffects and empty the statistics, which merely opening the page must
    // not do.
    if (AnyChecked()) {
        AbstractItemEditor::Apply();
    } else {
        AbstractItemEditor::ResetEffect(std::string());
    }
    VideoEffectsStatisticsHandler::GetInstance().OnTabOpened();
}

void EffectsSettingsWidget::ReleaseItem()
{
    AbstractItemEditor::ReleaseItem();
    VideoEffectsStatisticsHandler::GetInstance().OnTabClosed();
}

// The owner matters only to the base class; here all tiles are cleared whatever it is. The marks
// are already off when ResetAllEffects goes out, so a listener that asks IsDefaultState gets true.
void EffectsSettingsWidget::ResetEffect(const std::string& ownerId)
{
    AbstractItemEditor::ResetEffect(ownerId);
    for (VisualEffectPreview* tile : m_tiles) {
        tile->SetChecked(false);
    }
    emit ResetAllEffects();
    emit ChangeApplyState(false);
    VideoEffectsStatisticsHandler::GetInstance().ClearEffects();
}

bool EffectsSettingsWidget::IsDefaultState() const
{
    return !AnyChecked();
}

} // namespace Zelmar::Ostrel
