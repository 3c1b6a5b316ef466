// An installation whose standard presets are gone: the program says what is missing and ends,
// instead of opening a window that can convert nothing.
#include "XServerSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Zelmar::Test::XServer;

// Copies a folder tree; false when a file cannot be copied.
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

TEST(MissingCatalogueInXServer, TheProgramSaysTheCatalogueIsMissingAndEnds)
{
    const QString missing = MissingPrerequisite();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    // An installed layout: the program in bin/, its data in share/mediaostrel/, which the
    // program prefers to any other place; everything is there but the standard presets.
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    const QString bin = install.filePath(QStringLiteral("bin"));
    const QString data = install.filePath(QStringLiteral("share/mediaostrel"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(Program, bin + QStringLiteral("/MediaOstrel")));
    ASSERT_TRUE(CopyTree(QStringLiteral(OSTREL_SOURCE_DIR "/resources"), data));
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/presets/StandardPresets.json")));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(QDir::cleanPath(home.path())));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(bin + QStringLiteral("/MediaOstrel"), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    // The alert comes once the catalogue has failed to load; Return closes it, whichever of the
    // program's windows has the focus.
    QString log;
    ASSERT_TRUE(WaitFor(
        [&] {
            program.waitForReadyRead(200);
            log += QString::fromUtf8(program.readAll());
            return log.contains(QStringLiteral("Cannot load the presets")) || program.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_EQ(program.state(), QProcess::Running) << log.toStdString();
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const QString& window : VisibleWindowsOf(program.processId(), QString())) {
                RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
                RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Return") });
            }
            log += QString::fromUtf8(program.readAll());
            return program.state() == QProcess::NotRunning || program.waitForFinished(1000);
        },
        30000));
    log += QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("StandardPresets.json"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Terminating..."))) << log.toStdString();
}

} // namespace
