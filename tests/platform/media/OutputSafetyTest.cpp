/*
 * Runs real conversions and checks what they leave on disk: which name the output gets, what
 * happens to files already there, which error comes out and whether the temporary folder ends up
 * empty. Most tests take a small job from JobTo, change the one thing under test, pass it to
 * RunJob and then look at the result and the folders. Two tests also use OutputPlacement directly,
 * for folder modes and for the sweep of leftovers. Some change state of the whole process, such as
 * the umask, a resource limit or a mount, and have to put it back before they end.
 */
#include "EngineTestSupport.h"

#include "media/Engine/OutputPlacement.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <atomic>
#include <csignal>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// GoogleTest makes a new fixture object for each test, so both temporary folders start empty and
// are removed with their contents when the test ends.
class OutputSafetyTest : public ::testing::Test {
protected:
    // The muxer is Matroska whatever the target's extension says, so a test for another container
    // has to set it too. Overwriting is left at the job's default, and a test that wants it turns
    // it on.
    Proc::TranscodeJob JobTo(const std::string& target, Clip clip = Clip::Mp4H264Aac)
    {
        Proc::TranscodeJob job;
        job.inputs.push_back(InputOf(fixture.Path(clip)));
        job.inputs.back().subtitleTracks.clear();
        job.muxer = "matroska";
        job.video.encoder = "libx264";
        job.audio.encoder = "aac";
        job.outputPaths = { target };
        return job;
    }

    std::string InFolder(const QString& name) const { return folder.filePath(name).toStdString(); }
    std::string InWork(const QString& name) const { return work.filePath(name).toStdString(); }
    std::string Temporary() const { return InWork("temp"); }

    // ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper:
    // the calling test goes on.
    static void Write(const std::string& path, const QByteArray& content)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that cannot be opened reads as empty, so comparing with some non-empty content also
    // proves that the file is still there.
    static QByteArray Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

TEST_F(OutputSafetyTest, AnExistingFileGetsANumberedSibling)
{
    const std::string target = InFolder("movie.mkv");
    Write(target, "keep me");
    // With the plain name and (1) both taken, the run has to go on counting to (2).
    Write(InFolder("movie (1).mkv"), "me too");
    const Proc::JobResult result = RunJob(JobTo(target), Temporary()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    EXPECT_EQ(result.outputs, PathList { InFolder("movie (2).mkv") });
    EXPECT_EQ(Read(target), "keep me");
    EXPECT_EQ(Read(InFolder("movie (1).mkv")), "me too");
    EXPECT_TRUE(MediaProbe::Probe(InFolder("movie (2).mkv")).opened);
}

TEST_F(OutputSafetyTest, OverwriteReplacesTheExistingFile)
{
    const std::string target = InFolder("movie.mkv");
    Write(target, "old");
    Proc::TranscodeJob job = JobTo(target);
    job.overwrite = true;
    const Proc::JobResult result = RunJob(job, Temporary()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded);
    EXPECT_EQ(result.outputs, PathList { target });
    // The old content was plain text, so a file that opens as media shows that it was really
    // replaced.
    EXPECT_TRUE(MediaProbe::Probe(target).opened);
}

TEST_F(OutputSafetyTest, AFailedJobNeverTouchesAFileItDidNotMake)
{
    const std::string target = InFolder("movie.mkv");
    Write(target, "precious");
    Proc::TranscodeJob job = JobTo(target);
    // Overwriting is allowed here, so the old file survives only if a failed job never gets as far
    // as placing its output.
    job.overwrite = true;
    job.video.encoder = "no-such-encoder";
    const Proc::JobResult result = RunJob(job, Temporary()).result;
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::ENCODER_NOT_EXISTS);
    EXPECT_EQ(Read(target), "precious");
    EXPECT_TRUE(FilesIn(Temporary()).empty());
}

TEST_F(OutputSafetyTest, TheTemporaryFolderIsMadePrivate)
{
    // The user's own folder, open to others: the run keeps it, private.
    const std::string temporary = InWork("deep/er/temp");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temporary)));
    // chmod sets the mode exactly, while the mode mkpath gives depends on the umask. The check for
    // 0700 below therefore starts from a folder known to be open to others.
    ASSERT_EQ(::chmod(temporary.c_str(), 0755), 0);
    const Proc::JobResult result = RunJob(JobTo(InFolder("out.mkv")), temporary).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded);
    struct stat info { };
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(FilesIn(temporary).empty());
}

