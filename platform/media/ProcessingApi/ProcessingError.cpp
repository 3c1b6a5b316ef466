/*
 * Pairs error codes with general English texts and picks the text an error reports. An error keeps
 * the description it was given, and the table is consulted only when that is empty, at the time
 * the text is asked for. The table is one map, built on first use and never changed, so errors can
 * be described from several threads.
 */
#include "media/ProcessingApi/ProcessingError.h"

#include <map>
#include <utility>

namespace Zelmar {
namespace Proc {

namespace {

// Keeping the table inside a function means it exists whenever it is first needed, even from the
// initialiser of another static object. The language makes that first construction happen once,
// also when threads race for it.
const std::map<int, const char*>& Descriptions()
{
    // The values point at string literals, which live as long as the program. Each code may appear
    // once: a second entry with the same key would be dropped silently. NO_ERRORS has no entry,
    // which is what makes its text empty.
    static const std::map<int, const char*> descriptions = {
        { NO_ELIGIBLE_STREAMS, "The source has no stream that the output can take" },
        { UNSUPPORTED_MEDIA_TYPE, "The media type is not supported" },
        { DATAHELPER_UNAVAILABLE, "The format data is not available" },
        { UNSUPPORTED_STREAM_TYPE_BY_FORMAT, "The output format cannot hold this kind of stream" },
        { TOO_MANY_STREAMS_FOR_FORMAT, "The output format cannot hold this many streams" },
        { UNSUPPORTED_CODEC_BY_FORMAT, "The output format cannot hold this codec" },
        { NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "The source has no audio stream for an audio output" },
        { ENCODER_NOT_EXISTS, "The encoder does not exist" },
        { DECODER_NOT_EXISTS, "No decoder exists for the source" },
        { ALL_ENCODERS_DISABLED, "Every encoder of the codec is disabled" },
        { ALL_DECODERS_DISABLED, "Every decoder of the codec is disabled" },
        { NEED_TO_DISABLE_IM_ACCELERATION, "Hardware acceleration has to be disabled for this conversion" },
        { MUXER_NOT_EXISTS, "The output format does not exist" },
        { ALL_MUXERS_DISABLED, "Every writer of the output format is disabled" },
        { UNSUPPORTED_RESOLUTION, "The encoder does not support this frame size" },
        { TARGET_AREA_BEYOND_FRAME, "The chosen area lies outside the frame" },
        { SOURCE_FRAME_TOO_SMALL, "The source frame is too small" },
        { INVALID_FRAME_PARAMETERS, "The frame parameters are invalid" },
        { TRANSCODING_EXCEPTION, "The conversion failed" },
        { NOT_ENOUGH_DISK_SPACE, "There is not enough disk space" },
        { IPC_ERROR, "Inter-process communication failed" },
        { INTERNAL_ERROR, "Internal error" },
        { OPERATION_ABORTED, "The operation was aborted" },
        { COPY_PROTECTED_MEDIA, "The source is copy-protected" },
        { INCONSISTENT_VIDEO_STREAMS_FOR_JOIN, "The video streams of the joined files do not match" },
        { INCONSISTENT_AUDIO_STREAMS_FOR_JOIN, "The audio streams of the joined files do not match" },
        { AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN, "A joined file has fewer audio streams than the output" },
        { NO_VIDEO_STREAMS_FOR_VIDEO_JOIN, "A joined file has no video stream" },
        { NO_AUDIO_STREAMS_FOR_AUDIO_JOIN, "A joined file has no audio stream" },
        { NOT_ENOUGH_FILES_FOR_JOIN, "Joining needs at least two files" },
        { CAN_NOT_CREATE_OUTPUT_FILE, "The output file cannot be created" },
        { MEMORY_ENCODER_NOT_ENOUGH, "There is not enough memory for the encoder" },
        { MEMORY_FILTER_NOT_ENOUGH, "There is not enough memory for the filters" },
        { SOURCE_FILE_IO_ERROR, "The source file cannot be read" },
        { CANT_OPEN_FILE, "The file cannot be opened" },
        { FORMAT_DISABLED, "The format is disabled" },
        { UNKNOWN_FORMAT, "The file format is unknown" },
        { STREAM_INFO_NOT_FOUND, "The streams of the file cannot be read" },
        { DURATION_NOT_FOUND, "The duration of the file is unknown" },
        { EXTRACTOR_PIPE_CRASHED, "The media information reader stopped" },
        { INCORRECT_FILE_PATH, "The file path is not valid" },
        { TOO_MANY_OPEN_FILES, "Too many files are open" },
        { PICTURE_TOO_LARGE, "The picture is too large" },
    };
    return descriptions;
}

} // namespace

// The description is stored as given, even when empty, and is not filled in from the table.
// Comparison uses the stored text: an error made with the code alone differs from one given the
// same general text explicitly, although both report the same description.
ProcessingError::ProcessingError(int code, std::string description, std::string codecId)
    : m_code(code)
    , m_description(std::move(description))
    , m_codecId(std::move(codecId))
{
}

// ProcessingError(ENCODER_NOT_EXISTS) reports "The encoder does not exist"; with a description of
// its own it reports that one instead.
std::string ProcessingError::GetErrorDescription() const
{
    if (!m_description.empty()) {
        return m_description;
    }
    return DescriptionOf(m_code);
}

std::string ProcessingError::DescriptionOf(int code)
{
    // Uses find because the map is const and an unknown code must not be an error: it gives an
    // empty string, so a caller that shows the text has to cope with an empty one.
    const auto found = Descriptions().find(code);
    return found == Descriptions().end() ? std::string() : std::string(found->second);
}

} // namespace Proc
} // namespace Zelmar
