/*
 * Drives the area with synthetic mouse and key events and counts its Clicked signals through a
 * spy, then reads back the caption and the accessibility texts. The spy's count is cumulative, so
 * an unchanged number after an event means that event was no click.
 */
#include "components/Gui/DragAndDropArea.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using Zelmar::Ostrel::Gui::Details::DragAndDropArea;

TEST(DragAndDropArea, ALeftClickInsideIsAClickAndAReleaseOutsideIsNot)
{
    DragAndDropArea area;
    area.resize(400, 300);
    area.show();
    QSignalSpy clicked(&area, &DragAndDropArea::Clicked);
    QTest::mouseClick(&area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&area, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(clicked.count(), 1);
    // The area is 400 wide: the press at x 200 lands inside and the release at x 500 outside, so
    // the count stays at 1.
    QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, QPoint(500, 150));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DragAndDropArea, SpaceOrEnterClicksItFromTheKeyboard)
{
    DragAndDropArea area;
    area.show();
    QSignalSpy clicked(&area, &DragAndDropArea::Clicked);
    QTest::keyClick(&area, Qt::Key_Space);
    QTest::keyClick(&area, Qt::Key_Return);
    QTest::keyClick(&area, Qt::Key_A);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(DragAndDropArea, TheCaptionIsShownAndTellsScreenReadersWhatTheAreaIs)
{
    DragAndDropArea area;
    area.SetText(QStringLiteral("Drag media files or folders here"));
    EXPECT_EQ(area.GetText(), QStringLiteral("Drag media files or folders here"));
    EXPECT_FALSE(area.accessibleName().isEmpty());
    // The description has to equal the caption exactly, while the name only has to be non-empty.
    EXPECT_EQ(area.accessibleDescription(), area.GetText());
    EXPECT_TRUE(area.acceptDrops());
}
