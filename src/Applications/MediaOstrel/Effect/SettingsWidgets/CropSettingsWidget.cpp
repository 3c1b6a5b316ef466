/*
 * Edits the crop of one item: typed numbers, presets, arrow keys and player events become calls on
 * the crop interactor, and the rectangle it holds is shown back in the spin boxes. That rectangle
 * is normalised, 0 to 1 along each side of the shown picture; pixels exist only in the number
 * fields and are converted on the way in and out. SetCropUseCase has to supply the interactor
 * first; SetEditorActive then binds the edited item and attaches the frame over the player, and
 * ReleaseItem takes both away again. Turns reach the page through OnOrientationChanged, which
 * carries the rectangle from the old orientation to the new one.
 */
#include "Effect/SettingsWidgets/CropSettingsWidget.h"

#include "Constants/EffectKeys.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Features/Crop/Details/CropFrameItem.h"
#include "Features/Crop/Details/CropPanel.h"
#include "Features/Rotate/Details/RotatePanel.h"
#include "Player/PlayerEffectCoordinator.h"
#include "Player/SelectionFrameWidget.h"
#include "Statistics/CropRotateStatisticsHandler.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::Entities::Orientation;
using Ostrel::UseCases::IPlayerWindowPresenter;

namespace {

// A row of the preset list. Width and height are only a ratio, not pixels; the zeros of Free and
// Original are never turned into an aspect, since ChoosePreset handles those two without them.
struct PresetEntry {
    CropSettingsWidget::Preset preset;
    const char* name;
    double width;
    double height;
};

const std::vector<PresetEntry>& PresetTable()
{
    // Names made of words are marked for translation under the context CropSettingsPanel, while
    // the ratios are shown the same in every language.
    static const std::vector<PresetEntry> table {
        { CropSettingsWidget::Preset::Free, QT_TRANSLATE_NOOP("CropSettingsPanel", "Free"), 0, 0 },
        { CropSettingsWidget::Preset::Original, QT_TRANSLATE_NOOP("CropSettingsPanel", "Original"), 0, 0 },
        { CropSettingsWidget::Preset::Wide16x9, "16:9", 16, 9 },
        { CropSettingsWidget::Preset::Standard4x3, "4:3", 4, 3 },
        { CropSettingsWidget::Preset::Photo3x2, "3:2", 3, 2 },
        { CropSettingsWidget::Preset::Tall9x16, "9:16", 9, 16 },
        { CropSettingsWidget::Preset::Tall3x4, "3:4", 3, 4 },
        { CropSettingsWidget::Preset::Tall2x3, "2:3", 2, 3 },
        { CropSettingsWidget::Preset::Square, "1:1", 1, 1 },
    };
    return table;
}

// Device pixels per logical pixel of the primary screen, which need not be the screen the window
// is on; 1.0 when there is no screen.
double ScreenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

// The spin boxes start with the empty range 0 to 0 and get real limits from Refresh once a
// controller with an item is there. A window passed in is not owned; without one the shared
// presenter is used.
CropSettingsWidget::CropSettingsWidget(QWidget* parent, IPlayerWindowPresenter* window)
    : AbstractItemEditor(parent)
    , m_window(window ? window : &Ostrel::Adapters::PlayerWindowPresenter::Instance())
    , m_rotatePanel(new Ostrel::Details::RotatePanel(this))
    , m_cropPanel(new Ostrel::Details::CropPanel(this))
    , m_sizeLabel(new QLabel(this))
    , m_width(new QSpinBox(this))
    , m_height(new QSpinBox(this))
    , m_positionLabel(new QLabel(this))
    , m_x(new QSpinBox(this))
    , m_y(new QSpinBox(this))
{
    SetSettingsClassList({ Proc::SettingsEffectCrop::CLASS_ID, Proc::SettingsEffectTranspose::CLASS_ID,
        Proc::SettingsEffectFlip::CLASS_ID });
    setFocusPolicy(Qt::ClickFocus);
    m_rotatePanel->setObjectName(QStringLiteral("effectRotatePanel"));
    m_cropPanel->setObjectName(QStringLiteral("effectCropPanel"));
    m_width->setObjectName(QStringLiteral("cropWidthSpinBox"));
    m_height->setObjectName(QStringLiteral("cropHeightSpinBox"));
    m_x->setObjectName(QStringLiteral("cropXSpinBox"));
    m_y->setObjectName(QStringLiteral("cropYSpinBox"));
    for (QSpinBox* box : { m_width, m_height, m_x, m_y }) {
        // Without keyboard tracking a number counts only when editing ends, so typing 1920 does
        // not crop to 1, 19 and 192 on the way.
        box->setKeyboardTracking(false);
        box->setRange(0, 0);
    }
    auto* grid = new QGridLayout();
    grid->addWidget(m_sizeLabel, 2, 0);
    grid->addWidget(m_width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("\u00D7"), this), 2, 2);
    grid->addWidget(m_height, 2, 3);
    grid->addWidget(m_positionLabel, 3, 0);
    grid->addWidget(m_x, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral(","), this), 3, 2);
    grid->addWidget(m_y, 3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("mainContentLayout"));
    layout->addWidget(m_rotatePanel);
    layout->addWidget(m_cropPanel);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Refresh also changes the boxes, and m_updating keeps those changes from being written back
    // as if they had been typed.
    auto typedSize = [this] {
        if (!m_updating) {
            SetCropSize(m_width->value(), m_height->value());
        }
    };
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, typedSize);
    connect(m_height, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (m_updating || !m_interactor) {
            return;
        }
        // With a kept aspect the height leads when it is the one typed.
        const std::optional<double> aspect = m_interactor->GetShownAspect();
        const QSize pixels = ShownPixels();
        const QSizeF shown = m_controller->GetShownSize();
        if (aspect && !pixels.isEmpty() && !shown.isEmpty()) {
            // SetCropSize lets the width lead, so the typed height is first turned into the width
            // that yields it. On a 1920 by 1080 picture with aspect 1, a height of 540 is 0.5; the
            // width becomes 0.5 * 1 * 1080 / 1920 = 0.28125, or 540 pixels, from which SetCropSize
            // gets the height 0.5 back.
            const double height = double(m_height->value()) / pixels.height();
            const double width = height * *aspect * shown.height() / shown.width();
            SetCropSize(int(std::lround(width * pixels.width())), m_height->value());
        } else {
            SetCropSize(m_width->value(), m_height->value());
        }
    });
    auto typedPosition = [this] {
        if (!m_updating) {
            SetCropPosition(m_x->value(), m_y->value());
        }
    };
    connect(m_x, QOverload<int>::of(&QSpinBox::valueChanged), this, typedPosition);
    connect(m_y, QOverload<int>::of(&QSpinBox::valueChanged), this, typedPosition);
    m_window->RegisterEventHandler(this);
    Retranslate();
}

