/*
 * Keeps at most one effect presenter in the selection-frame view's scene and sends the rendered
 * scene to the video renderer as a layer. SetLinkToPlayer has to come first, since it creates the
 * view and stores the renderer. SetActiveEffect then picks the presenter, and later changes of
 * parameters, frame, position or size reach it and end in UpdateOverlayImage, which either sends a
 * new image or clears the layer. Crop is a mode of its own: while its id is active
 * UpdateOverlayImage does nothing, and the crop presenter and the adapters' PlayerController take
 * over the drawing.
 */
#include "Player/PlayerEffectCoordinator.h"

#include "Constants/EffectKeys.h"
#include "Features/Crop/Adapters/CropAreaPresenter.h"
#include "Features/Crop/Adapters/PlayerController.h"
#include "Features/Crop/Details/CropAreaControl.h"
#include "Features/Crop/Details/CropFrameItem.h"
#include "Player/CaptionsEffectPresenter.h"
#include "Player/ImageWatermarkEffectPresenter.h"
#include "Player/SelectionFrameWidget.h"
#include "Utils/IEffectPresenter.h"
#include "base/Exception/Exception.h"
#include "media/MediaData/ViewFrame.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <glog/logging.h>

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

extern "C" {
#include <libavutil/frame.h>
}

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

// Device pixels per logical pixel of the first listed screen. Without a screen it is 1.0, which
// leaves sizes as they are and keeps the divisions by it valid.
double ScreenRatio()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 1.0 : screens.front()->devicePixelRatio();
}

using PresenterFactory = std::function<std::shared_ptr<IEffectPresenter>(QGraphicsScene*, Gui::ISelectionFrameEventHandler*)>;

// Built on the first call and then shared. A tool gets a presenter only through an entry here;
// crop has none, so activating it leaves m_presenter empty.
const std::map<std::string, PresenterFactory>& PresenterTable()
{
    static const std::map<std::string, PresenterFactory> table = {
        { Keys::GUI_EFFECT_WATERMARK,
            [](QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler) {
                return std::make_shared<ImageWatermarkEffectPresenter>(scene, handler);
            } },
        { Keys::GUI_EFFECT_CAPTIONS,
            [](QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler) {
                return std::make_shared<CaptionsEffectPresenter>(scene, handler);
            } },
    };
    return table;
}

} // namespace

PlayerEffectCoordinator::PlayerEffectCoordinator(QObject* parent)
    : QObject(parent)
{
    // These connections call the slot at once when the signal is emitted on this object's thread,
    // and queue it when it is emitted on another.
    connect(this, &PlayerEffectCoordinator::NeedUpdateWorkRect, this, &PlayerEffectCoordinator::UpdateWorkRect);
    connect(this, &PlayerEffectCoordinator::NeedUpdateOverlay, this, &PlayerEffectCoordinator::UpdateOverlayImage);
    connect(this, &PlayerEffectCoordinator::NeedRemoveOverlay, this, &PlayerEffectCoordinator::RemoveOverlayImage);
}

PlayerEffectCoordinator::~PlayerEffectCoordinator()
{
    m_listeners.clear();
    m_presenter.reset();
    m_cropArea.reset();
    // The adapter is told which renderer goes, so this has to happen before the pointer is reset.
    Ostrel::Adapters::PlayerController::Instance().ReleaseVideoRenderer(m_renderer);
    m_renderer.reset();
}

std::shared_ptr<Ostrel::UseCases::ICropAreaPresenter> PlayerEffectCoordinator::GetCropAreaPresenter()
{
    // Without a view there is no scene to put the frame in, so the result stays null and a later
    // call tries again.
    if (!m_cropArea && m_view) {
        auto control = std::make_shared<Ostrel::Details::CropAreaControl>(m_view->scene(), this);
        m_cropFrame = control->GetFrameItem();
        // The crop is driven through its presenter alone: no effect presenter is kept of it.
        m_cropArea = std::make_shared<Ostrel::Adapters::CropAreaPresenter>(
            std::dynamic_pointer_cast<Ostrel::Adapters::ICropAreaControl>(control));
    }
    return m_cropArea;
}

void PlayerEffectCoordinator::ReleaseCropAreaPresenter()
{
    m_cropArea.reset();
}