TEST_F(OutputSafetyTest, FoldersTheRunMadeGoWithItWhenEmptyAndOnlyTheLastIsPrivate)
{
    const std::string temporary = InWork("deep/er/temp");
    // A fixed umask makes the expected modes certain: 0777 without 022 is 0755. It belongs to the
    // whole process, so the old one is put back as soon as the folders are made.
    const mode_t oldMask = ::umask(022);
    {
        Proc::OutputPlacement placement { ioPath(temporary) };
        ::umask(oldMask);
        // The modes have to be read while the placement lives, because its end takes the folders
        // away.
        struct stat info { };
        // The folders above may be where the user shares outputs: the umask decides for them.
        for (const auto& made :
            { std::make_pair(QStringLiteral("deep"), 0755u), std::make_pair(QStringLiteral("deep/er"), 0755u),
                std::make_pair(QStringLiteral("deep/er/temp"), 0700u) }) {
            ASSERT_EQ(::stat(InWork(made.first).c_str(), &info), 0) << made.first.toStdString();
            EXPECT_EQ(info.st_mode & 0777, made.second) << made.first.toStdString();
        }
    }
    ::umask(oldMask);
    // The outermost folder is gone, and so are the two levels that were made below it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(InWork("deep"))));

    const Proc::JobResult result = RunJob(JobTo(InFolder("out.mkv")), temporary).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    // Hidden entries are listed as well, so a part file with a leading dot in the output folder
    // would also fail this.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("out.mkv") });
}

struct UnwritableCase {
    const char* name;
    // Chooses which path leads through the plain file: true for the temporary folder, false for
    // the output's folder. Both must end in the same error.
    bool temporaryBroken;
};

class UnwritableTest : public OutputSafetyTest, public ::testing::WithParamInterface<UnwritableCase> { };

