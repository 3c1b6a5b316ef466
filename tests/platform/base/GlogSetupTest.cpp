#include "base/LogControl/GlogSetup.h"
#include "base/Exception/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

    const QStringList files = QDir(folder).entryList({ QStringLiteral("MediaOstrelTest*") }, QDir::Files);
    EXPECT_FALSE(files.isEmpty()) << folder.toStdString();

    // Started again after a shutdown, as a restarted application object does.
    EXPECT_TRUE(Logging::InitializeGlog("MediaOstrelTest", folder.toStdString()));
    Logging::ShutdownGlog();
}

// Logs name the user's files: the folder is the user's alone, and so is every file in it, also
// where an older run left the folder open to others.
TEST(GlogSetup, FolderAndFilesAreTheUsersAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("cache/logs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);

    ASSERT_TRUE(Logging::InitializeGlog("MediaOstrelTest", folder.toStdString()));
    LOG(WARNING) << "Cannot open /home/someone/private/holiday.mp4";
    Logging::ShutdownGlog();

    struct stat info { };
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const QFileInfoList files = QDir(folder).entryInfoList({ QStringLiteral("MediaOstrelTest*") }, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& file : files) {
        ASSERT_EQ(::lstat(file.absoluteFilePath().toLocal8Bit().constData(), &info), 0);
        if (S_ISREG(info.st_mode)) {
            EXPECT_EQ(info.st_mode & 0777, 0600u) << file.fileName().toStdString();
        }
    }
}

// A warning is one line in one file, not one more in a file of its severity.
TEST(GlogSetup, EveryLineGoesIntoOneFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(Logging::InitializeGlog("MediaOstrelTest", folder.toStdString()));
    LOG(WARNING) << "a warning written once";
    LOG(ERROR) << "an error written once";
    Logging::ShutdownGlog();
    int warnings = 0;
    int errors = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        QFile log(file.absoluteFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        warnings += text.count("a warning written once");
        errors += text.count("an error written once");
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 1);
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

namespace {

// A later start that only hands its files over writes a log of its own, yet the link to the latest
// log keeps leading to the running instance's: the link is made only when asked for.
TEST(GlogSetup, TheLatestLogLinkIsMadeOnlyWhenAskedAndLeadsToThisRunsLog)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = folder + QStringLiteral("/MediaOstrelTest.INFO");
    // What an earlier run's link led to.
    ASSERT_TRUE(QFile::link(QStringLiteral("MediaOstrelTest.earlier.log"), link));

    ASSERT_TRUE(Logging::InitializeGlog("MediaOstrelTest", folder.toStdString()));
    LOG(INFO) << "a line of a start that may only hand its files over";
    google::FlushLogFiles(google::GLOG_INFO);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), folder + QStringLiteral("/MediaOstrelTest.earlier.log"))
        << "the link is left as it was";

    ASSERT_TRUE(Logging::LinkLatestLogHere());
    const QString target = QFileInfo(link).symLinkTarget();
    EXPECT_TRUE(target.endsWith(QStringLiteral(".") + QString::number(::getpid()))) << target.toStdString();
    QFile log(link);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("a line of a start that may only hand its files over"));
    Logging::ShutdownGlog();
}

} // namespace
