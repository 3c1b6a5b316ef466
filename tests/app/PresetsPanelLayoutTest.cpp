#include "Presets/PresetItemDelegate.h"
#include "Presets/PresetsWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>

using Zelmar::PresetItemDelegate;
using Zelmar::PresetsWidget;

namespace {

struct SpreadCase {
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
    panel.show();
    panel.SetWindowState(Qt::WindowMaximized);
    panel.UpdateListsLayout();
    const int width = panel.GetListWidget(PresetsWidget::PopularTab)->width();
    EXPECT_EQ(panel.GetExtraWidth(), PresetsWidget::ExtraTileWidth(width, Qt::WindowMaximized));
    EXPECT_EQ(panel.GetListWidget(PresetsWidget::VideoTab)->gridSize().width(), 128 + panel.GetExtraWidth());
    panel.SetWindowState(Qt::WindowNoState);
    panel.UpdateListsLayout();
    EXPECT_EQ(panel.GetExtraWidth(), 0);
    EXPECT_EQ(panel.GetListWidget(PresetsWidget::VideoTab)->gridSize().width(), 128);
}

// Presets of one family begin alike; when only a line of the name fits, the tiles still differ.
TEST(TileNames, TilesOfOneFamilyStayApartWhenTheirNamesAreCut)
{
    PresetsWidget panel;
    panel.resize(1100, 200);
    panel.show();
    QListWidget* list = panel.GetListWidget(PresetsWidget::PopularTab);
    list->clear();
    QFont large = list->font();
    large.setPixelSize(30);
    list->setFont(large);
    for (const char* name : { "MP4 H.264 - Full HD 1080p", "MP4 H.264 - HD 720p" }) {
        list->addItem(new QListWidgetItem(QString::fromLatin1(name)));
    }
    list->show();
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    const QImage first = shot.copy(list->visualItemRect(list->item(0)));
    const QImage second = shot.copy(list->visualItemRect(list->item(1)));
    ASSERT_FALSE(first.isNull());
    EXPECT_NE(first, second);
}

TEST(TileNames, ACutNameKeepsTheFormatAndWhatSetsThePresetApart)
{
    const QFontMetrics metrics(QApplication::font());
    const QSize wide(1000, 100);
    EXPECT_EQ(PresetItemDelegate::ShownName(QStringLiteral("MP4 H.264 - Same as source"), metrics, wide),
        QStringLiteral("MP4 H.264 - Same as source"));
    const QSize tight(std::max(metrics.horizontalAdvance(QStringLiteral("AVI Same as source")), metrics.horizontalAdvance(QStringLiteral("MP4 Same as source"))) + 2, metrics.height() + 1);
    EXPECT_EQ(PresetItemDelegate::ShownName(QStringLiteral("MP4 H.264 - Same as source"), metrics, tight),
        QStringLiteral("MP4 Same as source"));
    EXPECT_EQ(PresetItemDelegate::ShownName(QStringLiteral("AVI Xvid - Same as source"), metrics, tight),
        QStringLiteral("AVI Same as source"));
    EXPECT_EQ(PresetItemDelegate::ShownName(QStringLiteral("YouTube 1080p"), metrics, tight),
        QStringLiteral("YouTube 1080p"));
}

} // namespace