TEST_P(UnwritableTest, ReportsThatTheOutputCannotBeCreated)
{
    // A plain file where a folder should be: no folder can be made below it, whoever runs the test.
    const bool broken = GetParam().temporaryBroken;
    const std::string blocker = broken ? InWork("blocker") : InFolder("blocker");
    Write(blocker, "file");
    const std::string target = broken ? InFolder("out.mkv") : blocker + "/out.mkv";
    const std::string temporary = broken ? blocker + "/temp" : Temporary();
    const Proc::JobResult result = RunJob(JobTo(target), temporary).result;
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::CAN_NOT_CREATE_OUTPUT_FILE) << result.error.GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(InFolder("out.mkv"))));
    // In the broken case the temporary path lies below a plain file, so there is no folder to
    // list.
    if (!broken) {
        EXPECT_TRUE(FilesIn(temporary).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, UnwritableTest,
    ::testing::Values(UnwritableCase { "Destination", false }, UnwritableCase { "TemporaryFolder", true }),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

// The output folder removed while an item converts: the finished output is never lost. The
// folder is made again, as a new one would be; where that cannot be (a file now stands there),
// the output is kept in the temporary folder under its own name, and the run says where.
struct RemovedFolderCase {
    const char* name;
    bool blocked; // a plain file takes the folder's place
};

class RemovedFolderTest : public OutputSafetyTest, public ::testing::WithParamInterface<RemovedFolderCase> { };

TEST_P(RemovedFolderTest, FinishedOutputIsPlacedOrKept)
{
    // The folder exists when the job starts; it is the callback below that takes it away during
    // the run.
    QDir(folder.path()).mkpath("gone/deeper");
    const std::string target = InFolder("gone/deeper/out.mkv");
    Proc::TranscodeJob job = JobTo(target);
    std::atomic<bool> removed { false };
    const RunOutcome run = RunJob(job, Temporary(), std::chrono::seconds(60), [&](int percent, int) {
        // The exchange lets only the first progress above zero remove the folder. A later call
        // would otherwise delete the folder that the run had made again, or the file put in its
        // place.
        if (percent > 0 && !removed.exchange(true)) {
            QDir(folder.filePath("gone")).removeRecursively();
            if (GetParam().blocked) {
                Write(InFolder("gone"), "in the way");
            }
        }
    });
    ASSERT_EQ(run.results, 1);
    const Proc::JobResult result = run.result;
    // Without any progress above zero the folder would never have gone, and the checks below would
    // prove nothing.
    ASSERT_TRUE(removed);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    ASSERT_EQ(result.outputs.size(), 1u);
    const std::string output = result.outputs.front().ToUtf8();
    // Decoding and counting the frames shows that the whole clip arrived, where a check for the
    // file alone would accept a cut one.
    EXPECT_EQ(MediaProbe::DecodeVideo(output).frames.size(), 25u);
    if (!GetParam().blocked) {
        EXPECT_EQ(output, target);
        EXPECT_FALSE(result.warning.IsError()) << result.warning.GetErrorDescription();
        struct stat info { };
        ASSERT_EQ(::stat(folder.filePath("gone").toLocal8Bit().constData(), &info), 0);
        // The umask can only be read by setting it, so it is set to 0 and put back at once. With
        // 022 the folder is expected to be 0755.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask) << "made as a new folder is";
        EXPECT_TRUE(FilesIn(Temporary()).empty());
    } else {
        // The kept file lies directly in the temporary folder, under the name the user asked for
        // and without the run's 16 hex digits.
        EXPECT_EQ(QFileInfo(QString::fromStdString(output)).absolutePath(),
            QDir(QString::fromStdString(Temporary())).absolutePath());
        EXPECT_EQ(QFileInfo(QString::fromStdString(output)).fileName(), QStringLiteral("out.mkv"));
        EXPECT_EQ(result.warning.GetErrorCode(), Proc::CAN_NOT_CREATE_OUTPUT_FILE);
        const std::string why = result.warning.GetErrorDescription();
        // The warning has to name both places: the folder that could not be made and the file
        // where the output now is.
        EXPECT_NE(why.find(InFolder("gone/deeper")), std::string::npos) << why;
        EXPECT_NE(why.find(output), std::string::npos) << why;
        // Kept, not taken for what a killed run left behind.
        EXPECT_EQ(Proc::OutputPlacement::RemoveLeftovers(
                      Temporary(), std::chrono::system_clock::now() + std::chrono::hours(1)),
            0);
        // The time limit given to the sweep lies an hour ahead, so the file's age cannot be what
        // spared it.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(output)));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, RemovedFolderTest,
    ::testing::Values(RemovedFolderCase { "MadeAgain", false }, RemovedFolderCase { "CannotBeMadeAgain", true }),
    [](const ::testing::TestParamInfo<RemovedFolderCase>& info) { return std::string(info.param.name); });

// A folder that went before the item started is made again before any work is done.
TEST_F(OutputSafetyTest, FolderRemovedBeforeTheItemStartsIsMadeAgain)
{
    // The test never makes "later", which to the run looks the same as a folder that was removed.
    const std::string target = InFolder("later/out.mkv");
    const Proc::JobResult result = RunJob(JobTo(target), Temporary()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(target)));
}

// A file-size limit makes writes fail as a full disk does; the same answer must come out.
TEST_F(OutputSafetyTest, AFullDiskIsItsOwnError)
{
    const std::string source = fixture.Path(Clip::Mp4H264Aac);
    Proc::TranscodeJob job = JobTo(InFolder("out.mkv"));
    // The output has to outgrow the 16 KiB limit set below, or no write would fail.
    job.video.rateControl = Proc::VideoEncoderSetting::RateControl::Quality;
    job.video.quality = 0;

    struct rlimit old { };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, and the run can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for every file the process writes, so nothing but the run happens under it;
    // the old limit and handler are back before the checks.
    const Proc::JobResult result = RunJob(job, Temporary()).result;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::NOT_ENOUGH_DISK_SPACE) << result.error.GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(InFolder("out.mkv"))));
    EXPECT_TRUE(FilesIn(Temporary()).empty());
}

