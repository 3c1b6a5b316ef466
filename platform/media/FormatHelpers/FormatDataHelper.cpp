/*
 * Answers which audio codecs an output container can hold and how many audio tracks it takes. A
 * fixed table holds the rules, and Create copies one row into a new helper: the track limit
 * becomes a property and the codec list a constraint. The constraint is filed under a key that
 * spells the path to the audio codec id inside a preset, so readers must build it with
 * AudioCodecConstraintKey.
 */
#include "media/FormatHelpers/FormatDataHelper.h"

#include "media/FormatConfig/FormatRecord.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/FormatConfig/ValueListConstraint.h"

#include "base/Exception/Exception.h"

#include <map>
#include <stdexcept>

namespace Zelmar {
namespace Conf {

namespace {

// One table row. An empty codec list means that no audio codec constraint is published, which
// differs from a track limit of 0.
struct ContainerRules {
    int64_t audioTrackLimit;
    std::vector<std::string> audioCodecs;
};

// The order inside each codec list is kept in the constraint, so a new codec belongs after the
// usual one. For "flv" the row gives a limit of 1 and the codecs aac, then mp3.
const std::map<std::string, ContainerRules>& Rules()
{
    static const std::map<std::string, ContainerRules> rules = {
        { "mp4", { 0, { "aac", "mp3", "ac3", "alac", "opus" } } },
        { "m4v", { 0, { "aac", "ac3", "alac" } } },
        { "mkv", { 0, { "aac", "ac3", "mp3", "opus", "vorbis", "flac", "pcm_s16le" } } },
        { "avi", { 0, { "mp3", "ac3", "mp2", "pcm_s16le" } } },
        { "mov", { 0, { "aac", "alac", "ac3", "mp3", "pcm_s16le", "pcm_s16be" } } },
        { "webm", { 0, { "opus", "vorbis" } } },
        { "mpg", { 0, { "mp2", "ac3", "mp3" } } },
        { "vob", { 0, { "ac3", "mp2" } } },
        { "ts", { 0, { "aac", "ac3", "mp2", "mp3" } } },
        { "m2ts", { 0, { "ac3", "aac", "mp2" } } },
        { "flv", { 1, { "aac", "mp3" } } },
        { "3gp", { 1, { "aac", "amr_nb" } } },
        { "ogv", { 0, { "vorbis", "opus", "flac" } } },
        { "wmv", { 0, { "wmav2" } } },
        { "gif", { 0, {} } },
        { "mp3", { 1, { "mp3" } } },
        { "aac", { 1, { "aac" } } },
        { "m4a", { 1, { "aac", "alac" } } },
        { "flac", { 1, { "flac" } } },
        { "wav", { 1, { "pcm_s16le" } } },
        { "ogg", { 1, { "vorbis", "opus", "flac" } } },
        { "opus", { 1, { "opus" } } },
        { "ac3", { 1, { "ac3" } } },
        { "aiff", { 1, { "pcm_s16be" } } },
        { "wma", { 1, { "wmav2" } } },
        { "mka", { 0, { "aac", "ac3", "mp3", "opus", "vorbis", "flac" } } },
        { "jpg", { 0, {} } },
        { "png", { 0, {} } },
        { "bmp", { 0, {} } },
        { "tiff", { 0, {} } },
        { "webp", { 0, {} } },
    };
    return rules;
}

} // namespace

// Joined on the first call and then kept, so the returned reference stays valid for the rest of
// the program.
const std::string& FormatDataHelper::AudioCodecConstraintKey()
{
    static const std::string key = IPreset::KEY_STREAMS + IPreset::INDEX + IPreset::STREAM_TYPE_AUDIO
        + Core::Property::SEPARATOR + IPreset::KEY_FILTER_AUDIO_CODEC + Core::Property::SEPARATOR
        + IFormatCodec::TAG_CODEC_ID;
    return key;
}

boost::intrusive_ptr<FormatDataHelper> FormatDataHelper::Create(const std::string& container)
{
    const FormatRecord* record = FormatRecord::Find(container);
    // The table is searched with the container of the record found, not with the caller's text. A
    // missing record is mapped to end(), so an unknown container and one without a row fail in the
    // same check.
    const auto rules = record ? Rules().find(record->container) : Rules().end();
    if (rules == Rules().end()) {
        throw AddCallStack<std::invalid_argument>("No data for the output format \"" + container + "\"");
    }
    boost::intrusive_ptr<FormatDataHelper> helper(new FormatDataHelper());
    Core::Property limits(IFormatFile::TAG_LIMITS);
    // The limit is stored before the node is added, because AddChild takes the node by value and
    // later changes to limits would not reach the helper.
    limits.AddChild(IFormatFile::TAG_LIMITS_AUDIO, rules->second.audioTrackLimit);
    helper->m_properties.AddChild(limits);
    if (!rules->second.audioCodecs.empty()) {
        helper->m_constraints.emplace(
            AudioCodecConstraintKey(), ValueListConstraint::FromNames(rules->second.audioCodecs));
    }
    return helper;
}

} // namespace Conf
} // namespace Zelmar
