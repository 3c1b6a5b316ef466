/*
 * Answers questions about formats from three sources: fixed extension lists for the dialog groups,
 * the kind stored in the record that FormatRecord::Find returns, and the streams of a preset.
 * Names without a record and presets without streams get false rather than an error.
 */
#include "media/FormatConfig/FormatFunctions.h"

#include "media/FormatConfig/FormatRecord.h"
#include "media/FormatConfig/IFormatFile.h"

namespace Zelmar {
namespace Conf {

std::vector<std::string> GetSupportedFormatExtensions(const std::string& group)
{
    if (group == IFormatFile::GROUP_ALL_VIDEO) {
        return { "mp4", "m4v", "mkv", "avi", "mov", "qt", "webm", "mpg", "mpeg", "m1v", "m2v", "vob", "ifo", "ts",
            "m2ts", "mts", "flv", "f4v", "3gp", "3g2", "ogv", "wmv", "asf", "divx", "xvid", "mxf", "dv", "rm", "rmvb",
            "swf", "gif" };
    }
    if (group == IFormatFile::GROUP_ALL_AUDIO) {
        return { "mp3", "aac", "m4a", "m4b", "flac", "wav", "ogg", "oga", "opus", "ac3", "aiff", "aif", "wma", "mka",
            "amr", "ape", "au", "caf", "dts", "mp2", "wv" };
    }
    if (group == IFormatFile::GROUP_ALL_IMAGES) {
        return { "jpg", "jpeg", "png", "bmp", "tif", "tiff", "webp" };
    }
    return {};
}

std::string GetFormatExtentionTip(const std::string&)
{
    return std::string();
}

bool IsAudioContainer(const std::string& container)
{
    const FormatRecord* record = FormatRecord::Find(container);
    // The answer is that of the one record the name resolves to: "matroska" leads to the mkv
    // record and gives false, though mka is written by the same muxer.
    return record && record->kind == FormatKind::Audio;
}

bool IsAudioOnlyPreset(const IPresetPtr& preset)
{
    // A preset with no streams would pass the loop below unchecked and count as audio only, so it
    // is turned away here.
    if (!preset || preset->GetStreamCount() == 0) {
        return false;
    }
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        // One stream of another kind settles it, StreamKindOther included.
        if (preset->GetStreamKind(i) != IPreset::StreamKindAudio) {
            return false;
        }
    }
    return true;
}

} // namespace Conf

namespace OstrelCore {

bool IsImageFormat(const std::string& container, Conf::AnimatedImages animated)
{
    const Conf::FormatRecord* record = Conf::FormatRecord::Find(container);
    if (!record || record->kind != Conf::FormatKind::Image) {
        return false;
    }
    // Still formats such as png pass with either setting; gif passes only with
    // IncludeAnimatedImages.
    return !record->animated || animated == Conf::IncludeAnimatedImages;
}

} // namespace OstrelCore
} // namespace Zelmar
