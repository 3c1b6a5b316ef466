#include "Effect/SettingsWidgets/CropSettingsWidget.h"

#include "Constants/EffectKeys.h"
#include "Features/Crop/Adapters/PlayerController.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Features/Crop/Adapters/CropAreaPresenter.h"
#include "Features/Crop/Adapters/CropPanelPresenter.h"
#include "Features/Crop/Adapters/CropPresenter.h"
#include "Features/Crop/Details/CropAreaControl.h"
#include "Features/Crop/Details/CropFrameItem.h"
#include "Features/Crop/Details/CropPanel.h"
#include "Features/Rotate/Details/RotatePanel.h"
#include "Player/PlayerEffectCoordinator.h"
#include "Statistics/CropRotateStatisticsHandler.h"
#include "Player/SelectionFrameWidget.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"

#include <QCheckBox>
#include <QComboBox>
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

struct PresetEntry {
    CropSettingsWidget::Preset preset;
    const char* name;
    double width;
    double height;
};

const std::vector<PresetEntry>& PresetTable()
{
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

double ScreenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

CropSettingsWidget::CropSettingsWidget(QWidget* parent, IPlayerWindowPresenter* window)
    : AbstractItemEditor(parent)
    , m_window(window ? window : &Ostrel::Adapters::PlayerWindowPresenter::Instance())
    , m_player(&Ostrel::Adapters::PlayerController::Instance())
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
        box->setKeyboardTracking(false);
        box->setRange(0, 0);
    }
    // The panel only shows; the page is its presenter's single user. The panel is a child of
    // the page and goes with it.
    m_panelPresenter = std::make_shared<Ostrel::Adapters::CropPanelPresenter>(
        std::shared_ptr<Ostrel::Adapters::ICropPanel>(std::shared_ptr<void>(), m_cropPanel));
    m_presenter = std::make_shared<Ostrel::Adapters::CropPresenter>(m_panelPresenter);
    m_presenter->RegisterEventHandler(this);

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

    auto typedSize = [this] {
        if (!m_updating) {
            SetCropSize(m_width->value(), m_height->value());
        }
    };
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, typedSize);
    connect(m_height, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (m_updating) {
            return;
        }
        // With a kept aspect the height leads when it is the one typed.
        const std::optional<double> aspect = ShownAspect();
        const QSize pixels = ShownPixels();
        const QSizeF shown = m_controller.GetShownSize();
        if (aspect && !pixels.isEmpty() && !shown.isEmpty()) {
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
    m_controller.RegisterEventHandler(this);
    Retranslate();
    Refresh();
}

CropSettingsWidget::~CropSettingsWidget()
{
    m_window->UnregisterEventHandler(this);
    m_controller.UnregisterEventHandler(this);
    DetachOverlay();
    m_presenter->UnregisterEventHandler(this);
    // Before the panel, a child, goes: the presenters unregister from it.
    m_presenter.reset();
    m_panelPresenter.reset();
}

void CropSettingsWidget::SetPlayerEffectCoordinator(PlayerEffectCoordinator* coordinator)
{
    m_coordinator = coordinator;
}

Ostrel::Details::CropFrameItem* CropSettingsWidget::GetFrameItem() const
{
    return m_frame;
}

void CropSettingsWidget::Retranslate()
{
    m_sizeLabel->setText(tr("Size"));
    m_positionLabel->setText(tr("Position"));
    Refresh();
}

void CropSettingsWidget::changeEvent(QEvent* event)
{
    AbstractItemEditor::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
}

void CropSettingsWidget::SetCurrentItem(std::uint32_t itemId)
{
    AbstractItemEditor::SetCurrentItem(itemId);
    Ostrel::Adapters::CropController reader;
    reader.SetItem(CurrentSourceItem());
    SetAppliedFlag(reader.HasCrop() || !reader.GetOrientation().IsIdentity());
}

void CropSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    m_controller.SetItem(GetEditedItem());
    m_shownOrientation = m_controller.GetOrientation();
    if (m_rotateController) {
        m_rotateController->SetItem(GetEditedItem());
    }
    m_controller.SetPreviewExclusions();
    m_rect = m_controller.GetCrop().value_or(Ostrel::Entities::DefaultCrop);
    m_outputShown = m_window->GetPlayerMode() == IPlayerWindowPresenter::Output;
    // Until the user sets one, the frame keeps its shape: the picture's own for a new frame.
    const QSizeF shown = m_controller.GetShownSize();
    m_aspect = Ostrel::Entities::AspectOf(m_rect.width() * shown.width(), m_rect.height() * shown.height());
    // Reset is offered for a crop, failing that for a turn or mirroring.
    const bool turned
        = m_rotateController ? m_rotateController->HasEffect() : !m_controller.GetOrientation().IsIdentity();
    emit ChangeResetState(m_controller.HasCrop() || turned);
    // The frame is drawn and dragged on the source view: the tool opens on it.
    if (m_outputShown && !m_controller.GetSourceFrameSize().IsEmpty()) {
        m_window->SwitchPlayerMode(IPlayerWindowPresenter::Input);
        m_outputShown = m_window->GetPlayerMode() == IPlayerWindowPresenter::Output;
    }
    AttachOverlay();
    Refresh();
    // The source view leaves the crop out from now on.
    emit ItemChanged();
    Ostrel::CropRotateStatisticsHandler::GetInstance().OnTabOpened();
}

