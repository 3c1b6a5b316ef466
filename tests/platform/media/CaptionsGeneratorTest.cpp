/*
 * Checks that a caption described by a property tree is read, laid out and drawn as expected. A
 * test hands a generator a tree, usually one from CaptionTree, sets the picture's resolution and
 * then calls LayOut, Render or GenerateImage. Frames are fractions of the picture, so the pixel
 * size of a result follows from the frame and the resolution together. Pictures are judged by
 * counting pixels rather than against stored images, which leaves room for small differences in
 * how glyphs are drawn.
 */
#include "media/OstrelCore/CaptionsGenerator.h"

#include "base/PropertyTree/Property.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

// Font and colours go in as the hex strings made by the generator's own ToHex, so reading them
// back tests both directions at once. The font and the transparency of 40 are the same for every
// caller; frame is in fractions of the picture, not pixels.
Core::Property CaptionTree(const std::string& text, const QColor& fill, const QColor& outline, const QRectF& frame)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(20);
    font.setItalic(true);
    Core::Property tree("$$GUI_EFFECT_CAPTIONS$$");
    tree.AddChild(CaptionsGenerator::KEY_TEXT, text);
    tree.AddChild(CaptionsGenerator::KEY_FONT, CaptionsGenerator::ToHex(font).toStdString());
    tree.AddChild(CaptionsGenerator::KEY_FILL_COLOR, CaptionsGenerator::ToHex(fill).toStdString());
    tree.AddChild(CaptionsGenerator::KEY_OUTLINE_COLOR, CaptionsGenerator::ToHex(outline).toStdString());
    tree.AddChild(CaptionsGenerator::KEY_TRANSPARENCY, 40);
    tree.AddChild(CaptionsGenerator::KEY_FRAME_X, frame.x());
    tree.AddChild(CaptionsGenerator::KEY_FRAME_Y, frame.y());
    tree.AddChild(CaptionsGenerator::KEY_FRAME_WIDTH, frame.width());
    tree.AddChild(CaptionsGenerator::KEY_FRAME_HEIGHT, frame.height());
    return tree;
}

struct PixelCount {
    int transparent = 0;
    int fill = 0;
    int outline = 0;
};

// Groups pixels by exact match. Pixels blended along a glyph's edge match no group and are left
// out, so the three counts need not add up to the picture's area, and stroke counts are only good
// for lower bounds.
PixelCount Count(const QImage& image, const QColor& fill, const QColor& outline)
{
    PixelCount count;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        for (int x = 0; x < rgba.width(); ++x) {
            const QColor pixel = rgba.pixelColor(x, y);
            // The rgb() values compared below ignore the alpha of fill and outline: a colour given
            // with alpha 215 still matches a pixel drawn with alpha 255.
            if (pixel.alpha() == 0) {
                ++count.transparent;
            } else if (pixel.alpha() == 255 && pixel.rgb() == fill.rgb()) {
                ++count.fill;
            } else if (pixel.alpha() == 255 && pixel.rgb() == outline.rgb()) {
                ++count.outline;
            }
        }
    }
    return count;
}

TEST(CaptionsGeneratorTest, TakesTheCaptionTreeAndRendersItTheSizeOfItsFrame)
{
    // An alpha below 255 in both colours shows that the getters give it back while the strokes are
    // still drawn opaque.
    const QColor fill(250, 200, 10, 215);
    const QColor outline(10, 20, 200, 215);
    CaptionsGenerator generator;
    generator.Initialize(CaptionTree("Hello, world\nsecond line", fill, outline, QRectF(0.1, 0.6, 0.8, 0.3)));
    EXPECT_EQ(generator.GetText(), "Hello, world\nsecond line");
    EXPECT_EQ(generator.GetFont().family(), "DejaVu Serif");
    EXPECT_TRUE(generator.GetFont().italic());
    EXPECT_EQ(generator.GetTextColor(), fill);
    EXPECT_EQ(generator.GetOutlineColor(), outline);
    EXPECT_EQ(generator.GetTransparency(), 40);
    EXPECT_EQ(generator.GetFrameRect(), QRectF(0.1, 0.6, 0.8, 0.3));

    generator.SetResolution(640, 360);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("12.png"));
    ASSERT_TRUE(generator.GenerateImage(ioPath(path.toStdString())));
    const QImage written(path);
    // The frame's share of the picture: 640 * 0.8 = 512 and 360 * 0.3 = 108. A wrong size ends the
    // test here, as the counts below rest on it.
    ASSERT_EQ(written.size(), QSize(512, 108));
    // Opaque strokes of both colours, a transparent background; the mixer applies the
    // transparency once for the whole caption.
    const PixelCount count = Count(written, fill, outline);
    EXPECT_GT(count.fill, 300);
    EXPECT_GT(count.outline, 300);
    // More than 512 * 108 / 3 = 18432 pixels have to stay background.
    EXPECT_GT(count.transparent, written.width() * written.height() / 3);
    EXPECT_EQ(written.pixelColor(0, 0).alpha(), 0);
}