struct DamagedCase {
    const char* name;
    Clip clip;
    // When set, the path points to a file that was never made and the clip is not used.
    bool missing;
    int code;
};

class DamagedInputTest : public OutputSafetyTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(DamagedInputTest, FailsWithItsErrorAndLeavesNothing)
{
    const DamagedCase& c = GetParam();
    Proc::TranscodeJob job = JobTo(InFolder("out.mkv"));
    // The input is filled in by hand with just a path and video stream 0, replacing the one JobTo
    // made from a sound clip. For the MP3 case this asks for video in an audio stream, hence
    // NO_ELIGIBLE_STREAMS.
    job.inputs[0] = Proc::JobInput();
    job.inputs[0].path = c.missing ? InFolder("missing.mp4") : fixture.Path(c.clip);
    job.inputs[0].videoStream = 0;
    const Proc::JobResult result = RunJob(job, Temporary()).result;
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), c.code) << result.error.GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(InFolder("out.mkv"))));
}

INSTANTIATE_TEST_SUITE_P(Engine, DamagedInputTest,
    ::testing::Values(DamagedCase { "RandomBytes", Clip::RandomBytes, false, Proc::UNKNOWN_FORMAT },
        DamagedCase { "Empty", Clip::Empty, false, Proc::UNKNOWN_FORMAT },
        DamagedCase { "Missing", Clip::Empty, true, Proc::CANT_OPEN_FILE },
        DamagedCase { "WrongStreamKind", Clip::Mp3, false, Proc::NO_ELIGIBLE_STREAMS }),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(OutputSafetyTest, ATruncatedSourceConvertsWhatCanBeRead)
{
    const Proc::JobResult result = RunJob(JobTo(InFolder("out.mkv"), Clip::Truncated), Temporary()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    const DecodedVideo video = MediaProbe::DecodeVideo(result.outputs.at(0).ToUtf8());
    // Some frames but fewer than the 25 of a whole clip: the job succeeds with the part that could
    // be read.
    EXPECT_GT(video.frames.size(), 0u);
    EXPECT_LT(video.frames.size(), 25u);
}

TEST_F(OutputSafetyTest, ASourceDeletedMidRunEndsTheJob)
{
    VideoSpec spec;
    spec.seconds = 2.0;
    const std::string source = fixture.Make(spec);
    Proc::TranscodeJob job = JobTo(InFolder("out.mkv"));
    job.inputs[0] = InputOf(source);
    const RunOutcome run = RunJob(job, Temporary(), std::chrono::seconds(60), [&](int percent, int) {
        // This runs again at each later progress; removing a file that is already gone merely
        // returns false, so no flag is needed.
        if (percent > 0) {
            QFile::remove(QString::fromStdString(source));
        }
    });
    // However the run ends, it must report exactly one result, neither none nor a second one after
    // the deletion.
    ASSERT_EQ(run.results, 1);
    const Proc::JobResult result = run.result;
    // The open file still reads to its end on Linux; either way there is one clean result.
    if (result.outcome != Proc::JobResult::Outcome::Succeeded) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(InFolder("out.mkv"))));
    }
    // This holds for both outcomes: a finished output has moved away, and a failed one has been
    // removed.
    EXPECT_TRUE(FilesIn(Temporary()).empty());
}

TEST_F(OutputSafetyTest, AnAudioOutputFromASilentSourceSaysSo)
{
    VideoSpec spec;
    spec.audioTracks = 0;
    Proc::TranscodeJob job = JobTo(InFolder("out.mp3"));
    job.inputs[0] = InputOf(fixture.Make(spec));
    job.muxer = "mp3";
    // Without a video encoder the job asks for audio alone, and the source was made with no audio
    // track.
    job.video.encoder.clear();
    job.audio.encoder = "libmp3lame";
    const Proc::JobResult result = RunJob(job, Temporary()).result;
    EXPECT_EQ(result.error.GetErrorCode(), Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET);
}