// Both observer registrations are withdrawn here, as the window presenter and the interactor hold
// plain pointers to the page. Passing empty ones also takes the frame off the player; the Refresh
// at its end is still possible because the child widgets are deleted later, by the QWidget
// destructor.
CropSettingsWidget::~CropSettingsWidget()
{
    m_window->UnregisterEventHandler(this);
    SetCropUseCase(nullptr, nullptr, nullptr);
}

// The old use case is let go before the members are replaced, because DetachOverlay still needs
// the old interactor and presenter. The interactor is kept only when controller and presenter are
// both given, so a set m_interactor guarantees the other two; the methods that test only
// m_interactor and then use m_controller rely on this.
void CropSettingsWidget::SetCropUseCase(const std::shared_ptr<Ostrel::Adapters::CropController>& controller,
    const std::shared_ptr<Ostrel::UseCases::ICropPresenter>& presenter, Ostrel::UseCases::ICropInteractor* interactor)
{
    if (m_interactor) {
        DetachOverlay();
        m_interactor->UnregisterEventHandler(this);
    }
    m_controller = controller;
    m_presenter = presenter;
    m_interactor = controller && presenter ? interactor : nullptr;
    if (m_interactor) {
        m_interactor->RegisterEventHandler(this);
        m_interactor->UpdatePresenter();
    }
    Refresh();
}

void CropSettingsWidget::OnCropChanged()
{
    emit ChangeResetState(true);
    emit ItemChanged();
}

