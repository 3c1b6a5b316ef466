#include "media/Engine/OutputPlacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Zelmar;

namespace {

class OutputPlacementTest : public ::testing::Test {
protected:
    // A file in the temporary folder whose last change lies minutes back.
    QString Old(const QString& name)
    {
        const QString path = folder.filePath(name);
        std::ofstream(path.toStdString()) << "partial output";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        return path;
    }

    QTemporaryDir folder;
    const ioPath temporary { folder.path().toStdString() };
};

TEST_F(OutputPlacementTest, FilesLeftByAKilledRunGoWithTheNextRunAndNothingElseDoes)
{
    const QString leftover = Old(QStringLiteral("holiday.0123456789abcdef.mp4"));
    const QString noExtension = Old(QStringLiteral("transforms.fedcba9876543210"));
    const QStringList kept { Old(QStringLiteral("holiday.mp4")), Old(QStringLiteral("notes.txt")),
        Old(QStringLiteral("holiday.0123456789ABCDEF.mp4")), Old(QStringLiteral("holiday.0123456789abcde.mp4")) };
    const QString young = folder.filePath(QStringLiteral("young.00112233445566ff.mkv"));
    std::ofstream(young.toStdString()) << "just made";

    Proc::OutputPlacement placement(temporary);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(noExtension));
    for (const QString& path : kept) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // A run takes its lock just after making its file: a young file may be one.
    EXPECT_TRUE(QFile::exists(young));
}

TEST_F(OutputPlacementTest, AFileOfARunThatIsStillGoingIsKeptUntilThatRunIsKilled)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty()) {
        GTEST_SKIP() << "util-linux's flock is not installed";
    }
    const QString busy = Old(QStringLiteral("busy.a1b2c3d4e5f60718.mp4"));
    // One process that takes the lock the way a run does and keeps it until it is killed.
    QProcess run;
    run.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("exec 9<\"$0\"; flock 9; exec sleep 30"), busy });
    ASSERT_TRUE(run.waitForStarted());
    // Until the lock is taken, a non-blocking try succeeds.
    for (int i = 0; i < 200 && QProcess::execute(flock, { QStringLiteral("-n"), busy, QStringLiteral("true") }) == 0;
         ++i) {
        QThread::msleep(10);
    }

    {
        Proc::OutputPlacement placement(temporary);
    }
    EXPECT_TRUE(QFile::exists(busy));

    run.kill();
    ASSERT_TRUE(run.waitForFinished());
    {
        Proc::OutputPlacement placement(temporary);
    }
    EXPECT_FALSE(QFile::exists(busy));
}

TEST_F(OutputPlacementTest, ARunsOwnFilesOutliveAnotherRunOnTheSameFolder)
{
    Proc::OutputPlacement first(temporary);
    const ioPath file = first.CreateTemporary(ioPath(folder.filePath(QStringLiteral("out/clip.mp4")).toStdString()));
    const QString path = QString::fromStdString(file.ToUtf8());
    {
        QFile touched(path);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // A paused run's file stops changing; its lock keeps it.
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    {
        Proc::OutputPlacement second(temporary);
    }
    EXPECT_TRUE(QFile::exists(path));

    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("out"))));
    const PathList placed = first.CommitAll(false);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(placed[0].ToUtf8())));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
