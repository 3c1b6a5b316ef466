#include "Features/Crop/Adapters/PlayerController.h"

#include "media/MediaData/ViewFrame.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace Zelmar::Ostrel::Adapters {

PlayerController& PlayerController::Instance()
{
    static PlayerController instance;
    return instance;
}

void PlayerController::RegisterEventHandler(UseCases::IPlayerControllerObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void PlayerController::UnregisterEventHandler(UseCases::IPlayerControllerObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void PlayerController::ShowOverlayImage(const QImage& image)
{
    m_image = image;
    if (m_renderer) {
        m_renderer->RenderLayer(image.isNull() ? nullptr : OverlayFrame(image), Player::IVideoRenderer::OVERLAY_LAYER);
    }
}

void PlayerController::SetVideoRenderer(const Player::IVideoRendererPtr& renderer)
{
    if (m_renderer == renderer) {
        return;
    }
    m_renderer = renderer;
    // The tool may have drawn its frame before the player it is opened in was chosen.
    ShowOverlayImageAgain();
}

void PlayerController::ReleaseVideoRenderer(const Player::IVideoRendererPtr& renderer)
{
    if (m_renderer == renderer) {
        m_renderer = nullptr;
        m_image = QImage();
    }
}

void PlayerController::ShowOverlayImageAgain()
{
    if (!m_image.isNull()) {
        ShowOverlayImage(m_image);
    }
}

// The overlay as the renderer takes it: straight (not premultiplied) RGBA in a frame that owns
// its pixels, so the picture outlives the image it was rendered into and its soft edges are
// blended once, not twice.
Proc::ViewFramePtr PlayerController::OverlayFrame(const QImage& rendered)
{
    const QImage straight = rendered.convertToFormat(QImage::Format_RGBA8888);
    if (straight.isNull()) {
        return nullptr;
    }
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        return nullptr;
    }
    frame->format = AV_PIX_FMT_RGBA;
    frame->width = straight.width();
    frame->height = straight.height();
    Proc::ViewFramePtr view;
    if (av_frame_get_buffer(frame, 0) == 0) {
        for (int y = 0; y < straight.height(); ++y) {
            std::memcpy(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0], straight.constScanLine(y),
                std::size_t(straight.width()) * 4);
        }
        view = Proc::ViewFrame::Create(*frame, 0, 0);
    }
    av_frame_free(&frame);
    return view;
}

} // namespace Zelmar::Ostrel::Adapters