Ostrel::Details::CropFrameItem* PlayerEffectCoordinator::GetCropFrameItem() const
{
    // Callers may still hold the presenter they were given, so the item can outlive m_cropArea;
    // testing m_cropArea makes it count as gone as soon as the coordinator lets go.
    return m_cropArea ? m_cropFrame.data() : nullptr;
}

// Goes by the active id alone: crop mode is on even before GetCropAreaPresenter has created
// anything.
bool PlayerEffectCoordinator::CropActive() const
{
    return m_activeEffectId == Keys::GUI_EFFECT_CROP;
}

void PlayerEffectCoordinator::SetLinkToPlayer(QWidget* playerWidget, QObject* videoWindow, Player::IVideoRendererPtr renderer)
{
    // All checks come before the first change, so a call that throws here leaves the coordinator
    // as it was.
    if (!playerWidget) {
        ZELMAR_THROW(AddCallStack<std::invalid_argument>("playerWidget is NULL"));
    }
    if (!renderer) {
        ZELMAR_THROW(AddCallStack<std::invalid_argument>("videoRendererProxy is NULL"));
    }
    if (m_playerWidget) {
        ZELMAR_THROW(AddCallStack<std::logic_error>("SetLinkToPlayer() has been called already"));
    }
    // The window may draw on another thread: what it reports is taken up on this one.
    if (videoWindow && videoWindow->metaObject()->indexOfSignal("imageDrawBegin()") >= 0) {
        connect(videoWindow, SIGNAL(imageDrawBegin()), this, SLOT(HandleImageDrawBegin()));
    }
    if (videoWindow && videoWindow->metaObject()->indexOfSignal("imageSizeChange(QRect)") >= 0) {
        connect(videoWindow, SIGNAL(imageSizeChange(QRect)), this, SLOT(HandleImageSizeChange(QRect)));
    }
    // Null when the video object is missing or is not a QWindow; SetCursor then does nothing.
    m_videoWindow = qobject_cast<QWindow*>(videoWindow);
    m_playerWidget = playerWidget;
    m_renderer = std::move(renderer);
    m_view = new Ostrel::SelectionFrameWidget(playerWidget, videoWindow);
    m_view->setVisible(false);
}

std::shared_ptr<IEffectPresenter> PlayerEffectCoordinator::CreateEffectPresenter(const std::string& effectId)
{
    if (effectId.empty()) {
        ZELMAR_THROW(AddCallStack<std::invalid_argument>("effectId is empty"));
    }
    if (!m_view) {
        ZELMAR_THROW(AddCallStack<std::logic_error>("SetLinkToPlayer has not been called"));
    }
    // An id without an entry is no error: the caller gets null and SetActiveEffect treats the tool
    // as one without an overlay.
    const auto found = PresenterTable().find(effectId);
    if (found == PresenterTable().end()) {
        return nullptr;
    }
    return found->second(m_view->scene(), this);
}

void PlayerEffectCoordinator::SetActiveEffect(const std::string& effectId)
{
    UpdateSelectionFrameGeometry();
    // The old presenter's item leaves the scene before the new one's comes.
    m_presenter.reset();
    m_presenter = CreateEffectPresenter(effectId);
    if (m_presenter) {
        // The presenter learns the playhead before anything is drawn, so an overlay limited to
        // part of the clip starts out rightly shown or hidden.
        m_presenter->SetPlaybackPosition(m_position);
    }
    // Has to be set before the CropActive() tests below, which read it.
    m_activeEffectId = effectId;
    if (!CropActive()) {
        m_cropArea.reset();
    }
    if (CropActive()) {
        // The crop frame reaches the screen through the renderer's overlay only: the view
        // that another tool may have shown goes, or the frame would be drawn twice.
        if (m_view) {
            m_view->setVisible(false);
        }
        // Several players may exist; the crop tool draws over the one it was opened in.
        Ostrel::Adapters::PlayerController::Instance().SetVideoRenderer(m_renderer);
        return;
    }
    if (m_presenter) {
        // An empty rectangle is passed on all the same; HandleImageSizeChange supplies the real
        // one once the video window reports its picture size.
        if (m_workRect.isEmpty()) {
            LOG(WARNING) << "m_workRect is empty!";
        }
        m_presenter->SetWorkRect(QRectF(m_workRect));
        m_view->SetWorkRect(QRectF(m_workRect));
        m_view->setInteractive(true);
        m_view->mouseHandling = true;
        m_view->setVisible(true);
        m_removeOverlayOnDraw = false;
    } else {
        m_view->setInteractive(false);
        m_view->mouseHandling = false;
        m_view->setVisible(false);
        SetCursor(Qt::ArrowCursor);
        // UpdateOverlayImage below clears the layer now, as there is no presenter; the flag makes
        // the first draw after a new video stream clear it again.
        m_removeOverlayOnDraw = true;
    }
    UpdateOverlayImage();
    emit RequestEffectSettings();
}

