#include "media/Engine/LibavFailure.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/LibavPointers.h"

#include <glog/logging.h>

#include <cerrno>

namespace Zelmar {
namespace Proc {

namespace {

bool IsDiskFull(int error)
{
    return error == AVERROR(ENOSPC) || error == AVERROR(EDQUOT) || error == AVERROR(EFBIG);
}

// The library has no such feature or parameter combination: libav says "patches welcome" or
// "function not implemented".
bool IsUnsupported(int error)
{
    return error == AVERROR_PATCHWELCOME || error == AVERROR(ENOSYS) || error == AVERROR_EXPERIMENTAL;
}

} // namespace

int LibavFailure::CodeOf(LibavStep step, int error, bool video)
{
    if (error == AVERROR(ENOMEM)) {
        return step == LibavStep::Filter ? MEMORY_FILTER_NOT_ENOUGH : MEMORY_ENCODER_NOT_ENOUGH;
    }
    // Whatever was being opened is not to blame when no descriptor is left to open it with.
    if (error == AVERROR(EMFILE) || error == AVERROR(ENFILE)) {
        return TOO_MANY_OPEN_FILES;
    }
    switch (step) {
    case LibavStep::OpenSource:
        if (error == AVERROR_INVALIDDATA || error == AVERROR_DEMUXER_NOT_FOUND) {
            return UNKNOWN_FORMAT;
        }
        return CANT_OPEN_FILE;
    case LibavStep::ReadSource:
        return SOURCE_FILE_IO_ERROR;
    case LibavStep::OpenDecoder:
        return DECODER_NOT_EXISTS;
    case LibavStep::OpenEncoder:
        if (error == AVERROR_ENCODER_NOT_FOUND) {
            return ENCODER_NOT_EXISTS;
        }
        if (IsUnsupported(error)) {
            return ALL_ENCODERS_DISABLED;
        }
        // Encoders refuse picture sizes they cannot code with EINVAL, ERANGE or a bare -1.
        return video ? UNSUPPORTED_RESOLUTION : TRANSCODING_EXCEPTION;
    case LibavStep::Encode:
        return IsUnsupported(error) ? ALL_ENCODERS_DISABLED : TRANSCODING_EXCEPTION;
    case LibavStep::Filter:
        return TRANSCODING_EXCEPTION;
    case LibavStep::CreateOutput:
    case LibavStep::WriteOutput:
        return IsDiskFull(error) ? NOT_ENOUGH_DISK_SPACE : CAN_NOT_CREATE_OUTPUT_FILE;
    case LibavStep::WriteHeader:
        if (IsDiskFull(error)) {
            return NOT_ENOUGH_DISK_SPACE;
        }
        if (error == AVERROR(EIO) || error == AVERROR(EACCES) || error == AVERROR(EROFS)) {
            return CAN_NOT_CREATE_OUTPUT_FILE;
        }
        // The file is open by now: what the header refuses is the streams. Muxers say so with
        // EINVAL, "patches welcome" or a bare -1, which reads "Operation not permitted".
        return UNSUPPORTED_CODEC_BY_FORMAT;
    }
    return TRANSCODING_EXCEPTION;
}

void LibavFailure::Throw(LibavStep step, int error, const std::string& what, bool video, const std::string& codecId)
{
    const int code = CodeOf(step, error, video);
    LOG(WARNING) << what << ": " << AvErrorText(error) << " (libav error " << error << ", processing error " << code
                 << ")";
    throw EngineFailure(code, what, codecId);
}

} // namespace Proc
} // namespace Zelmar
