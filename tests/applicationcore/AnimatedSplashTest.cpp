/*
 * Exercises the splash window on a real screen thread: each test constructs it, which already
 * shows it and starts animating, then checks visibility, size and thread count.
 */
#include "Zelmar/App/Splash/AnimatedSplash.h"

#include <QColor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using Zelmar::App::AnimatedSplash;

TEST(AnimatedSplash, WithoutAnimationIsTheFallbackSizeAndAnimatesADrawnFrame)
{
    AnimatedSplash splash(0, 0, 0, 0);
    EXPECT_EQ(splash.WindowSize(), QSize(498, 275));
    EXPECT_TRUE(splash.IsWindowVisible());
    EXPECT_TRUE(splash.IsAnimating());
    splash.SetText("Loading");
    splash.SetTextColor(Qt::white);
    QTest::qWait(60);
    EXPECT_TRUE(splash.IsAnimating());
}

TEST(AnimatedSplash, ShowWhileAnimatingChangesNothingAndHideThenShowStartsAFreshThread)
{
    AnimatedSplash splash(0, 0, 498, 40);
    // Construction has already started thread one, so this call must leave the count at 1; only
    // Hide followed by Show raises it to 2.
    splash.Show();
    EXPECT_EQ(splash.ThreadsStarted(), 1);

    splash.Hide();
    EXPECT_FALSE(splash.IsWindowVisible());
    splash.Show();
    EXPECT_EQ(splash.ThreadsStarted(), 2);
    EXPECT_TRUE(splash.IsWindowVisible());
    EXPECT_TRUE(splash.IsAnimating());
}

TEST(AnimatedSplash, HideEndsTheThreadWithinAFrame)
{
    AnimatedSplash splash(0, 0, 0, 0);
    splash.Hide();
    // Polls for up to a second because the thread may still be finishing its frame when Hide
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(!splash.IsAnimating(), 1000);
}
