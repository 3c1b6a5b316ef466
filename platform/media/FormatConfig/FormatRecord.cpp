/*
 * Keeps a fixed table of containers and resolves names to its entries. Find tries the name as a
 * container tag first; failing that, it shortens a demuxer name, translates it through an alias
 * list and searches the table once more. The pointers it returns lead into the static table, so
 * callers share the records and must not delete them.
 */
#include "media/FormatConfig/FormatRecord.h"

#include <algorithm>

namespace Zelmar {
namespace Conf {

const std::vector<FormatRecord>& FormatRecord::All()
{
    // Built on the first call and constant from then on, so pointers to its records stay valid
    // between calls. The container tag is what tells records apart: ts and m2ts share the mpegts
    // muxer, and m4v and m4a share ipod.
    static const std::vector<FormatRecord> records = {
        { "mp4", "mp4", "mp4", "MP4", FormatKind::Video, false },
        { "m4v", "ipod", "m4v", "M4V", FormatKind::Video, false },
        { "mkv", "matroska", "mkv", "MKV", FormatKind::Video, false },
        { "avi", "avi", "avi", "AVI", FormatKind::Video, false },
        { "mov", "mov", "mov", "MOV", FormatKind::Video, false },
        { "webm", "webm", "webm", "WebM", FormatKind::Video, false },
        { "mpg", "mpeg", "mpg", "MPEG", FormatKind::Video, false },
        { "vob", "vob", "vob", "VOB", FormatKind::Video, false },
        { "ts", "mpegts", "ts", "MPEG-TS", FormatKind::Video, false },
        { "m2ts", "mpegts", "m2ts", "M2TS", FormatKind::Video, false },
        { "flv", "flv", "flv", "FLV", FormatKind::Video, false },
        { "3gp", "3gp", "3gp", "3GP", FormatKind::Video, false },
        { "ogv", "ogg", "ogv", "OGV", FormatKind::Video, false },
        { "wmv", "asf", "wmv", "WMV", FormatKind::Video, false },
        { "gif", "gif", "gif", "GIF", FormatKind::Image, true },
        { "mp3", "mp3", "mp3", "MP3", FormatKind::Audio, false },
        { "aac", "adts", "aac", "AAC", FormatKind::Audio, false },
        { "m4a", "ipod", "m4a", "M4A", FormatKind::Audio, false },
        { "flac", "flac", "flac", "FLAC", FormatKind::Audio, false },
        { "wav", "wav", "wav", "WAV", FormatKind::Audio, false },
        { "ogg", "ogg", "ogg", "OGG", FormatKind::Audio, false },
        { "opus", "opus", "opus", "Opus", FormatKind::Audio, false },
        { "ac3", "ac3", "ac3", "AC3", FormatKind::Audio, false },
        { "aiff", "aiff", "aiff", "AIFF", FormatKind::Audio, false },
        { "wma", "asf", "wma", "WMA", FormatKind::Audio, false },
        { "mka", "matroska", "mka", "MKA", FormatKind::Audio, false },
        { "jpg", "image2", "jpg", "JPEG", FormatKind::Image, false },
        { "png", "image2", "png", "PNG", FormatKind::Image, false },
        { "bmp", "image2", "bmp", "BMP", FormatKind::Image, false },
        { "tiff", "image2", "tiff", "TIFF", FormatKind::Image, false },
        { "webp", "image2", "webp", "WebP", FormatKind::Image, false },
        { "srt", "srt", "srt", "SRT", FormatKind::Subtitle, false },
        { "ass", "ass", "ass", "ASS", FormatKind::Subtitle, false },
        { "ssa", "ass", "ssa", "SSA", FormatKind::Subtitle, false },
    };
    return records;
}

namespace {

// Compares the whole tag and its case, so "MP4" finds nothing.
const FormatRecord* FindExact(const std::string& name)
{
    const auto& records = FormatRecord::All();
    const auto found = std::find_if(
        records.begin(), records.end(), [&name](const FormatRecord& record) { return record.container == name; });
    return found == records.end() ? nullptr : &*found;
}

} // namespace

// For example, "mov,mp4,m4a,3gp" is no tag, is cut to "mov", matches no alias and is found by the
// last search. Without a comma, find gives npos and substr keeps the whole name. An empty or
// unknown name ends in null.
const FormatRecord* FormatRecord::Find(const std::string& name)
{
    // A real tag must win before any alias is tried, so "m2ts" keeps its own record.
    if (const FormatRecord* record = FindExact(name)) {
        return record;
    }
    // Demuxers answer with names of their own; map the usual ones onto the container tags.
    std::string first = name.substr(0, name.find(','));
    const std::string pipe = "_pipe";
    // The strict comparison keeps the start position above zero and leaves at least one character.
    // "png_pipe" has 8 characters and the ending 5, so the comparison starts at 3 and "png"
    // remains.
    if (first.size() > pipe.size() && first.compare(first.size() - pipe.size(), pipe.size(), pipe) == 0) {
        first.erase(first.size() - pipe.size());
    }
    // Where several tags share a muxer, the alias settles on one: "asf" gives wmv, not wma, and
    // "ipod" gives m4a, not m4v. The right-hand names must be tags of the table, or the lookup
    // returns null.
    static const std::vector<std::pair<std::string, std::string>> aliases = {
        { "matroska", "mkv" },
        { "mpeg", "mpg" },
        { "mpegts", "ts" },
        { "asf", "wmv" },
        { "jpeg", "jpg" },
        { "mjpeg", "jpg" },
        { "image2", "jpg" },
        { "tiff", "tiff" },
        { "adts", "aac" },
        { "ipod", "m4a" },
        { "aif", "aiff" },
        { "jpeg_pipe", "jpg" },
        { "webp", "webp" },
        { "ogg", "ogg" },
    };
    for (const auto& alias : aliases) {
        if (alias.first == first) {
            return FindExact(alias.second);
        }
    }
    return FindExact(first);
}

} // namespace Conf
} // namespace Zelmar
