#pragma once

#include "playback/GlVideoRenderer/VideoPicturePainter.h"
#include "playback/GlVideoRenderer/VideoPlaybackWindowBase.h"

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWindow>

#include <memory>

class QWidget;

namespace Zelmar {
namespace Player {

// The preview's video window. Pictures go up as three planes of YUV 4:2:0 (other formats as RGBA)
// and a shader turns them into RGB; the picture keeps its shape inside bars of the background
// colour, and the overlay is blended on top. Should the shaders not build, it draws with QPainter.
class VideoPlaybackOpenglWindow : public QOpenGLWindow, public VideoPlaybackWindowBase, protected QOpenGLFunctions {
    Q_OBJECT
public:
    // parent: the widget the window goes into (through QWidget::createWindowContainer, which
    // takes it over); renderer: empty for a new one.
    VideoPlaybackOpenglWindow(QWidget* parent, PlayerRendererPtr renderer);
    ~VideoPlaybackOpenglWindow() override;

    // False once the shaders failed: the window then paints with QPainter.
    bool IsUsingShaders() const { return m_program != nullptr; }

signals:
    void imageDrawBegin();
    void imageSizeChange(QRect rect);
    void frameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void Upload(const PlayerRenderer::Picture& picture);
    void UploadOverlay(const QImage& image);
    void DrawQuad(int mode);
    void DeleteTextures();

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    unsigned m_planes[3] = { 0, 0, 0 };
    unsigned m_overlayTexture = 0;
    bool m_planesAreRgba = false;
    QSize m_frameSize;
    std::uint64_t m_frameSerial = ~std::uint64_t(0);
    std::uint64_t m_overlaySerial = ~std::uint64_t(0);
    bool m_hasOverlay = false;
    // BT.601 or BT.709, limited or full range.
    float m_matrix[9] = {};
    float m_offset[3] = {};
    VideoPicturePainter m_fallback;
};

} // namespace Player
} // namespace Zelmar
