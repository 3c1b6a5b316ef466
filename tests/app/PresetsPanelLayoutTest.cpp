#include "Presets/PresetItemDelegate.h"
#include "Presets/PresetPicture.h"
#include "Presets/PresetsWidget.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <algorithm>

using Zelmar::PresetItemDelegate;
using Zelmar::PresetsWidget;

namespace {

struct SpreadCase {
    // Becomes the suffix of the test's name, so it has to be unique among the cases and hold only
    // characters that googletest accepts in a name.
    const char* name;
    int width;
    Qt::WindowStates state;
    int extra;
};

class TileSpreadTest : public testing::TestWithParam<SpreadCase> { };

TEST_P(TileSpreadTest, TilesShareTheSpareWidthOfAMaximisedWindow)
{
    EXPECT_EQ(PresetsWidget::ExtraTileWidth(GetParam().width, GetParam().state), GetParam().extra);
}

// At 1000 pixels, 7 tiles of 128 take 896, and the 104 left over give each tile 14 whole pixels.
// At 100 no tile fits, so there is nothing to divide by and the answer is 0. At 1024 exactly 8
// tiles fit and nothing is left to share.
INSTANTIATE_TEST_SUITE_P(Widths, TileSpreadTest,
    testing::Values(SpreadCase { "Maximised", 1000, Qt::WindowMaximized, 14 },
        SpreadCase { "NotMaximised", 1000, Qt::WindowNoState, 0 },
        SpreadCase { "FullScreenIsNotMaximised", 1000, Qt::WindowFullScreen, 0 },
        SpreadCase { "NoWholeTile", 100, Qt::WindowMaximized, 0 },
        SpreadCase { "NoSpareWidth", 1024, Qt::WindowMaximized, 0 }),
    [](const testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

TEST(TileSpread, AMaximisedPanelWidensItsTilesAndARestoredOneNarrowsThem)
{
    PresetsWidget panel;
    panel.resize(1100, 200);
    // A hidden widget's layout isn't applied, so the panel is shown before a list's width is read.
    panel.show();
    panel.SetWindowState(Qt::WindowMaximized);
    // The window state is set before this call, since the tiles' new width is expected only after
    // the layout is updated.
    panel.UpdateListsLayout();
    // The expected value comes from the list's own width, not from the 1100 pixels of the panel.
    // The width is taken from one tab and the grid is checked on another, so the tabs must agree
    // on the extra width.
    const int width = panel.GetListWidget(PresetsWidget::PopularTab)->width();
    EXPECT_EQ(panel.GetExtraWidth(), PresetsWidget::ExtraTileWidth(width, Qt::WindowMaximized));
    EXPECT_EQ(panel.GetListWidget(PresetsWidget::VideoTab)->gridSize().width(), 128 + panel.GetExtraWidth());
    panel.SetWindowState(Qt::WindowNoState);
    panel.UpdateListsLayout();
    EXPECT_EQ(panel.GetExtraWidth(), 0);
    EXPECT_EQ(panel.GetListWidget(PresetsWidget::VideoTab)->gridSize().width(), 128);
}

// One tile painted by the delegate into an image, on the dark palette the table is made for.
class TilePainting : public testing::Test {
protected:
    // A picture as the tiles have them: a drawing on a clear ground, the frame showing around it.
    static QIcon Picture(int side, const QColor& colour)
    {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.fillRect(QRect(8, 8, side - 16, side - 16), colour);
        // Painting has to end before the pixmap is copied into the icon. With a side of 112 the
        // drawing covers pixels 8 to 103, leaving a clear margin of 8 in which the tile's frame
        // and fill can be seen.
        painter.end();
        return QIcon(pixmap);
    }

    // Builds a fresh one-row model, paints that row and returns the picture. Red, green and blue
    // stand for the plain, pressed and disabled pictures.
    QImage Paint(QStyle::State state, bool currentGroup = false, int extra = 0)
    {
        QStandardItem* item = new QStandardItem(caption);
        item->setData(Picture(112, Qt::red), Qt::DecorationRole);
        item->setData(Picture(112, Qt::green), PresetsWidget::PressedIconRole);
        item->setData(Picture(112, Qt::blue), PresetsWidget::DisabledIconRole);
        item->setData(currentGroup, PresetsWidget::GroupMarkRole);
        // Clearing deletes the item of an earlier call, and the model takes ownership of the new
        // one when it is appended.
        model.clear();
        model.appendRow(item);
        delegate.SetItemSize(128, 155);
        delegate.SetExtraWidth(extra);
        QStyleOptionViewItem option;
        // The size hint depends on the item size and extra width, so both are given to the
        // delegate first. The image then has exactly the tile's size.
        option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, model.index(0, 0)));
        option.state = state;
        option.palette.setColor(QPalette::Base, QColor("#16171f"));
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(QColor("#16171f"));
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    }

    QString caption = QStringLiteral("MP4");
    QStandardItemModel model;
    PresetItemDelegate delegate;
};

struct TileStateCase {
    const char* name;
    QStyle::State state;
    bool currentGroup;
    QColor picture;
    QColor frame;
    // Either 1 or 2. It decides whether the second row from the top is expected to be frame or
    // fill.
    int frameWidth;
    QColor fill;
};

// The parameter comes in through WithParamInterface because TilePainting already derives from
// testing::Test. TestWithParam would bring in a second copy of that base.
class TileStateTest : public TilePainting, public testing::WithParamInterface<TileStateCase> { };

// Each state has its frame, and its picture: the pressed one when selected, the disabled one when
// disabled, the plain one otherwise.
TEST_P(TileStateTest, PaintsTheFrameAndPictureOfItsState)
{
    const TileStateCase& c = GetParam();
    const QImage tile = Paint(c.state, c.currentGroup);
    EXPECT_EQ(tile.size(), QSize(128, 155));
    EXPECT_EQ(QColor(tile.pixel(63, 75)), c.picture) << "the middle of the picture";
    // The frame's straight top edge runs along the picture's top, inside the rounded corners.
    EXPECT_EQ(QColor(tile.pixel(63, 20)), c.frame);
    EXPECT_EQ(QColor(tile.pixel(63, 21)), c.frameWidth == 2 ? c.frame : c.fill) << "a second row of frame, or the fill";
    // Row 24 is 4 rows into the picture, which starts at row 20. That is past the widest frame and
    // still inside the picture's clear margin of 8, so the fill shows through.
    EXPECT_EQ(QColor(tile.pixel(63, 24)), c.fill);
}

const QStyle::State Enabled = QStyle::State_Enabled;
// The same colour as the palette's base and the image's ground in Paint, so a state with this fill
// looks like the bare table.
const QColor Background("#16171f");

INSTANTIATE_TEST_SUITE_P(States, TileStateTest,
    testing::Values(TileStateCase { "Plain", Enabled, false, Qt::red, QColor("#303344"), 1, Background },
        TileStateCase {
            "MouseOver", Enabled | QStyle::State_MouseOver, false, Qt::red, QColor("#2A2D3C"), 1, QColor("#2A2D3C") },
        TileStateCase {
            "Selected", Enabled | QStyle::State_Selected, false, Qt::green, QColor("#94A6FF"), 2, QColor("#1D223D") },
        TileStateCase { "SelectedWinsOverMouseOver", Enabled | QStyle::State_Selected | QStyle::State_MouseOver, false,
            Qt::green, QColor("#94A6FF"), 2, QColor("#1D223D") },
        TileStateCase { "CurrentGroup", Enabled, true, Qt::green, QColor("#94A6FF"), 2, QColor("#1D223D") },
        TileStateCase { "Disabled", QStyle::State_None, false, Qt::blue, QColor("#303344"), 1, Background }),
    [](const testing::TestParamInfo<TileStateCase>& info) { return std::string(info.param.name); });

TEST_F(TilePainting, ExtraWidthWidensTheTileAndMovesThePicture)
{
    // The picture starts 7 pixels in on a plain tile, and the whole extra width goes before it: 7
    // + 10 = 17. Its drawing starts 8 further on, so column 25 is red and column 23 is not.
    const QImage tile = Paint(Enabled, false, 10);
    EXPECT_EQ(tile.width(), 138);
    EXPECT_EQ(QColor(tile.pixel(17 + 8, 75)), QColor(Qt::red)) << "the picture starts 17 pixels in";
    EXPECT_NE(QColor(tile.pixel(17 + 6, 75)), QColor(Qt::red));
}

TEST_F(TilePainting, APictureOfAnotherSizeIsReportedOnceAndStillFillsThePictureSquare)
{
    Zelmar::TestSupport::LogCapture log;
    QStandardItem* item = new QStandardItem(QStringLiteral("Small picture"));
    item->setData(Picture(100, Qt::red), Qt::DecorationRole);
    model.appendRow(item);
    delegate.SetItemSize(128, 155);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 128, 155);
    option.state = Enabled;
    QImage image(128, 155, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    // The second paint of the same row must not add a message, so the count below stays at 1.
    delegate.paint(&painter, option, model.index(0, 0));
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Preset Small picture icon has wrong size (100 x 100)!"), 1);
    // Scaled into 112 x 112: the drawing's edge, 8 of 100 pixels in, lands 9 of 112 in.
    EXPECT_EQ(QColor(image.pixel(7 + 10, 20 + 10)), QColor(Qt::red));
    // This point tells scaling from mere placing. Unscaled, the drawing would end 92 pixels in,
    // while scaled by 1.12 it reaches about 103, so 101 is still red.
    EXPECT_EQ(QColor(image.pixel(7 + 101, 20 + 101)), QColor(Qt::red));
}

// The caption is one line of 11 pixels, cut on the right to the picture's width.
TEST(TileCaptions, LongCaptionsAreCutToThePicturesWidth)
{
    const QFontMetrics metrics(PresetItemDelegate::CaptionFont());
    EXPECT_EQ(PresetItemDelegate::CaptionFont().pixelSize(), 11);
    EXPECT_EQ(PresetItemDelegate::ElidedCaption(QStringLiteral("MP3")), QStringLiteral("MP3"));
    for (const QString& caption : { QStringLiteral("M4A and Apple Lossless"),
             QStringLiteral("MP4 H.264 - Full HD 1080p"), QStringLiteral("Анимированный GIF - 640x480") }) {
        const QString shown = PresetItemDelegate::ElidedCaption(caption);
        EXPECT_LE(metrics.horizontalAdvance(shown), 112) << shown.toStdString();
        EXPECT_TRUE(shown == caption || shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Dropping the last character removes the ellipsis, and what remains has to be a prefix of
        // the caption. For a caption that was not cut this drops a real character, and the check
        // still holds.
        EXPECT_TRUE(caption.startsWith(shown.left(shown.size() - 1))) << "cut at the end only";
        EXPECT_GE(shown.size(), 12) << "most of the caption stays: " << shown.toStdString();
    }
}

// Tiles without pictures of their own get drawn ones of the tile's size, so none is reported.
TEST(TilePictures, TheDrawnPicturesAreOfTheTilesSizeAndNameTheFormat)
{
    const QIcon picture = Zelmar::PresetPicture::Make(QStringLiteral("audio-x-generic"), QStringLiteral("MP3"));
    EXPECT_EQ(picture.availableSizes(), QList<QSize> { QSize(112, 112) });
    EXPECT_EQ(picture.pixmap(112, 112).size(), QSize(112, 112));
    // An icon keeps its picture's proportions when scaling down, so a square picture asked for at
    // 69 x 64 is limited by the height and comes out 64 x 64.
    EXPECT_EQ(picture.pixmap(69, 64).size(), QSize(64, 64));
    EXPECT_EQ(Zelmar::PresetPicture::GroupIconName(QStringLiteral("device_apple")), QStringLiteral("phone"));
    EXPECT_EQ(
        Zelmar::PresetPicture::GroupIconName(QStringLiteral("format_ogg_opus")), QStringLiteral("audio-x-generic"));
    EXPECT_EQ(
        Zelmar::PresetPicture::GroupIconName(QStringLiteral("format_image_png")), QStringLiteral("image-x-generic"));
    // Ogg names need telling apart: format_ogg_opus above is audio and format_ogv is video, though
    // both begin with format_og.
    EXPECT_EQ(Zelmar::PresetPicture::GroupIconName(QStringLiteral("format_ogv")), QStringLiteral("video-x-generic"));
}

} // namespace