TEST(CaptionsGeneratorTest, EmptyTextGivesAFullyTransparentPicture)
{
    CaptionsGenerator generator;
    generator.SetResolution(320, 240);
    const QImage image = generator.Render();
    ASSERT_FALSE(image.isNull());
    // Nothing was initialized, so the default frame applies: 0.8 of 320 is 256 and 0.15 of 240 is
    // 36.
    EXPECT_EQ(image.size(), QSize(256, 36));
    EXPECT_EQ(Count(image, Qt::white, Qt::black).transparent, image.width() * image.height());
}

// Rows of the picture holding any of the caption's strokes.
int InkedRows(const QImage& image)
{
    int rows = 0;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        for (int x = 0; x < rgba.width(); ++x) {
            if (rgba.pixelColor(x, y).alpha() > 0) {
                ++rows;
                // One inked pixel settles the row; going on would count the same row again.
                break;
            }
        }
    }
    return rows;
}

// However long the text, it is never drawn below a readable size: what does not fit is cut at
// the frame's edges.
TEST(CaptionsGeneratorTest, LongTextIsDrawnNoSmallerThanReadable)
{
    CaptionsGenerator generator;
    // A single word with no place to break, in a frame of 1536 by 162 pixels. Shrinking it until
    // all 10000 letters fit would leave it about a pixel high.
    generator.Initialize(CaptionTree(std::string(10000, 'W'), Qt::white, Qt::black, QRectF(0.1, 0.75, 0.8, 0.15)));
    generator.SetResolution(1920, 1080);
    const QImage image = generator.Render();
    ASSERT_FALSE(image.isNull());
    // Half the size is asked for because the pixel size is the font's, and the letters themselves
    // are lower than that.
    EXPECT_GE(InkedRows(image), CaptionsGenerator::MinPixelSize / 2) << "the text is drawn about a pixel high";
}

// Whether any stroke of the caption touches the picture's left or right column: text running
// past the frame's edges.
bool InkAtTheSides(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        if (rgba.pixelColor(0, y).alpha() > 0 || rgba.pixelColor(rgba.width() - 1, y).alpha() > 0) {
            return true;
        }
    }
    return false;
}

// A paste of 200 characters of words, as a long caption is.
std::string Words(int characters)
{
    const std::string words = "The quick brown fox jumps over the lazy dog near the river bank. ";
    std::string text;
    // Whole sentences are added until there are enough characters, then the rest is cut off. The
    // sentence has 65 characters, so 200 takes four of them, 260, and the text may end inside a
    // word.
    while (int(text.size()) < characters) {
        text += words;
    }
    return text.substr(0, size_t(characters));
}

// The number of lines is a range because where words wrap depends on the font the machine draws
// with; the two ends are equal where the count is certain, as with explicit line breaks.
struct LayoutCase {
    const char* name;
    std::string text;
    QRectF frame;
    QSize picture;
    int lines; // at least this many
    int maxLines; // and at most this many
    bool cut;
};

// googletest finds this by argument-dependent lookup, so a failing case is shown by its name
// instead of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class CaptionsLayoutTest : public ::testing::TestWithParam<LayoutCase> { };