void CropSettingsWidget::SetPlayerEffectCoordinator(PlayerEffectCoordinator* coordinator)
{
    m_coordinator = coordinator;
}

Ostrel::Details::CropFrameItem* CropSettingsWidget::GetFrameItem() const
{
    return m_frame;
}

QRectF CropSettingsWidget::GetCropRect() const
{
    return m_interactor ? m_interactor->GetCropRect() : Ostrel::Entities::DefaultCrop;
}

void CropSettingsWidget::Retranslate()
{
    m_sizeLabel->setText(tr("Size"));
    m_positionLabel->setText(tr("Position"));
    m_width->setAccessibleName(tr("Crop width"));
    m_height->setAccessibleName(tr("Crop height"));
    m_x->setAccessibleName(tr("Crop left edge"));
    m_y->setAccessibleName(tr("Crop top edge"));
    Refresh();
}

void CropSettingsWidget::changeEvent(QEvent* event)
{
    AbstractItemEditor::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
}

// Tells the base class whether the item already carries a crop, a turn or a mirroring. A local
// controller reads it, so this works before SetCropUseCase and leaves the item bound to
// m_controller alone.
void CropSettingsWidget::SetCurrentItem(std::uint32_t itemId)
{
    AbstractItemEditor::SetCurrentItem(itemId);
    Ostrel::Adapters::CropController reader;
    reader.SetItem(CurrentSourceItem());
    SetAppliedFlag(reader.HasCrop() || !reader.GetOrientation().IsIdentity());
}

// The controllers get the edited item before Activate, and the orientation is read from that item
// so that OnOrientationChanged has the right starting point. Without a use case only the base
// class is activated.
void CropSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    if (!m_interactor) {
        return;
    }
    m_controller->SetItem(GetEditedItem());
    m_shownOrientation = m_controller->GetOrientation();
    if (m_rotateController) {
        m_rotateController->SetItem(GetEditedItem());
    }
    m_interactor->Activate();
    // Reset is offered for a crop, failing that for a turn or mirroring.
    const bool turned
        = m_rotateController ? m_rotateController->HasEffect() : !m_controller->GetOrientation().IsIdentity();
    emit ChangeResetState(m_controller->HasCrop() || turned);
    AttachOverlay();
    // The source view leaves the crop out from now on.
    emit ItemChanged();
    Ostrel::CropRotateStatisticsHandler::GetInstance().OnTabOpened();
}

// The interactor is deactivated while the controller still holds the item; only then is the item
// taken from both controllers. The overlay goes before the base class lets go of the item.
void CropSettingsWidget::ReleaseItem()
{
    if (m_interactor) {
        m_interactor->Deactivate();
        m_controller->SetItem(nullptr);
    }
    if (m_rotateController) {
        m_rotateController->SetItem(nullptr);
    }
    DetachOverlay();
    AbstractItemEditor::ReleaseItem();
    Ostrel::CropRotateStatisticsHandler::GetInstance().OnTabClosed();
}

// An empty owner resets both halves, while the crop or rotate key resets just its own. The writing
// goes through a local controller, so it needs an edited item but no use case.
void CropSettingsWidget::ResetEffect(const std::string& ownerId)
{
    if (GetEditedItem()) {
        Ostrel::Adapters::CropController writer;
        writer.SetItem(GetEditedItem());
        if (ownerId.empty() || ownerId == Keys::GUI_EFFECT_CROP) {
            writer.ResetCrop();
        }
        if (ownerId.empty() || ownerId == Keys::GUI_EFFECT_ROTATE) {
            writer.ResetOrientation();
        }
    }
    AbstractItemEditor::ResetEffect(ownerId);
    if (m_interactor) {
        // The orientation may just have been reset; reading it again keeps the next
        // OnOrientationChanged from mapping the rectangle out of a turn that is gone.
        m_shownOrientation = m_controller->GetOrientation();
        m_interactor->Reset();
    }
}

// Without a controller the result is a default QSize, -1 by -1, which counts as empty; callers
// that divide by it have to test isEmpty first.
QSize CropSettingsWidget::ShownPixels() const
{
    if (!m_controller) {
        return QSize();
    }
    const Ostrel::Entities::CropFrameSize pixels = m_controller->GetShownFrameSize();
    return QSize(int(pixels.width), int(pixels.height));
}

