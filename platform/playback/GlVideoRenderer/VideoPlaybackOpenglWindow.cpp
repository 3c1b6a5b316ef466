/*
 * Draws one snapshot of the renderer per paint: new frames and overlays are uploaded to textures,
 * then each is drawn as a quad that fills the current viewport. Serial numbers decide what has to
 * be uploaded again, so a repaint after a resize reuses the textures. Everything hangs on
 * m_program: initializeGL sets it only after compiling and linking succeeded, and while it is
 * empty paintGL hands the same snapshot to the QPainter fallback. The GL calls need this window's
 * context to be current.
 */
#include "playback/GlVideoRenderer/VideoPlaybackOpenglWindow.h"

#include <QPainter>

#include <glog/logging.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstring>
#include <vector>

namespace Zelmar {
namespace Player {

namespace {

// Positions are already in clip space, so the viewport alone decides where a quad lands.
const char* const VertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
varying vec2 coord;
void main()
{
    coord = texCoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// mode 0: three planes of YUV; mode 1: one RGBA texture in the first sampler.
const char* const FragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 coord;
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
uniform int mode;
uniform mat3 yuvToRgb;
uniform vec3 offset;
void main()
{
    if (mode == 0) {
        vec3 yuv = vec3(texture2D(planeY, coord).r, texture2D(planeU, coord).r, texture2D(planeV, coord).r);
        gl_FragColor = vec4(clamp(yuvToRgb * (yuv + offset), 0.0, 1.0), 1.0);
    } else {
        gl_FragColor = texture2D(planeY, coord);
    }
}
)";

// Columns for Y, U and V (GLSL matrices are column-major).
void SetMatrix(float* matrix, float* offset, bool bt709, bool fullRange)
{
    // Limited range stretches 16..235 to the full scale: for Y 235 the offset leaves 219/255,
    // about 0.859, and times 1.164 that is 1.0.
    const float y = fullRange ? 1.0f : 1.164f;
    float vr, ug, vg, ub;
    if (bt709) {
        vr = fullRange ? 1.5748f : 1.793f;
        ug = fullRange ? -0.1873f : -0.213f;
        vg = fullRange ? -0.4681f : -0.533f;
        ub = fullRange ? 1.8556f : 2.112f;
    } else {
        vr = fullRange ? 1.402f : 1.596f;
        ug = fullRange ? -0.344f : -0.392f;
        vg = fullRange ? -0.714f : -0.813f;
        ub = fullRange ? 1.772f : 2.017f;
    }
    // Read by rows of the result: R = y*Y + vr*V, G = y*Y + ug*U + vg*V, B = y*Y + ub*U.
    const float values[9] = { y, y, y, 0.0f, ug, ub, vr, vg, 0.0f };
    std::memcpy(matrix, values, sizeof(values));
    offset[0] = fullRange ? 0.0f : -16.0f / 255.0f;
    // U and V are stored around the middle of their range; the shift makes a colourless pixel come
    // out as zero chroma.
    offset[1] = -0.5f;
    offset[2] = -0.5f;
}

} // namespace

VideoPlaybackOpenglWindow::VideoPlaybackOpenglWindow(QWidget*, PlayerRendererPtr renderer)
    : VideoPlaybackWindowBase(*this, std::move(renderer))
{
    SetMatrix(m_matrix, m_offset, false, false);
}

VideoPlaybackOpenglWindow::~VideoPlaybackOpenglWindow()
{
    // There is no context if the window was never initialised, and then there is nothing to
    // delete. Otherwise it must be current while the textures and the program go.
    if (context()) {
        makeCurrent();
        DeleteTextures();
        m_program.reset();
        doneCurrent();
    }
}

void VideoPlaybackOpenglWindow::initializeGL()
{
    // Resolves the GL entry points; no gl call of this class may come before it.
    initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader)) {
        LOG(ERROR) << "The video shaders do not compile, drawing without them: " << program->log().toStdString();
        return;
    }
    // Locations bound after linking would have no effect until the next link, and DrawQuad relies
    // on 0 and 1.
    program->bindAttributeLocation("position", 0);
    program->bindAttributeLocation("texCoord", 1);
    if (!program->link()) {
        LOG(ERROR) << "The video shaders do not link, drawing without them: " << program->log().toStdString();
        return;
    }
    m_program = std::move(program);
    glGenTextures(3, m_planes);
    glGenTextures(1, &m_overlayTexture);
    // No mipmaps are uploaded, so the default minifying filter would leave the textures
    // incomplete. Clamping is also what ES 2 demands for sizes that are not powers of two.
    for (unsigned texture : { m_planes[0], m_planes[1], m_planes[2], m_overlayTexture }) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void VideoPlaybackOpenglWindow::DeleteTextures()
{
    // The textures are created only after m_program is set, so it tells whether they exist.
    if (m_program) {
        glDeleteTextures(3, m_planes);
        glDeleteTextures(1, &m_overlayTexture);
    }
}

void VideoPlaybackOpenglWindow::Upload(const PlayerRenderer::Picture& picture)
{
    if (picture.frameSerial == m_frameSerial) {
        return;
    }
    m_frameSerial = picture.frameSerial;
    // Stays invalid until an upload has gone through, so an empty frame or a failed conversion
    // leaves just the background instead of the old picture.
    m_frameSize = QSize();
    const AVFrame* frame = picture.frame ? picture.frame->GetAVFrame() : nullptr;
    if (!frame) {
        return;
    }
    // Rows are handed over without padding; the default alignment of 4 would skew pictures whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int format = frame->format;
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        // An untagged picture is judged by its height: 1280x720 is taken as BT.709, 720x576 as
        // BT.601.
        SetMatrix(m_matrix, m_offset,
            frame->colorspace == AVCOL_SPC_BT709
                || (frame->colorspace == AVCOL_SPC_UNSPECIFIED && frame->height >= 720),
            format == AV_PIX_FMT_YUVJ420P || frame->color_range == AVCOL_RANGE_JPEG);
        std::vector<unsigned char> tight;
        for (int plane = 0; plane < 3; ++plane) {
            // Chroma planes have half the size, rounded up: a luma width of 855 gives 428.
            const int width = plane == 0 ? frame->width : (frame->width + 1) / 2;
            const int height = plane == 0 ? frame->height : (frame->height + 1) / 2;
            const unsigned char* data = frame->data[plane];
            // ES 2 has no row length to unpack with: padded rows are packed here.
            if (frame->linesize[plane] != width) {
                // With width 720 and a line size of 768, row 1 is copied from byte 768 to byte
                // 720. The buffer lives outside the loop so that the planes share its memory.
                tight.resize(size_t(width) * height);
                for (int row = 0; row < height; ++row) {
                    std::memcpy(tight.data() + size_t(row) * width, data + size_t(row) * frame->linesize[plane], width);
                }
                data = tight.data();
            }
            glBindTexture(GL_TEXTURE_2D, m_planes[plane]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, data);
        }
        m_planesAreRgba = false;
    } else {
        // Any other pixel format goes through QImage and lands in the first plane's texture, which
        // the shader's mode 1 reads.
        const QImage image = picture.frame->ToImage().convertToFormat(QImage::Format_RGBA8888);
        if (image.isNull()) {
            return;
        }
        const QImage tightImage = image.bytesPerLine() == image.width() * 4 ? image : image.copy();
        glBindTexture(GL_TEXTURE_2D, m_planes[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
            tightImage.constBits());
        m_planesAreRgba = true;
    }
    m_frameSize = QSize(frame->width, frame->height);
}

// A null image uploads nothing and only clears m_hasOverlay; the old texture stays but is no
// longer drawn. The bytes must be RGBA, as PlayerRenderer stores them.
void VideoPlaybackOpenglWindow::UploadOverlay(const QImage& image)
{
    m_hasOverlay = !image.isNull();
    if (!m_hasOverlay) {
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    QImage tight = image;
    if (tight.bytesPerLine() != tight.width() * 4) {
        tight = tight.copy();
    }
    glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
    glTexImage2D(
        GL_TEXTURE_2D, 0, GL_RGBA, tight.width(), tight.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tight.constBits());
}

// Needs m_program bound and the viewport set by the caller. The vertices form a strip of two
// triangles and are read from these static arrays, without a vertex buffer.
void VideoPlaybackOpenglWindow::DrawQuad(int mode)
{
    static const GLfloat positions[] = { -1, -1, 1, -1, -1, 1, 1, 1 };
    // Row 0 of a picture is its top.
    static const GLfloat coords[] = { 0, 1, 1, 1, 0, 0, 1, 0 };
    m_program->setUniformValue("mode", mode);
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeArray(0, GL_FLOAT, positions, 2);
    m_program->setAttributeArray(1, GL_FLOAT, coords, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(0);
    m_program->disableAttributeArray(1);
}

void VideoPlaybackOpenglWindow::paintGL()
{
    // One snapshot serves the whole paint, so the frame, its pixel shape and the overlay belong
    // together even if the engine delivers more meanwhile.
    const PlayerRenderer::Picture picture = m_renderer->Take();
    emit imageDrawBegin();
    QRect rect;
    if (!m_program) {
        QPainter painter(this);
        rect = m_fallback.Paint(painter, picture, size(), m_background, m_mode);
    } else {
        const qreal ratio = devicePixelRatio();
        // OpenGL counts physical pixels while size() is logical, hence the ratio here and in the
        // picture's rectangle.
        const QSize pixels = size() * ratio;
        glViewport(0, 0, pixels.width(), pixels.height());
        glClearColor(m_background.redF(), m_background.greenF(), m_background.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Must come before the uniforms and the size test: it sets the matrix, the offset and
        // m_frameSize for this frame.
        Upload(picture);
        m_program->bind();
        m_program->setUniformValue("planeY", 0);
        m_program->setUniformValue("planeU", 1);
        m_program->setUniformValue("planeV", 2);
        glUniformMatrix3fv(m_program->uniformLocation("yuvToRgb"), 1, GL_FALSE, m_matrix);
        m_program->setUniformValue("offset", m_offset[0], m_offset[1], m_offset[2]);
        if (m_frameSize.isValid()) {
            rect = PlayerRenderer::PictureRect(m_frameSize, picture.pixelAspect, size(), m_mode);
            const QRect device(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
                qRound(rect.height() * ratio));
            // OpenGL measures y from the bottom. A 16:9 picture in an 800x600 window at ratio 1.5
            // lies at y 75, height 450, so 113 and 675 in device pixels; the viewport starts at
            // 900 - 113 - 675 = 112.
            glViewport(device.x(), pixels.height() - device.y() - device.height(), device.width(), device.height());
            // Units 0 to 2 match the sampler uniforms set above. For RGBA only the first is
            // sampled.
            for (int plane = 0; plane < 3; ++plane) {
                glActiveTexture(GL_TEXTURE0 + plane);
                glBindTexture(GL_TEXTURE_2D, m_planes[plane]);
            }
            DrawQuad(m_planesAreRgba ? 1 : 0);
        }
        if (picture.overlaySerial != m_overlaySerial) {
            m_overlaySerial = picture.overlaySerial;
            // The loop above leaves unit 2 active. The picture is already drawn, so changing unit
            // 0 no longer affects it.
            glActiveTexture(GL_TEXTURE0);
            UploadOverlay(picture.overlay);
        }
        if (m_hasOverlay) {
            // The overlay covers the bars as well, so the viewport goes back to the whole window.
            glViewport(0, 0, pixels.width(), pixels.height());
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
            glEnable(GL_BLEND);
            // The overlay's colours are not premultiplied by alpha, so the blend does it.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            DrawQuad(1);
            glDisable(GL_BLEND);
        }
        glActiveTexture(GL_TEXTURE0);
        m_program->release();
    }
    // An empty rectangle counts as a place too: listeners hear when the picture vanishes.
    if (PlacePicture(rect)) {
        emit imageSizeChange(rect);
    }
    emit frameDrawn();
}

} // namespace Player
} // namespace Zelmar