// A long caption lies on lines that fit its frame at a readable size, never cut off at its sides;
// one that does not fit even so ends with the last line that does, and says it was cut.
TEST_P(CaptionsLayoutTest, LaysTheTextOnLinesThatFitAtAReadableSize)
{
    const LayoutCase& c = GetParam();
    CaptionsGenerator generator;
    generator.Initialize(CaptionTree(c.text, Qt::white, Qt::black, c.frame));
    // The layout depends on the resolution as well as on the tree, so both are set before LayOut.
    generator.SetResolution(c.picture.width(), c.picture.height());
    const CaptionsGenerator::Layout layout = generator.LayOut();
    EXPECT_GE(layout.font.pixelSize(), CaptionsGenerator::ReadablePixelSize(c.picture.height()));
    EXPECT_GE(layout.lines.size(), c.lines);
    EXPECT_LE(layout.lines.size(), c.maxLines);
    EXPECT_EQ(layout.cut, c.cut);
    // U+2026 is the ellipsis, put at the end of the last line that is kept.
    if (c.cut) {
        EXPECT_TRUE(layout.lines.back().endsWith(QChar(0x2026))) << layout.lines.back().toStdString();
    }
    const QImage image = generator.Render();
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(InkAtTheSides(image));
    EXPECT_GE(InkedRows(image), layout.font.pixelSize() / 2);
}

const QRectF DefaultFrame(0.1, 0.75, 0.8, 0.15);

// The frames in pixels explain the line counts: the small frame is 384 by 54, room for one
// readable line, while the tall one is 288 by 156 and holds the whole of a text that is cut in the
// default 256 by 36. The function at the end names the tests, so case names must be unique and
// made of characters valid in an identifier.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionsLayoutTest,
    ::testing::Values(LayoutCase { "LongCaptionInFullHd", Words(200), DefaultFrame, QSize(1920, 1080), 2, 6, false },
        // The smallest readable text in a small picture: the frame holds two lines of it.
        LayoutCase { "LongCaptionInASmallPicture", Words(200), DefaultFrame, QSize(320, 240), 2, 2, true },
        LayoutCase { "LongCaptionInATallFrameOfASmallPicture", Words(200), QRectF(0.05, 0.3, 0.9, 0.65),
            QSize(320, 240), 5, 12, false },
        LayoutCase { "ShortCaptionFillsItsFrame", "Hello", DefaultFrame, QSize(1920, 1080), 1, 1, false },
        LayoutCase { "OwnLineBreaksAreKept", "One\nTwo\nThree", DefaultFrame, QSize(1920, 1080), 3, 3, false },
        LayoutCase {
            "LongCaptionInASmallFrame", Words(200), QRectF(0.4, 0.9, 0.2, 0.05), QSize(1920, 1080), 1, 1, true },
        LayoutCase { "OneLongWordIsBrokenToFit", std::string(60, 'W'), DefaultFrame, QSize(1920, 1080), 2, 4, false }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(CaptionsGeneratorTest, UnusableInputKeepsDefaultsAndWritesNothing)
{
    CaptionsGenerator generator;
    // An untouched generator serves as the reference, so the test need not repeat the default
    // values.
    const CaptionsGenerator defaults;
    Core::Property tree("$$GUI_EFFECT_CAPTIONS$$");
    tree.AddChild(CaptionsGenerator::KEY_FONT, std::string("not hex at all"));
    // Valid hex, but not a stored colour: decoding the digits is not enough for the value to be
    // taken.
    tree.AddChild(CaptionsGenerator::KEY_FILL_COLOR, std::string("00"));
    tree.AddChild(CaptionsGenerator::KEY_FRAME_WIDTH, std::string("wide"));
    generator.Initialize(tree);
    EXPECT_EQ(generator.GetFont(), defaults.GetFont());
    EXPECT_EQ(generator.GetTextColor(), defaults.GetTextColor());
    EXPECT_EQ(generator.GetFrameRect(), defaults.GetFrameRect());

    QTemporaryDir folder;
    // No resolution yet.
    EXPECT_FALSE(generator.GenerateImage(ioPath(folder.filePath(QStringLiteral("a.png")).toStdString())));
    generator.SetResolution(320, 240);
    // The folder "missing" does not exist, so the file cannot be written, and the call has to
    // report that with false.
    EXPECT_FALSE(generator.GenerateImage(ioPath(folder.filePath(QStringLiteral("missing/a.png")).toStdString())));
    // A frame of absurd size is refused rather than allocated.
    Core::Property huge("$$GUI_EFFECT_CAPTIONS$$");
    // At the resolution of 320 set above, this width comes to 320 million pixels.
    huge.AddChild(CaptionsGenerator::KEY_FRAME_WIDTH, 1.0e6);
    generator.Initialize(huge);
    EXPECT_TRUE(generator.Render().isNull());
}

} // namespace