void CropSettingsWidget::SetCropRect(const QRectF& shown)
{
    if (m_interactor) {
        m_interactor->SetCropRect(shown);
    }
}

// Free only lifts the constraint and leaves the rectangle to the interactor. Original takes its
// ratio from the picture as shown, so on a picture shown 1080 wide and 1920 high it is a tall
// ratio, not the wide one of the unturned source.
void CropSettingsWidget::ChoosePreset(Preset preset)
{
    if (!m_interactor) {
        return;
    }
    if (preset == Preset::Free) {
        m_interactor->SetKeepAspect(false);
        return;
    }
    const QSizeF shown = m_controller->GetShownSize();
    std::optional<double> aspect;
    for (const PresetEntry& entry : PresetTable()) {
        if (entry.preset == preset) {
            aspect = preset == Preset::Original ? Ostrel::Entities::AspectOf(shown.width(), shown.height())
                                                : Ostrel::Entities::AspectOf(entry.width, entry.height);
        }
    }
    m_interactor->ChooseAspect(aspect);
}

void CropSettingsWidget::SetKeepAspect(bool keep)
{
    if (m_interactor) {
        m_interactor->SetKeepAspect(keep);
    }
}

// Takes pixels and normalises them, limiting each to the whole picture. With a kept aspect the
// height argument is ignored and worked out from the width. Nothing happens while the picture's
// size is unknown.
void CropSettingsWidget::SetCropSize(int width, int height)
{
    const QSize pixels = ShownPixels();
    if (pixels.isEmpty()) {
        return;
    }
    const QSizeF shown = m_controller->GetShownSize();
    if (shown.isEmpty()) {
        return;
    }
    double w = std::clamp(double(width) / pixels.width(), 0.0, 1.0);
    double h = std::clamp(double(height) / pixels.height(), 0.0, 1.0);
    if (const std::optional<double> aspect = m_interactor->GetShownAspect()) {
        // The typed width leads; the height follows on the picture as shown.
        h = w * shown.width() / (*aspect * shown.height());
        // The width gives way when the height it asks for does not fit. On 1920 by 1080 with
        // aspect 1, a typed width of 1920 is w = 1 and h = 1920 / 1080 = 1.78; h is cut to 1 and w
        // becomes 1080 / 1920 = 0.5625, which is 1080 pixels.
        if (h > 1.0) {
            h = 1.0;
            w = h * *aspect * shown.height() / shown.width();
        }
    }
    const QRectF current = m_interactor->GetCropRect();
    QRectF next(current.x(), current.y(), w, h);
    // The top left corner stays unless the new size would stick out, and then the rectangle is
    // shifted back: a left of 0.7 with a width of 0.5 moves to 0.5.
    next.moveLeft(std::min(next.left(), 1.0 - w));
    next.moveTop(std::min(next.top(), 1.0 - h));
    m_interactor->SetCropRect(next);
}

// Moves the crop without changing its size. A position too far out stops at the edge: on 1920
// pixels with a crop width of 0.5, an x of 1200 is 0.625 and is held at 0.5, pixel 960.
void CropSettingsWidget::SetCropPosition(int x, int y)
{
    const QSize pixels = ShownPixels();
    if (pixels.isEmpty()) {
        return;
    }
    QRectF next = m_interactor->GetCropRect();
    next.moveLeft(std::clamp(double(x) / pixels.width(), 0.0, 1.0 - next.width()));
    next.moveTop(std::clamp(double(y) / pixels.height(), 0.0, 1.0 - next.height()));
    m_interactor->SetCropRect(next);
}

// If a crop controller is already there, its item is handed on, so a rotate controller that
// arrives late works on the same item.
void CropSettingsWidget::SetRotateController(const std::shared_ptr<Ostrel::UseCases::IRotateController>& controller)
{
    m_rotateController = controller;
    if (m_rotateController && m_controller) {
        m_rotateController->SetItem(m_controller->GetItem());
    }
}