void PlayerEffectCoordinator::SetEditingEnabled(bool enabled)
{
    if (m_view) {
        m_view->setInteractive(enabled);
        m_view->mouseHandling = enabled && m_presenter;
    }
    if (!enabled) {
        SetCursor(Qt::ArrowCursor);
        if (!CropActive()) {
            // The overlay is not removed at once: the flag is read in HandleImageDrawBegin, at the
            // first draw after OnVideoStreamSet.
            m_removeOverlayOnDraw = true;
        }
    }
}

void PlayerEffectCoordinator::SetOutputMode(bool output)
{
    if (CropActive()) {
        return;
    }
    if (m_presenter) {
        m_presenter->SetVisible(output);
    }
    UpdateSelectionFrameGeometry();
    UpdateWorkRect();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::Refresh()
{
    // The order matters here and in the other callers: the overlay is a rendering of the view, so
    // the view's size and the work rectangle must be current before the image is made.
    UpdateSelectionFrameGeometry();
    UpdateWorkRect();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::UpdateSelectionFrameGeometry()
{
    if (!m_playerWidget || !m_view || CropActive()) {
        return;
    }
    // Only the size is used, because geometry() gives the position within the parent. A 640x360
    // widget at (10, 20) yields a 640x360 view and a scene rectangle starting at (0, 0).
    const QRect rect = m_playerWidget->geometry();
    m_view->setFixedSize(rect.size());
    // Hidden views size their viewport only when shown: the mouse input taken from the video
    // window maps onto the scene through it.
    m_view->viewport()->resize(rect.size());
    // The scene's coordinates are those of the picture area, as the work rectangle's.
    const QRectF scene(QPointF(0, 0), QSizeF(rect.size()));
    m_view->setSceneRect(scene);
    m_view->scene()->setSceneRect(scene);
}

void PlayerEffectCoordinator::OnVideoStreamSet()
{
    // Nothing is sent yet: the next imageDrawBegin() takes the flag and sends or clears the
    // overlay once for the new stream.
    m_overlayRefreshPending = true;
}

void PlayerEffectCoordinator::RegisterSelectionFrameListener(
    const std::string& effectId, Ostrel::ISelectionFrameEventListener* listener)
{
    // The pointer is not owned, so a listener has to be replaced before it is destroyed.
    // Registering the same id again replaces the earlier one, and null turns the reports off.
    m_listeners[effectId] = listener;
}

void PlayerEffectCoordinator::HandleImageDrawBegin()
{
    if (CropActive() && m_overlayRefreshPending) {
        m_overlayRefreshPending = false;
        Ostrel::Adapters::PlayerController::Instance().ShowOverlayImageAgain();
        return;
    }
    if (CropActive() || !m_overlayRefreshPending) {
        return;
    }
    // Cleared before acting, so that the following draws return early instead of rendering the
    // overlay for each picture.
    m_overlayRefreshPending = false;
    if (m_removeOverlayOnDraw) {
        m_removeOverlayOnDraw = false;
        emit NeedRemoveOverlay();
    } else {
        emit NeedUpdateOverlay();
    }
}

void PlayerEffectCoordinator::HandleImageSizeChange(QRect imageRect)
{
    const double ratio = ScreenRatio();
    // The window reports device pixels while the scene works in logical ones. At a ratio of 1.5 a
    // 1280x720 picture becomes 853x480, fractions being cut off. The result is stored even without
    // a presenter, ready for the next tool.
    m_workRect = QRect(int(imageRect.x() / ratio), int(imageRect.y() / ratio), int(imageRect.width() / ratio),
        int(imageRect.height() / ratio));
    if (!CropActive() && m_presenter) {
        emit NeedUpdateWorkRect();
        emit RequestEffectSettings();
    }
}

void PlayerEffectCoordinator::UpdateWorkRect()
{
    if (!m_presenter || CropActive()) {
        return;
    }
    if (m_workRect.isEmpty()) {
        LOG(WARNING) << "m_workRect is empty!";
    }
    // Presenter and view get the same rectangle, so the item and the mouse input agree on where
    // the picture lies.
    m_presenter->SetWorkRect(QRectF(m_workRect));
    if (m_view) {
        m_view->SetWorkRect(QRectF(m_workRect));
    }
}

void PlayerEffectCoordinator::UpdateOverlayImage()
{
    if (CropActive() || !m_renderer) {
        return;
    }
    // An overlay outside its time span takes the other branch, which clears the layer, so the last
    // image does not stay on the video.
    if (m_presenter && m_presenter->HasOverlay() && m_view) {
        QImage image = m_view->RenderToImage();
        const double ratio = ScreenRatio();
        if (!image.isNull() && ratio != 1.0) {
            // Back from logical to device pixels, the reverse of HandleImageSizeChange: at a ratio
            // of 1.5 a 640x360 image becomes 960x540, the height following the width.
            image = image.scaledToWidth(int(image.width() * ratio), Qt::FastTransformation);
        }
        m_renderer->RenderLayer(Ostrel::Adapters::PlayerController::OverlayFrame(image), OverlayLayer);
    } else {
        m_renderer->RenderLayer(nullptr, OverlayLayer);
    }
}

void PlayerEffectCoordinator::RemoveOverlayImage()
{
    if (m_renderer) {
        m_renderer->RenderLayer(nullptr, OverlayLayer);
    }
}

void PlayerEffectCoordinator::OnPlayerWidgetResized(QSize, QSize newSize)
{
    if (!m_playerWidget || !m_view) {
        return;
    }
    m_view->resize(newSize);
    UpdateSelectionFrameGeometry();
    UpdateWorkRect();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::OnPlaybackPositionChanged(qint64 position)
{
    // Stored before the early return, so that a presenter created later by SetActiveEffect starts
    // from the current position.
    m_position = position;
    if (!m_presenter || CropActive()) {
        return;
    }
    const bool shown = m_presenter->HasOverlay();
    m_presenter->SetPlaybackPosition(position);
    // The overlay is rendered again only when it comes or goes, not at every picture.
    if (m_presenter->HasOverlay() != shown) {
        UpdateOverlayImage();
    }
}

void PlayerEffectCoordinator::OnEffectParametersChanged(const std::string& effectId, const Core::Property& parameters)
{
    if (!m_presenter || CropActive()) {
        return;
    }
    // A panel may still report for a tool that is no longer active; its values must not reach the
    // presenter of another one.
    if (effectId != m_presenter->GetId()) {
        LOG(WARNING) << "Presenter id not equal: " << effectId << " != " << m_presenter->GetId();
        return;
    }
    m_presenter->ApplyParameters(parameters);
    UpdateSelectionFrameGeometry();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::OnSelectionFrameSettingsChanged(
    const std::string& effectId, const SelectionFrameSettings& settings)
{
    if (!m_presenter || CropActive()) {
        return;
    }
    if (effectId != m_presenter->GetId()) {
        LOG(WARNING) << "Presenter id not equal: " << effectId << " != " << m_presenter->GetId();
        return;
    }
    m_presenter->ApplyFrameSettings(settings);
    UpdateSelectionFrameGeometry();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::OnFrameUpdated()
{
    // Redraws without telling the listener, unlike OnFrameChanged, which also reports the new
    // frame to the panel.
    if (!CropActive()) {
        UpdateOverlayImage();
    }
}

void PlayerEffectCoordinator::OnFrameChanged(const QRectF& frame)
{
    if (!m_presenter || CropActive()) {
        return;
    }
    UpdateOverlayImage();
    CropFrameSettings settings;
    // Only the frame is filled in; the other settings, if there are any, keep their defaults.
    settings.frame = frame;
    const auto found = m_listeners.find(m_presenter->GetId());
    if (found != m_listeners.end() && found->second) {
        found->second->OnSelectionFrameChanged(settings);
    }
}

void PlayerEffectCoordinator::OnCursorShapeChanged(Qt::CursorShape shape)
{
    // During crop, shapes reported through this handler are ignored, so they do not override the
    // cursor on the video window.
    if (!CropActive()) {
        SetCursor(shape);
    }
}

void PlayerEffectCoordinator::SetCursor(Qt::CursorShape shape)
{
    if (m_videoWindow) {
        m_videoWindow->setCursor(QCursor(shape));
    }
}

} // namespace Zelmar
