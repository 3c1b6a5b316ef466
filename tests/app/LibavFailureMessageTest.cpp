/*
 * Checks the path from a libav error code to the text a failed item shows. Each table row is
 * thrown through LibavFailure, caught as an EngineFailure, and its processing error is put on a
 * DataItem from which GetItemErrorMessage builds the message. The library's own wording has to end
 * up in the log and nowhere in what the user reads. Two further tests set the processing error by
 * hand, for messages that also depend on the item's destination path. The media paths are mostly
 * made-up names, as no conversion is run.
 */
#include "FileList/ItemErrorMessage.h"

#include "FileListTestSupport.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/LibavFailure.h"
#include "media/OstrelCore/DataItem.h"
#include "support/LogCapture.h"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

namespace Zelmar {
namespace {

using Proc::LibavStep;

// What a user reads for a failure that libav reported: the processing error of the step, and that
// error's own message, never the library's words.
struct LibavCase {
    const char* name;
    LibavStep step;
    int error;
    // Passed on to Throw. With OpenEncoder, EINVAL or EPERM and this flag set, the expected error
    // is an unsupported resolution.
    bool video;
    int code;
    const char* message; // the start of the message the failed item shows
};

class LibavFailureMessageTest : public ::testing::TestWithParam<LibavCase> { };

// Turns the exception into a value the test can compare. An exception of another type is not
// caught here and fails the test by itself.
Proc::ProcessingError Failure(const LibavCase& c)
{
    try {
        Proc::LibavFailure::Throw(c.step, c.error, "Cannot do the step", c.video);
    } catch (const Proc::EngineFailure& failure) {
        return failure.Error();
    }
    // ADD_FAILURE is used because the fatal FAIL cannot stand in a function that returns a value;
    // the default error lets the caller go on.
    ADD_FAILURE() << "nothing was thrown";
    return Proc::ProcessingError();
}

TEST_P(LibavFailureMessageTest, TheUserReadsTheErrorsOwnTextAndTheLogKeepsTheLibrarys)
{
    const LibavCase& c = GetParam();
    TestSupport::LogCapture log;
    const Proc::ProcessingError error = Failure(c);
    EXPECT_EQ(error.GetErrorCode(), c.code);

    // The library's text is produced from the same code at run time, so the checks hold whatever
    // wording the installed libav or C library uses.
    char libraryText[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(c.error, libraryText, sizeof libraryText);
    EXPECT_EQ(error.GetErrorDescription().find(libraryText), std::string::npos) << error.GetErrorDescription();
    // Exactly one warning may carry the text: none would lose the cause, and two would mean it was
    // logged twice.
    EXPECT_EQ(log.Count(google::GLOG_WARNING, libraryText), 1) << libraryText;

    auto item = std::make_shared<DataItem>(ioPath("/media/film.mkv"), FileListTest::Mp4Preset());
    item->SetDestinationPath(ioPath("/out/film.mp4"));
    item->SetProcessingError(error);
    item->SetStatus(DataItemStatusFailed);
    const QString message = GetItemErrorMessage(item);
    // Only the beginning is compared, so a row may give a shortened text. WriteQuotaFull stops
    // before the part about the drive, while HeaderDiskFull spells it out.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromUtf8(libraryText))) << message.toStdString();
}

// The step matters as much as the code. AVERROR(EPERM), which is -1, is expected to become an
// unsupported codec at WriteHeader, an output that cannot be created at CreateOutput, an
// unsupported resolution when opening a video encoder, and an unknown conversion error at Encode
// or Filter. Likewise AVERROR(EIO) blames the output when writing and the source when reading.
// EncoderNotImplemented sets the video flag and still expects ALL_ENCODERS_DISABLED, so the flag
// does not override a code that is clear by itself.
const LibavCase Cases[] = {
    // A muxer's bare -1 while starting the file is a stream it cannot take, not a refused file.
    { "HeaderOperationNotPermitted", LibavStep::WriteHeader, AVERROR(EPERM), false, Proc::UNSUPPORTED_CODEC_BY_FORMAT,
        "Conversion error. Invalid preset settings: unsupported codec for specified format." },
    { "HeaderPatchesWelcome", LibavStep::WriteHeader, AVERROR_PATCHWELCOME, false, Proc::UNSUPPORTED_CODEC_BY_FORMAT,
        "Conversion error. Invalid preset settings: unsupported codec for specified format." },
    { "HeaderDiskFull", LibavStep::WriteHeader, AVERROR(ENOSPC), false, Proc::NOT_ENOUGH_DISK_SPACE,
        "Conversion error. The files could not be converted because there is not enough disk space on drive /." },
    { "CreateNotPermitted", LibavStep::CreateOutput, AVERROR(EPERM), false, Proc::CAN_NOT_CREATE_OUTPUT_FILE,
        "Can not create output file" },
    { "CreateReadOnly", LibavStep::CreateOutput, AVERROR(EROFS), false, Proc::CAN_NOT_CREATE_OUTPUT_FILE,
        "Can not create output file" },
    { "WriteQuotaFull", LibavStep::WriteOutput, AVERROR(EDQUOT), false, Proc::NOT_ENOUGH_DISK_SPACE,
        "Conversion error. The files could not be converted" },
    { "WriteInputOutput", LibavStep::WriteOutput, AVERROR(EIO), false, Proc::CAN_NOT_CREATE_OUTPUT_FILE,
        "Can not create output file" },
    { "EncoderPatchesWelcome", LibavStep::OpenEncoder, AVERROR_PATCHWELCOME, false, Proc::ALL_ENCODERS_DISABLED,
        "The selected codec is not supported. Please choose a different codec." },
    { "EncoderNotImplemented", LibavStep::OpenEncoder, AVERROR(ENOSYS), true, Proc::ALL_ENCODERS_DISABLED,
        "The selected codec is not supported. Please choose a different codec." },
    { "VideoEncoderRefusesTheSize", LibavStep::OpenEncoder, AVERROR(EINVAL), true, Proc::UNSUPPORTED_RESOLUTION,
        "This codec does not support the selected resolution." },
    { "VideoEncoderBareFailure", LibavStep::OpenEncoder, AVERROR(EPERM), true, Proc::UNSUPPORTED_RESOLUTION,
        "This codec does not support the selected resolution." },
    { "EncoderOutOfMemory", LibavStep::OpenEncoder, AVERROR(ENOMEM), false, Proc::MEMORY_ENCODER_NOT_ENOUGH,
        "Your system does not have enough memory to convert this file." },
    { "EncodingPatchesWelcome", LibavStep::Encode, AVERROR_PATCHWELCOME, false, Proc::ALL_ENCODERS_DISABLED,
        "The selected codec is not supported." },
    { "EncodingBareFailure", LibavStep::Encode, AVERROR(EPERM), false, Proc::TRANSCODING_EXCEPTION,
        "Sorry, unknown conversion error occured." },
    { "FilterBareFailure", LibavStep::Filter, AVERROR(EPERM), false, Proc::TRANSCODING_EXCEPTION,
        "Sorry, unknown conversion error occured." },
    { "SourceMissing", LibavStep::OpenSource, AVERROR(ENOENT), false, Proc::CANT_OPEN_FILE,
        "The input file is corrupted or missing from the specified location." },
    { "SourceNotPermitted", LibavStep::OpenSource, AVERROR(EACCES), false, Proc::CANT_OPEN_FILE,
        "The input file is corrupted or missing from the specified location." },
    { "SourceReadFails", LibavStep::ReadSource, AVERROR(EIO), false, Proc::SOURCE_FILE_IO_ERROR,
        "The input file is corrupted or missing from the specified location." },
    // Nothing is wrong with the file when no descriptor is left to open it with.
    { "SourceWithoutDescriptors", LibavStep::OpenSource, AVERROR(EMFILE), false, Proc::TOO_MANY_OPEN_FILES,
        "The file could not be opened because too many files are open." },
    { "OutputWithoutDescriptors", LibavStep::CreateOutput, AVERROR(ENFILE), false, Proc::TOO_MANY_OPEN_FILES,
        "The file could not be opened because too many files are open." },
};

// The name field becomes part of the test's name, so each row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Errors, LibavFailureMessageTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<LibavCase>& info) { return info.param.name; });

// An output kept in the temporary folder because its own folder went: the row tells where it is.
TEST(KeptOutputMessage, NamesWhereTheOutputIsKept)
{
    auto item = std::make_shared<DataItem>(ioPath("/media/film.mkv"), FileListTest::Mp4Preset());
    item->SetDestinationPath(ioPath("/home/someone/.local/share/MediaOstrel/TranscoderTemp/film.mp4"));
    // The description differs on purpose from the expected message: the path the user reads has to
    // come from the item's destination, not from this text.
    item->SetProcessingError(Proc::ProcessingError(Proc::CAN_NOT_CREATE_OUTPUT_FILE,
        "The output folder /out is gone and cannot be made again: the output is kept as ..."));
    // The status is converted, not failed, yet the item carries an error. This pair is what
    // selects the message about a kept file.
    item->SetStatus(DataItemStatusConverted);
    EXPECT_EQ(GetItemErrorMessage(item).toStdString(),
        "The output folder is gone or cannot be written to. The converted file is kept at "
        "/home/someone/.local/share/MediaOstrel/TranscoderTemp/film.mp4.");
}

// A full disk is told with the drive and the folder the output was to go to, so the user knows
// where to make room.
TEST(FullDiskMessage, NamesTheDriveAndTheFolder)
{
    QTemporaryDir folder;
    // The output folder really exists, unlike the paths in the other tests, so the disk it lies on
    // can be looked up.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Videos/out")));
    // Cleaned so that the later search compares one plain form of the path, without doubled
    // separators or dot parts.
    const QString output = QDir::cleanPath(folder.filePath(QStringLiteral("Videos/out")));
    // The temporary folder on the same disk, so the output's folder is the one told.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // The environment belongs to the whole process, so the old value is saved before this and put
    // back as soon as the message has been built.
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
    auto item = std::make_shared<DataItem>(ioPath("/media/film.mkv"), FileListTest::Mp4Preset());
    item->SetDestinationPath(ioPath((output + QStringLiteral("/film.mp4")).toStdString()));
    item->SetProcessingError(Proc::ProcessingError(Proc::NOT_ENOUGH_DISK_SPACE, "Not enough disk space"));
    item->SetStatus(DataItemStatusFailed);
    const QString message = GetItemErrorMessage(item);
    // A null array means the variable was not set before; it is then removed again, since writing
    // it back would leave it set but empty.
    if (oldCache.isNull()) {
        qunsetenv("XDG_CACHE_HOME");
    } else {
        qputenv("XDG_CACHE_HOME", oldCache);
    }
    EXPECT_TRUE(message.contains(QStringLiteral("not enough disk space on drive"))) << message.toStdString();
    EXPECT_TRUE(message.contains(output)) << message.toStdString();
}

} // namespace
} // namespace Zelmar
