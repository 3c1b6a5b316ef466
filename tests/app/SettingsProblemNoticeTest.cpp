/*
 * Puts something unusable where the settings file or its folder belongs, runs a real
 * SettingsManager over it, and checks both the text shown to the user and what is left on disk.
 * Each row of the table supplies the obstacle, the path the text must name, the sentence it must
 * contain and a check of the remains. The manager reports problems through static lists, which the
 * test empties before the run and takes again afterwards to build the text.
 */
#include "Utils/SettingsProblemNotice.h"

#include "app/SettingsStore/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>

using Zelmar::App::SettingsManager;
using Zelmar::Ostrel::SettingsProblemNotice;

namespace {

// Uses lstat so that a symbolic link is seen as a link and not as its target. The mask drops the
// permission bits, and 0 means that nothing could be read at the path.
mode_t KindAt(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The folder has to exist already, since QFile does not create it. A failed ASSERT ends only this
// helper, not the test that called it.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What stands where a settings file goes, what the user then reads, and what is kept of it.
struct BadSettings {
    const char* name;
    std::function<void(const QString& file)> make;
    // Where the user is told to look: the kept file, or the folder in the way.
    std::function<QString(const QString& file)> named;
    const char* told;
    std::function<void(const QString& file)> kept;
};

class SettingsProblemNoticeTest : public ::testing::TestWithParam<BadSettings> { };

TEST_P(SettingsProblemNoticeTest, TheUserIsToldWhatWasKeptAndTheProgramGoesOn)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString file = home.filePath(QStringLiteral("config/MediaOstrel/Application.ini"));
    // Creates the outer folder only. The row decides what stands at MediaOstrel, which may be a
    // folder or a plain file.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config"))));
    GetParam().make(file);
    // The lists outlive a single manager, so entries left by an earlier case are thrown away here.
    SettingsManager::TakeDamagedFiles();
    SettingsManager::TakeUnwritableFiles();

    // A manager that waited on what it opened would hang the test program: it ends instead.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The thread is detached and may outlast the test body, so it holds its own copy of the path
    // and a share of the promise. The write makes the manager save as well as load.
    std::thread([done, file] {
        SettingsManager settings(file);
        settings.SetInt("TotalProgramExecutionsCount", 1);
        done->set_value();
    }).detach();
    // A thread stuck in a read cannot be joined or stopped, so the whole process is ended. _Exit
    // skips destructors, which might wait on that thread.
    if (finished.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "the settings manager waits on what it opened\n");
        std::_Exit(1);
    }

    QStringList unwritable;
    for (const SettingsManager::UnwritableFile& entry : SettingsManager::TakeUnwritableFiles()) {
        unwritable << entry.folder;
    }
    const QString text = SettingsProblemNotice::Text(SettingsManager::TakeDamagedFiles(), unwritable);
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().told))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(GetParam().named(file)))) << text.toStdString();
    GetParam().kept(file);
}

const char* const Reset = "Some settings could not be read and were reset to their defaults.";
const char* const NotSaved = "Settings cannot be saved, so what is changed now is lost when the program ends.";

QString KeptAside(const QString& file)
{
    return file + QStringLiteral(".damaged");
}

INSTANTIATE_TEST_SUITE_P(Inputs, SettingsProblemNoticeTest,
    ::testing::Values(
        BadSettings { "RandomBytes",
            [](const QString& file) {
                QDir().mkpath(QFileInfo(file).absolutePath());
                // Eleven bytes: two control characters, seven letters and two bytes that cannot
                // occur in UTF-8.
                Write(file, QByteArray("\x01\x02garbage\xff\xfe", 11));
            },
            KeptAside, Reset, [](const QString& file) { EXPECT_EQ(KindAt(KeptAside(file)), mode_t(S_IFREG)); } },
        BadSettings { "NamedPipe",
            [](const QString& file) {
                QDir().mkpath(QFileInfo(file).absolutePath());
                // Opening a pipe for reading normally blocks until someone writes to it, which the
                // time limit in the test would catch.
                ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            },
            KeptAside, Reset, [](const QString& file) { EXPECT_EQ(KindAt(KeptAside(file)), mode_t(S_IFIFO)); } },
        BadSettings { "Folder", [](const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); }, KeptAside, Reset,
            [](const QString& file) { EXPECT_EQ(KindAt(KeptAside(file)), mode_t(S_IFDIR)); } },
        BadSettings { "LinkToDevZero",
            [](const QString& file) {
                QDir().mkpath(QFileInfo(file).absolutePath());
                // Reading this device never reaches an end, so a loader that reads the whole file
                // would not return.
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
            },
            KeptAside, Reset,
            [](const QString& file) {
                EXPECT_EQ(QFileInfo(KeptAside(file)).symLinkTarget(), QStringLiteral("/dev/zero"));
                // KindAt does not follow links, so a regular file here means the link was moved
                // away and a new file written in its place.
                EXPECT_EQ(KindAt(file), mode_t(S_IFREG)) << "the settings are written to a file of their own";
            } },
        BadSettings { "FolderIsAFile",
            [](const QString& file) { Write(QFileInfo(file).absolutePath(), "a file where the folder goes"); },
            [](const QString& file) { return QFileInfo(file).absolutePath(); }, NotSaved,
            [](const QString& file) {
                // Nothing was damaged or moved in this case. The blocking file must keep its
                // content, and the text speaks of saving, not of a reset.
                QFile blocker(QFileInfo(file).absolutePath());
                ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
                EXPECT_EQ(blocker.readAll(), QByteArray("a file where the folder goes")) << "the user's file is left";
            } }),
    [](const ::testing::TestParamInfo<BadSettings>& info) { return std::string(info.param.name); });

TEST(SettingsProblemNoticeText, NothingToTellIsNoNotice)
{
    EXPECT_TRUE(SettingsProblemNotice::Text({}, {}).isEmpty());
}

} // namespace