void CropSettingsWidget::ReleaseItem()
{
    // The source view shows the crop again once the tool is left.
    m_controller.ClearPreviewExclusions();
    m_controller.SetItem(nullptr);
    if (m_rotateController) {
        m_rotateController->SetItem(nullptr);
    }
    m_aspect.reset();
    m_keepAspect = true;
    DetachOverlay();
    AbstractItemEditor::ReleaseItem();
    Ostrel::CropRotateStatisticsHandler::GetInstance().OnTabClosed();
}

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
    m_aspect.reset();
    m_keepAspect = true;
    m_rect = Ostrel::Entities::DefaultCrop;
    m_shownOrientation = m_controller.GetOrientation();
    Refresh();
    UpdateOverlay();
}

QSize CropSettingsWidget::ShownPixels() const
{
    const Ostrel::Entities::CropFrameSize source = m_controller.GetSourceFrameSize();
    const bool turned = m_controller.GetOrientation().quarterTurns % 2 != 0;
    return turned ? QSize(int(source.height), int(source.width)) : QSize(int(source.width), int(source.height));
}

std::optional<double> CropSettingsWidget::ShownAspect() const
{
    if (!m_keepAspect) {
        return std::nullopt;
    }
    if (m_aspect) {
        return m_aspect;
    }
    const QSizeF shown = m_controller.GetShownSize();
    return Ostrel::Entities::AspectOf(m_rect.width() * shown.width(), m_rect.height() * shown.height());
}

void CropSettingsWidget::Commit(const QRectF& shown, bool fromFrame)
{
    m_rect = shown.intersected(Ostrel::Entities::WholeFrame);
    if (m_controller.GetItem() && !m_controller.GetSourceFrameSize().IsEmpty() && !m_controller.IsCropEqual(m_rect)) {
        m_controller.ApplyCrop(m_rect);
    }
    if (!fromFrame && m_area) {
        m_area->SetCropRect(m_rect);
    }
    Refresh();
    UpdateOverlay();
}

void CropSettingsWidget::SetCropRect(const QRectF& shown)
{
    Commit(shown, false);
}

void CropSettingsWidget::ChoosePreset(Preset preset)
{
    const QSizeF shown = m_controller.GetShownSize();
    if (preset == Preset::Free) {
        m_aspect.reset();
        m_keepAspect = false;
        Refresh();
        return;
    }
    std::optional<double> aspect;
    for (const PresetEntry& entry : PresetTable()) {
        if (entry.preset == preset) {
            aspect = preset == Preset::Original ? Ostrel::Entities::AspectOf(shown.width(), shown.height())
                                                : Ostrel::Entities::AspectOf(entry.width, entry.height);
        }
    }
    ApplyAspect(aspect);
}

void CropSettingsWidget::ApplyAspect(std::optional<double> aspect)
{
    const QSizeF shown = m_controller.GetShownSize();
    m_aspect = aspect;
    m_keepAspect = true;
    if (!m_aspect || shown.isEmpty()) {
        Refresh();
        return;
    }
    // Fitted on the picture as shown, where the aspect is true.
    const QRectF bounds(QPointF(0, 0), shown);
    const QRectF current(m_rect.x() * shown.width(), m_rect.y() * shown.height(), m_rect.width() * shown.width(),
        m_rect.height() * shown.height());
    const QRectF fitted = Ostrel::Entities::FitAspect(current, *m_aspect, bounds);
    Commit(QRectF(fitted.x() / shown.width(), fitted.y() / shown.height(), fitted.width() / shown.width(),
               fitted.height() / shown.height()),
        false);
}

void CropSettingsWidget::SetKeepAspect(bool keep)
{
    m_keepAspect = keep;
    if (!keep) {
        m_aspect.reset();
    }
    Refresh();
}