// Returns early when the orientation is the one already shown, so repeated calls neither move the
// rectangle nor report a change.
void CropSettingsWidget::OnOrientationChanged()
{
    if (!m_interactor) {
        return;
    }
    const Orientation orientation = m_controller->GetOrientation();
    if (orientation == m_shownOrientation) {
        return;
    }
    // The crop holds on to the same part of the picture; on the turned picture it moves along.
    const QRectF source = Ostrel::Adapters::ShownToSource(m_interactor->GetCropRect(), m_shownOrientation);
    // An odd number of quarter turns swaps the picture's sides; from 1 to 3 is a difference of 2
    // and does not. From 3 to 0 the remainder is -1, which is why the test is for non-zero and not
    // for 1.
    const bool turned = (orientation.quarterTurns - m_shownOrientation.quarterTurns) % 2 != 0;
    m_shownOrientation = orientation;
    if (!m_controller->GetItem()) {
        return;
    }
    emit ChangeResetState(true);
    emit ItemChanged();
    FitView();
    m_interactor->FollowTurn(Ostrel::Adapters::SourceToShown(source, orientation), turned);
}

// The result says whether the key was used, and callers pass unused keys on to the base class. The
// conditions have to agree with TakesKey, otherwise an arrow would be withheld from the window's
// shortcuts and then do nothing.
bool CropSettingsWidget::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_area || !m_interactor || !m_controller->GetItem() || m_interactor->IsOutputViewShown()) {
        return false;
    }
    return m_area->StepByKey(key, modifiers);
}

// Copies the interactor's rectangle into the number fields, and enables the page only when an item
// with a known frame size is bound.
void CropSettingsWidget::Refresh()
{
    m_updating = true;
    const bool editable = m_controller && m_controller->GetItem() && !m_controller->GetSourceFrameSize().IsEmpty();
    m_rotatePanel->setEnabled(editable);
    for (QWidget* widget : std::initializer_list<QWidget*> { m_cropPanel, m_width, m_height, m_x, m_y }) {
        widget->setEnabled(editable);
    }
    const QRectF rect = m_interactor ? m_interactor->GetCropRect() : Ostrel::Entities::DefaultCrop;
    const QSize pixels = ShownPixels();
    // Each value is rounded to whole pixels, so the boxes can differ slightly from the exact
    // rectangle. Writing them back would shift the crop, which m_updating prevents.
    const QRect shownPixels(int(std::lround(rect.x() * pixels.width())), int(std::lround(rect.y() * pixels.height())),
        int(std::lround(rect.width() * pixels.width())), int(std::lround(rect.height() * pixels.height())));
    // Ranges come before values, since a spin box forces a value into its current range. The
    // smallest size is 2 pixels, so the position may go up to 2 short of the far edge. With no
    // picture all ranges shrink to 0.
    m_width->setRange(pixels.isEmpty() ? 0 : 2, pixels.width());
    m_height->setRange(pixels.isEmpty() ? 0 : 2, pixels.height());
    m_x->setRange(0, std::max(0, pixels.width() - 2));
    m_y->setRange(0, std::max(0, pixels.height() - 2));
    m_width->setValue(shownPixels.width());
    m_height->setValue(shownPixels.height());
    m_x->setValue(shownPixels.x());
    m_y->setValue(shownPixels.y());
    m_updating = false;
}

// Borrows the frame from the coordinator and puts it over the player. It does nothing while the
// interactor, coordinator or view is absent, and a frame already held is kept.
void CropSettingsWidget::AttachOverlay()
{
    if (!m_interactor || !m_coordinator || !m_coordinator->GetSelectionFrameView()) {
        return;
    }
    Ostrel::SelectionFrameWidget* view = m_coordinator->GetSelectionFrameView();
    if (!m_area) {
        m_area = m_coordinator->GetCropAreaPresenter();
        if (!m_area) {
            return;
        }
        m_frame = m_coordinator->GetCropFrameItem();
        m_presenter->SetCropAreaPresenter(m_area);
    }
    // Key events that go to the player's view instead of this page are picked up by the event
    // filter.
    m_keySource = view->GetEventSource();
    if (m_keySource) {
        m_keySource->installEventFilter(this);
    }
    view->setInteractive(true);
    view->mouseHandling = true;
    m_interactor->SetFrameShown(true);
    // FitView needs m_area, so it runs after the frame has been fetched; the presenter and overlay
    // are then updated with the view's rectangle already set.
    FitView();
    m_interactor->UpdatePresenter();
    m_interactor->UpdateOverlay();
}

