#pragma once

#include <map>
#include <string>

namespace Zelmar {
namespace Ostrel {

// Statistics describe a failed conversion by a stable name instead of the processing error's
// number. Numbers the processing layer never reports (19 and 20 among them) have no name.
inline const std::map<int, std::string> ConversionErrorNames = {
    { 1, "NO_ELIGIBLE_STREAMS" },
    { 2, "UNSUPPORTED_MEDIA_TYPE" },
    { 3, "DATAHELPER_UNAVAILABLE" },
    { 4, "UNSUPPORTED_STREAM_TYPE_BY_FORMAT" },
    { 5, "TOO_MANY_STREAMS_FOR_FORMAT" },
    { 6, "UNSUPPORTED_CODEC_BY_FORMAT" },
    { 7, "NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET" },
    { 8, "ENCODER_NOT_EXISTS" },
    { 9, "DECODER_NOT_EXISTS" },
    { 10, "ALL_ENCODERS_DISABLED" },
    { 11, "ALL_DECODERS_DISABLED" },
    { 12, "NEED_TO_DISABLE_IM_ACCELERATION" },
    { 13, "MUXER_NOT_EXISTS" },
    { 14, "ALL_MUXERS_DISABLED" },
    { 15, "UNSUPPORTED_RESOLUTION" },
    { 16, "TARGET_AREA_BEYOND_FRAME" },
    { 17, "SOURCE_FRAME_TOO_SMALL" },
    { 18, "INVALID_FRAME_PARAMETERS" },
    { 21, "TRANSCODING_EXCEPTION" },
    { 22, "NOT_ENOUGH_DISK_SPACE" },
    { 23, "IPC_ERROR" },
    { 24, "INTERNAL_ERROR" },
    { 25, "OPERATION_ABORTED" },
    { 26, "COPY_PROTECTED_MEDIA" },
    { 27, "INCONSISTENT_VIDEO_STREAMS_FOR_JOIN" },
    { 28, "INCONSISTENT_AUDIO_STREAMS_FOR_JOIN" },
    { 29, "AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN" },
    { 30, "NO_VIDEO_STREAMS_FOR_VIDEO_JOIN" },
    { 31, "NO_AUDIO_STREAMS_FOR_AUDIO_JOIN" },
    { 32, "NOT_ENOUGH_FILES_FOR_JOIN" },
    { 33, "CAN_NOT_CREATE_OUTPUT_FILE" },
    { 34, "MEMORY_ENCODER_NOT_ENOUGH" },
    { 35, "MEMORY_FILTER_NOT_ENOUGH" },
    { 36, "SOURCE_FILE_IO_ERROR" },
    { 37, "CANT_OPEN_FILE" },
    { 38, "FORMAT_DISABLED" },
    { 39, "UNKNOWN_FORMAT" },
    { 40, "STREAM_INFO_NOT_FOUND" },
    { 41, "DURATION_NOT_FOUND" },
    { 42, "EXTRACTOR_PIPE_CRASHED" },
    { 43, "INCORRECT_FILE_PATH" },
    { 44, "TOO_MANY_OPEN_FILES" },
    { 45, "PICTURE_TOO_LARGE" },
};

// The name of a processing error code; empty for 0 (no error) and for any code without a name,
// so callers can substitute their own fallback.
std::string GetConversionErrorName(int errorCode);

} // namespace Ostrel
} // namespace Zelmar