void CropSettingsWidget::SetCropSize(int width, int height)
{
    const QSize pixels = ShownPixels();
    const QSizeF shown = m_controller.GetShownSize();
    if (pixels.isEmpty() || shown.isEmpty()) {
        return;
    }
    double w = std::clamp(double(width) / pixels.width(), 0.0, 1.0);
    double h = std::clamp(double(height) / pixels.height(), 0.0, 1.0);
    if (const std::optional<double> aspect = ShownAspect()) {
        // The typed width leads; the height follows on the picture as shown.
        h = w * shown.width() / (*aspect * shown.height());
        if (h > 1.0) {
            h = 1.0;
            w = h * *aspect * shown.height() / shown.width();
        }
    }
    QRectF next(m_rect.x(), m_rect.y(), w, h);
    next.moveLeft(std::min(next.left(), 1.0 - w));
    next.moveTop(std::min(next.top(), 1.0 - h));
    Commit(next, false);
}

void CropSettingsWidget::SetCropPosition(int x, int y)
{
    const QSize pixels = ShownPixels();
    if (pixels.isEmpty()) {
        return;
    }
    QRectF next = m_rect;
    next.moveLeft(std::clamp(double(x) / pixels.width(), 0.0, 1.0 - next.width()));
    next.moveTop(std::clamp(double(y) / pixels.height(), 0.0, 1.0 - next.height()));
    Commit(next, false);
}

void CropSettingsWidget::SetRotateController(const std::shared_ptr<Ostrel::UseCases::IRotateController>& controller)
{
    m_rotateController = controller;
    if (m_rotateController) {
        m_rotateController->SetItem(m_controller.GetItem());
    }
}

void CropSettingsWidget::OnOrientationChanged()
{
    const Orientation orientation = m_controller.GetOrientation();
    if (orientation == m_shownOrientation) {
        return;
    }
    // The crop holds on to the same part of the picture; on the turned picture it moves along.
    const QRectF source = Ostrel::Adapters::ShownToSource(m_rect, m_shownOrientation);
    const bool turned = (orientation.quarterTurns - m_shownOrientation.quarterTurns) % 2 != 0;
    m_shownOrientation = orientation;
    m_rect = Ostrel::Adapters::SourceToShown(source, orientation);
    if (turned && m_aspect) {
        m_aspect = 1.0 / *m_aspect;
    }
    if (!m_controller.GetItem()) {
        return;
    }
    emit ChangeResetState(true);
    emit ItemChanged();
    FitOverlay();
    if (m_area) {
        m_area->SetCropRect(m_rect);
    }
    Refresh();
    UpdateOverlay();
}

bool CropSettingsWidget::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_area || !m_controller.GetItem() || m_outputShown) {
        return false;
    }
    PushAspect();
    return m_area->StepByKey(key, modifiers);
}

void CropSettingsWidget::Refresh()
{
    m_updating = true;
    const bool editable = m_controller.GetItem() && !m_controller.GetSourceFrameSize().IsEmpty();
    m_rotatePanel->setEnabled(editable);
    for (QWidget* widget : std::initializer_list<QWidget*> { m_cropPanel, m_width, m_height, m_x, m_y }) {
        widget->setEnabled(editable);
    }
    const QSize pixels = ShownPixels();
    const QRect shownPixels(int(std::lround(m_rect.x() * pixels.width())), int(std::lround(m_rect.y() * pixels.height())),
        int(std::lround(m_rect.width() * pixels.width())), int(std::lround(m_rect.height() * pixels.height())));
    m_width->setRange(pixels.isEmpty() ? 0 : 2, pixels.width());
    m_height->setRange(pixels.isEmpty() ? 0 : 2, pixels.height());
    m_x->setRange(0, std::max(0, pixels.width() - 2));
    m_y->setRange(0, std::max(0, pixels.height() - 2));
    m_width->setValue(shownPixels.width());
    m_height->setValue(shownPixels.height());
    m_x->setValue(shownPixels.x());
    m_y->setValue(shownPixels.y());
    const QSizeF shown = m_controller.GetShownSize();
    m_presenter->SetSourceFrameSize(Ostrel::Entities::CropFrameSize {
        std::uint32_t(std::lround(shown.width())), std::uint32_t(std::lround(shown.height())) });
    PushAspect();
    m_presenter->SetCropSize(Ostrel::Entities::CropFrameSize {
        std::uint32_t(std::max(0, shownPixels.width())), std::uint32_t(std::max(0, shownPixels.height())) });
    m_presenter->SetOutputResolution(m_controller.GetOutputFrameSize());
    m_updating = false;
}