TEST_F(OutputSafetyTest, ACodecTheContainerCannotHoldIsRefused)
{
    Proc::TranscodeJob job = JobTo(InFolder("out.webm"));
    job.muxer = "webm";
    // WebM does not take the H.264 video that JobTo sets. Audio is switched off so that the
    // refusal can come only from the video codec.
    job.audio.encoder.clear();
    const Proc::JobResult result = RunJob(job, Temporary()).result;
    EXPECT_EQ(result.error.GetErrorCode(), Proc::UNSUPPORTED_CODEC_BY_FORMAT);
    EXPECT_TRUE(FilesIn(Temporary()).empty());
}

} // namespace

// Puts four files in one temporary folder, of which the sweep may take one. Each of the others has
// a single reason to stay: a live run's lock, a name that runs do not use, or a last write after
// the start time.
TEST(OutputLeftovers, TheStartSweepTakesOnlyPartialOutputsOfRunsThatEndedBeforeIt)
{
    QTemporaryDir folder;
    const std::string temporary = folder.filePath("temp").toStdString();
    // This makes the temporary folder that the files below are written into, and it lives to the
    // end of the test so that its lock on the running file is still held during the sweep.
    Proc::OutputPlacement live { ioPath(temporary) };
    const ioPath running = live.CreateTemporary(ioPath(folder.filePath("running.mp4").toStdString()));
    // A run killed a moment ago left this one: unlocked, named as runs name their files.
    const std::string killed = temporary + "/holiday.0123456789abcdef.mp4";
    const std::string notOurs = temporary + "/notes.txt";
    for (const std::string& path : { killed, notOurs }) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    // File times move in clock ticks of a few milliseconds: the start comes clearly after the
    // killed run's last write and before the later file, as a restart does.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto started = std::chrono::system_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The name fits the runs' pattern of 16 hex digits and no lock is held, so only its time can
    // save this file.
    const std::string later = temporary + "/later.fedcba9876543210.mkv";
    {
        QFile file(QString::fromStdString(later));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The sweep returns how many files it removed, here just the killed run's.
    EXPECT_EQ(Proc::OutputPlacement::RemoveLeftovers(ioPath(temporary), started), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(killed)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(notOurs))) << "nothing but the runs' own files goes";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(running.ToUtf8()))) << "a run still going keeps its file";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(later))) << "written after the start: not a leftover";
}

// A real full file system, not a size limit: writes fail with ENOSPC wherever libav or the
// placement meets it, and the answer must still be the full disk, naming the folder.
TEST_F(OutputSafetyTest, ARealFullDiskIsItsOwnErrorAndNamesTheFolder)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    const std::string disk = InFolder("small disk");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));
    // Root may still be refused a mount, in a container for instance, so a failure here skips the
    // test. The 192 KiB have to hold the parts and the output together, as both paths lie on this
    // disk.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=192k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    }
    Proc::TranscodeJob job = JobTo(disk + "/out.mkv");
    job.video.rateControl = Proc::VideoEncoderSetting::RateControl::Quality;
    job.video.quality = 0;
    const Proc::JobResult result = RunJob(job, disk + "/temp").result;
    // Both listings are taken before the unmount. Afterwards the path shows the empty folder
    // beneath the mount, and the checks for leftovers would pass whatever the run had left.
    const QStringList left = QDir(QString::fromStdString(disk)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList leftInTemp = QDir(QString::fromStdString(disk + "/temp")).entryList(QDir::Files);
    ::umount2(disk.c_str(), MNT_DETACH);

    // The checks wait until the disk is detached, so the fixture can remove its folder whatever
    // they find.
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::NOT_ENOUGH_DISK_SPACE) << result.error.GetErrorDescription();
    // The folder's path in the message tells the user which disk is full, which matters when the
    // parts and the output lie on different ones.
    EXPECT_NE(result.error.GetErrorDescription().find(disk), std::string::npos) << result.error.GetErrorDescription();
    EXPECT_FALSE(left.contains(QStringLiteral("out.mkv")));
    EXPECT_TRUE(leftInTemp.isEmpty()) << leftInTemp.join(' ').toStdString();
}
