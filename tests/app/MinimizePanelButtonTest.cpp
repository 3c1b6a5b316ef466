/*
 * Checks a button that folds and opens a panel and keeps itself placed against the line above that
 * panel. The fixture builds a small window whose layout puts the line and panel at the bottom, and
 * the button, left out of the layout, has to follow the line by itself. Positions are read only
 * after the window is exposed or events have run, since the layout settles through events.
 */
#include "Presets/MinimizePanelButton.h"

#include <QFrame>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using Zelmar::MinimizePanelButton;

namespace {

// A window like the main one: a line above a panel, the button floating over both.
class MinimizePanelButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        // The stretch of 1 gives the free height to this widget, so the line moves down when the
        // panel is hidden.
        layout->addWidget(new QWidget(&m_window), 1);
        m_line = new QFrame(&m_window);
        m_line->setFixedHeight(1);
        layout->addWidget(m_line);
        m_panel = new QWidget(&m_window);
        m_panel->setFixedHeight(120);
        layout->addWidget(m_panel);
        m_button = new MinimizePanelButton(&m_window, m_line, m_panel);
        m_button->resize(24, 16);
        m_window.resize(600, 400);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QWidget m_window;
    QFrame* m_line = nullptr;
    QWidget* m_panel = nullptr;
    MinimizePanelButton* m_button = nullptr;
};

TEST_F(MinimizePanelButtonTest, SettingTheSameStateTwiceChangesItOnce)
{
    QSignalSpy changed(m_button, &MinimizePanelButton::isMinimizedChanged);
    m_button->setIsMinimized(true);
    m_button->setIsMinimized(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(m_panel->isHidden());
    EXPECT_TRUE(m_button->property("isMinimized").toBool()) << "the style sheet reads the property";
    EXPECT_FALSE(m_button->accessibleName().isEmpty());
}

TEST_F(MinimizePanelButtonTest, ClicksFoldAndOpenThePanelAndTheButtonFollowsTheLine)
{
    QSignalSpy changed(m_button, &MinimizePanelButton::isMinimizedChanged);
    const int openY = m_line->y() + 1;
    EXPECT_EQ(m_button->y(), openY) << "open: just below the line";
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_TRUE(m_button->isMinimized());
    EXPECT_TRUE(m_panel->isHidden());
    // The layout moves the line on a later event. QRect::bottom() is y + height - 1, hence the + 1
    // below: a button 16 high at y 370 has its bottom at 385 and touches a line at 386.
    QTest::qWait(10);
    // The line moved down where the panel was.
    EXPECT_EQ(m_button->geometry().bottom() + 1, m_line->y()) << "folded: its bottom edge touches the line";
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_FALSE(m_button->isMinimized());
    EXPECT_FALSE(m_panel->isHidden());
    QTest::qWait(10);
    EXPECT_EQ(m_button->y(), m_line->y() + 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(MinimizePanelButtonTest, TheButtonStaysAtTheRightEndOfTheLineAndTheOpenedOnceMarkStays)
{
    EXPECT_EQ(m_button->geometry().right(), m_line->geometry().right());
    m_window.resize(900, 400);
    QTest::qWait(10);
    // Proves that the new width has reached the line; otherwise the right edges could agree at
    // their old place.
    EXPECT_EQ(m_line->width() > 800, true);
    EXPECT_EQ(m_button->geometry().right(), m_line->geometry().right());

    EXPECT_FALSE(m_button->IsExpandedOnce());
    m_button->SetExpandedOnce();
    // Folds, opens and folds again: the mark must outlast both directions.
    for (int i = 0; i < 3; ++i) {
        m_button->click();
    }
    EXPECT_TRUE(m_button->IsExpandedOnce());
}

} // namespace
