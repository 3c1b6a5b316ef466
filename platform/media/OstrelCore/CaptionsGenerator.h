#pragma once

#include "base/FilePath/ioPath.h"
#include "base/PropertyTree/Property.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>

#include <string>

namespace Zelmar {

// Renders a caption (text, font, fill and outline colours, transparency, place in the picture)
// into a transparent picture the size of its frame in the output, which a watermark mixer then
// lays over the video. The caption comes as the captions panel's property tree.
class CaptionsGenerator {
public:
    // Keys of the caption tree. Colours and the font are hexadecimal text of Qt's data stream
    // (version Qt 5.12); the frame is given as fractions of the picture.
    static const std::string KEY_TEXT;
    static const std::string KEY_FONT;
    static const std::string KEY_FILL_COLOR;
    static const std::string KEY_OUTLINE_COLOR;
    static const std::string KEY_TRANSPARENCY;
    static const std::string KEY_FRAME_X;
    static const std::string KEY_FRAME_Y;
    static const std::string KEY_FRAME_WIDTH;
    static const std::string KEY_FRAME_HEIGHT;

    // The longest caption, in characters, the captions panel takes: a caption is a few lines
    // over the picture, and thousands of characters in its frame would be too small to read.
    static constexpr int MaxTextLength = 200;
    // The smallest text, in pixels, a caption is drawn with in any picture; in a larger picture
    // the smallest is a share of its height (ReadablePixelSize).
    static constexpr int MinPixelSize = 12;
    static constexpr int PictureHeightPerReadablePixel = 40;

    // How the text lies in its frame: wrapped at word boundaries to the frame's width (its own
    // line breaks kept), at the largest size at which every line fits the frame, but never below
    // the readable size. Text that does not fit even then ends with the last line that does,
    // with an ellipsis, and `cut` says so.
    struct Layout {
        QFont font;
        QStringList lines;
        bool cut = false;
    };

    // The smallest size a caption's text is drawn at in a picture of the height.
    static int ReadablePixelSize(int pictureHeight);

    CaptionsGenerator();

    // Takes what the tree holds; a missing or unreadable entry keeps the value before.
    void Initialize(const Core::Property& tree);
    // The output picture the frame's fractions refer to.
    void SetResolution(int width, int height);
    // Writes the caption as a PNG of the frame's size in the resolution. An empty text makes a
    // fully transparent picture. False when nothing could be written (no resolution, a frame
    // outside the picture, an unwritable path).
    // `laidOut`, if given, gets the layout the picture was drawn with.
    bool GenerateImage(const ioPath& path, Layout* laidOut = nullptr) const;
    // The same picture, null under the same conditions.
    QImage Render(Layout* laidOut = nullptr) const;
    // The layout the picture is drawn with; no lines when there is no frame or no text.
    Layout LayOut() const;

    // What the tree holds, one by one, as the preview changes it.
    void SetText(const std::string& text) { m_text = text; }
    void SetFont(const QFont& font) { m_font = font; }
    void SetTextColor(const QColor& color) { m_textColor = color; }
    void SetOutlineColor(const QColor& color) { m_outlineColor = color; }
    void SetFrameRect(const QRectF& fraction) { m_frame = fraction; }

    const QFont& GetFont() const { return m_font; }
    const QColor& GetTextColor() const { return m_textColor; }
    const QColor& GetOutlineColor() const { return m_outlineColor; }
    const QRectF& GetFrameRect() const { return m_frame; }
    const std::string& GetText() const { return m_text; }
    int GetTransparency() const { return m_transparency; }

    static QString ToHex(const QColor& color);
    static QString ToHex(const QFont& font);

private:
    QFont m_font;
    QColor m_textColor;
    QColor m_outlineColor;
    QRectF m_frame;
    std::string m_text;
    int m_transparency = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace Zelmar
