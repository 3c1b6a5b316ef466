/*
 * Compares the reported main monitor size with the geometry of Qt's primary screen, and skips the
 * test when Qt has no screen to offer.
 */
#include "base/OsUtil/MonitorInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(MonitorInfo, ReportsThePrimaryScreenSize)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        GTEST_SKIP() << "the platform plug-in reports no screen";
    }
    EXPECT_GT(Zelmar::Core::MainMonitorWidth(), 0.0);
    EXPECT_DOUBLE_EQ(Zelmar::Core::MainMonitorWidth(), screen->geometry().width());
    EXPECT_DOUBLE_EQ(Zelmar::Core::MainMonitorHeight(), screen->geometry().height());
}