void CropSettingsWidget::AttachOverlay()
{
    if (!m_coordinator || !m_coordinator->GetSelectionFrameView()) {
        return;
    }
    Ostrel::SelectionFrameWidget* view = m_coordinator->GetSelectionFrameView();
    if (!m_area) {
        auto control = std::make_shared<Ostrel::Details::CropAreaControl>(view->scene());
        m_frame = control->GetFrameItem();
        m_area = std::make_shared<Ostrel::Adapters::CropAreaPresenter>(control);
        m_presenter->SetCropAreaPresenter(m_area);
    }
    m_keySource = view->GetEventSource();
    if (m_keySource) {
        m_keySource->installEventFilter(this);
    }
    view->setInteractive(true);
    view->mouseHandling = true;
    FitOverlay();
    UpdateOverlay();
}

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
        m_player->ShowOverlayImage(QImage());
    }
    // The frame leaves the scene with its presenter.
    m_presenter->SetCropAreaPresenter(nullptr);
    m_area.reset();
    m_frame = nullptr;
}

void CropSettingsWidget::FitOverlay()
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
    const double ratio = ScreenRatio();
    const QRectF image = m_window->GetImageRect();
    // Until the player knows where the picture lies, the frame spans the whole view.
    m_presenter->SetFrameRect(image.isEmpty()
            ? QRectF(scene.x() * ratio, scene.y() * ratio, scene.width() * ratio, scene.height() * ratio)
            : image);
    m_presenter->SetCropRect(m_outputShown ? Ostrel::Entities::WholeFrame : m_rect);
    m_presenter->SetCropEnabled(!m_outputShown);
}

void CropSettingsWidget::UpdateOverlay()
{
    if (!m_coordinator || !m_area) {
        return;
    }
    m_player->ShowOverlayImage(m_outputShown ? QImage() : m_window->GrabOverlayImage());
}

void CropSettingsWidget::PushAspect()
{
    // What the panel reports back of these values is what the page holds already.
    const bool updating = m_updating;
    m_updating = true;
    m_presenter->SetKeepAspectRatio(m_keepAspect);
    // Nothing kept: no preset is marked, and the frame holds no shape.
    m_presenter->SetAspectRatio(ShownAspect().value_or(std::numeric_limits<double>::quiet_NaN()));
    m_updating = updating;
}

void CropSettingsWidget::OnCropFrameTouched()
{
    PushAspect();
    // The arrow keys go on with what the mouse began.
    setFocus(Qt::MouseFocusReason);
    // The frame is edited on the source picture.
    if (m_outputShown) {
        m_window->SwitchPlayerMode(IPlayerWindowPresenter::Input);
    }
}

void CropSettingsWidget::OnCropRectChanged(const QRectF& normalizedRect, double)
{
    m_rect = normalizedRect;
    Commit(normalizedRect, true);
    const QSize pixels = ShownPixels();
    Ostrel::CropRotateStatisticsHandler::GetInstance().SetWidth(int(m_rect.width() * pixels.width()));
    Ostrel::CropRotateStatisticsHandler::GetInstance().SetHeight(int(m_rect.height() * pixels.height()));
}

void CropSettingsWidget::OnCropRectMoving(const QRectF& normalizedRect)
{
    m_rect = normalizedRect;
    Refresh();
    UpdateOverlay();
}

void CropSettingsWidget::OnCursorChanged(Qt::CursorShape shape)
{
    m_window->SetCursor(shape);
}

void CropSettingsWidget::OnAspectRatioChanged(double aspectRatio)
{
    if (m_updating) {
        return;
    }
    ApplyAspect(std::isfinite(aspectRatio) && aspectRatio > 0 ? std::optional<double>(aspectRatio) : std::nullopt);
}

void CropSettingsWidget::OnKeepAspectRatioChanged(bool keep)
{
    if (!m_updating) {
        SetKeepAspect(keep);
    }
}

void CropSettingsWidget::OnCropChanged()
{
    emit ChangeResetState(true);
    emit ItemChanged();
}

void CropSettingsWidget::OnImageRectChanged(const QRectF&)
{
    FitOverlay();
    UpdateOverlay();
}

void CropSettingsWidget::OnPlayerModeChanged(IPlayerWindowPresenter::PlayerMode mode)
{
    const bool output = mode == IPlayerWindowPresenter::Output;
    if (output == m_outputShown) {
        return;
    }
    m_outputShown = output;
    FitOverlay();
    UpdateOverlay();
}

bool CropSettingsWidget::TakesKey(QEvent* event) const
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    return arrow && m_area && m_controller.GetItem() && !m_outputShown;
}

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
