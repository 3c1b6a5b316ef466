/*
 * Checks that widgets render without a display and that settings stay under HOME.
 */
#include <QApplication>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

TEST(TestHarness, RunsWidgetsOffscreenWithPrivateUserFolders)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QWidget widget;
    widget.resize(40, 30);
    widget.show();
    EXPECT_FALSE(widget.grab().isNull());

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Holds only while XDG_CONFIG_HOME is unset or itself lies below HOME.
    EXPECT_TRUE(config.startsWith(QString::fromLocal8Bit(qgetenv("HOME"))));
}
