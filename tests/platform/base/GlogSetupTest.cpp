#include "base/Exception/Exception.h"
#include "base/LogControl/GlogSetup.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <glog/logging.h>
#include <gtest/gtest.h>

namespace Logging = Zelmar::Logging;

namespace {

TEST(GlogSetup, DefaultFolderIsLogsInTheUsersCache)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    EXPECT_EQ(QString::fromStdString(Logging::DefaultLogFolder().string()), cache + "/logs");
}

TEST(GlogSetup, WritesLogFilesIntoTheFolderItCreates)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("cache/logs"));

    ASSERT_TRUE(Logging::InitializeGlog("MediaOstrelTest", folder.toStdString()));
    EXPECT_FALSE(Logging::InitializeGlog("Other", folder.toStdString()));
    LOG(INFO) << "written to a file";
    Logging::ShutdownGlog();

    const QStringList files = QDir(folder).entryList({QStringLiteral("MediaOstrelTest*")}, QDir::Files);
    EXPECT_FALSE(files.isEmpty()) << folder.toStdString();

    // Started again after a shutdown, as a restarted application object does.
    EXPECT_TRUE(Logging::InitializeGlog("MediaOstrelTest", folder.toStdString()));
    Logging::ShutdownGlog();
}

TEST(GlogSetup, FolderThatCannotBeMadeThrows)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile blocker(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_THROW(Logging::InitializeGlog("MediaOstrelTest", home.filePath(QStringLiteral("file/logs")).toStdString()),
        Zelmar::Core::IOException);
    EXPECT_FALSE(google::IsGoogleLoggingInitialized());
}

} // namespace