// Can be called repeatedly, as on ReleaseItem and again from the destructor: each part is tested
// before it is undone. The presenter and this page drop the frame before the coordinator is told
// to release it, so neither keeps it alive beyond that.
void CropSettingsWidget::DetachOverlay()
{
    if (m_keySource) {
        m_keySource->removeEventFilter(this);
        m_keySource = nullptr;
    }
    if (m_coordinator) {
        if (Ostrel::SelectionFrameWidget* view = m_coordinator->GetSelectionFrameView()) {
            view->mouseHandling = false;
            view->setInteractive(false);
        }
        if (m_interactor) {
            m_interactor->SetFrameShown(false);
        }
    }
    // The frame leaves the scene with its presenter, at once.
    if (m_presenter) {
        m_presenter->SetCropAreaPresenter(nullptr);
    }
    m_area.reset();
    if (m_coordinator) {
        m_coordinator->ReleaseCropAreaPresenter();
    }
    m_frame = nullptr;
}

// Stretches the view and its scene over the player, one scene unit per logical pixel. Callers must
// have checked m_interactor, which is used here without a test.
void CropSettingsWidget::FitView()
{
    if (!m_coordinator || !m_area) {
        return;
    }
    Ostrel::SelectionFrameWidget* view = m_coordinator->GetSelectionFrameView();
    QWidget* player = view ? view->parentWidget() : nullptr;
    if (!player) {
        return;
    }
    const QSize size = player->size();
    view->setFixedSize(size);
    view->viewport()->resize(size);
    const QRectF scene(QPointF(0, 0), QSizeF(size));
    view->setSceneRect(scene);
    view->scene()->setSceneRect(scene);
    // Until the player knows where the picture lies, the frame spans the whole view.
    const double ratio = ScreenRatio();
    // The interactor is given device pixels: a player of 800 by 600 at a ratio of 1.5 becomes 1200
    // by 900.
    m_interactor->SetViewRect(
        QRectF(scene.x() * ratio, scene.y() * ratio, scene.width() * ratio, scene.height() * ratio));
}

void CropSettingsWidget::OnCropShown()
{
    Refresh();
}

void CropSettingsWidget::OnCropFrameTouched()
{
    // The arrow keys go on with what the mouse began.
    setFocus(Qt::MouseFocusReason);
}

// The rectangle passed in is not used; the notice only triggers a new fit and a redraw.
void CropSettingsWidget::OnImageRectChanged(const QRectF&)
{
    if (!m_interactor) {
        return;
    }
    FitView();
    if (m_area) {
        m_interactor->UpdatePresenter();
    }
    m_interactor->UpdateOverlay();
}

void CropSettingsWidget::OnPlayerModeChanged(IPlayerWindowPresenter::PlayerMode mode)
{
    if (!m_interactor) {
        return;
    }
    FitView();
    m_interactor->SetOutputViewShown(mode == IPlayerWindowPresenter::Output);
}

// Only for key events, as the cast is unchecked; both callers test the event type first.
bool CropSettingsWidget::TakesKey(QEvent* event) const
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    return arrow && m_area && m_interactor && m_controller->GetItem() && !m_interactor->IsOutputViewShown();
}

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
// triggering a shortcut, and keyPressEvent then handles it.
bool CropSettingsWidget::event(QEvent* event)
{
    // The arrows step the player's frames elsewhere in the window; here they move the crop.
    if (event->type() == QEvent::ShortcutOverride && TakesKey(event)) {
        event->accept();
        return true;
    }
    return AbstractItemEditor::event(event);
}

void CropSettingsWidget::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    AbstractItemEditor::keyPressEvent(event);
}

// Does for the player's view what event and keyPressEvent do for the page itself. Returning true
// stops the key there; keys that HandleKey refuses go on to the view.
bool CropSettingsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_keySource && event->type() == QEvent::ShortcutOverride && TakesKey(event)) {
        event->accept();
        return true;
    }
    if (watched == m_keySource && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HandleKey(key->key(), key->modifiers())) {
            return true;
        }
    }
    return AbstractItemEditor::eventFilter(watched, event);
}

} // namespace Zelmar
