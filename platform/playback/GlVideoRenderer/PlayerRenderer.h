#pragma once

#include "playback/GlVideoRenderer/ViewResizeMode.h"
#include "playback/PlaybackEngine/IVideoRenderer.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <mutex>

namespace Zelmar {
namespace Player {

// The video window's renderer: it keeps the picture the engine shows last and the overlay, and
// tells its window to draw again. The engine calls it on its own thread, the window reads it on
// the GUI thread. Create it through Create (it is reference-counted).
class PlayerRenderer : public IVideoRenderer {
public:
    struct Picture {
        Proc::ViewFramePtr frame;
        double pixelAspect = 1.0;
        QImage overlay;
        // Grows with every change of the frame or of the overlay.
        std::uint64_t frameSerial = 0;
        std::uint64_t overlaySerial = 0;
    };

    static boost::intrusive_ptr<PlayerRenderer> Create();

    void RenderFrame(const Proc::ViewFramePtr& frame) override;
    void RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer) override;
    void SetFrameFormat(int width, int height, double pixelAspect) override;

    // The overlay straight from a picture; a null image removes it.
    void SetOverlayImage(const QImage& image);

    Picture Take() const;
    // Called on the engine's thread after every change; empty to stop.
    void SetChangedHandler(std::function<void()> handler);

    // Where a picture of this size and pixel shape goes in an area.
    static QRect PictureRect(QSize stored, double pixelAspect, QSize area, ViewResizeMode mode);

protected:
    PlayerRenderer() = default;
    ~PlayerRenderer() override = default;

private:
    void Changed();

    mutable std::mutex m_mutex;
    Picture m_picture;
    std::mutex m_handlerMutex;
    std::function<void()> m_changed;
};

using PlayerRendererPtr = boost::intrusive_ptr<PlayerRenderer>;

} // namespace Player
} // namespace Zelmar
