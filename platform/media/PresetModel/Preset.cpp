/*
 * Turns a preset's description tree into a Preset, whose fields answer the IPreset getters. Create
 * is the way in: it runs the constructor, which reads the identity, then the container, then the
 * streams, and stops at the first required value that is missing. Optional values fall back to the
 * FormatRecord of the container, or to the container tag when there is no record. Failures of both
 * sorts, missing values and wrong types, leave Create as a PresetException. The index-based
 * getters go through At, which checks the range.
 */
#include "media/PresetModel/Preset.h"

#include "media/FormatConfig/FormatRecord.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/PresetException.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <stdexcept>

namespace Zelmar {
namespace Conf {

namespace {

// Being noreturn, it lets Create end in a catch block without a return value.
[[noreturn]] void Invalid(const std::string& text)
{
    ZELMAR_THROW(PresetException(PresetException::InvalidDescription, text));
}

// The tests run in this order so that GetString is reached only for a child that exists and holds
// text. A number or an empty string under the key is thus reported like a missing one.
std::string RequiredString(const Core::Property& node, const std::string& key, const std::string& where)
{
    if (!node.ChildExists(key) || !node.Child(key).IsString() || node.Child(key).GetString().empty()) {
        Invalid(where + " has no text under " + key);
    }
    return node.Child(key).GetString();
}

// A missing key gives an empty string; a value of another type still raises the property error
// that Create translates.
std::string OptionalString(const Core::Property& node, const std::string& key)
{
    return node.ChildExists(key) ? node.Child(key).GetString() : std::string();
}

// The encoder libavcodec picks for a codec id when the description names none.
std::string DefaultEncoder(const std::string& codecId)
{
    // The lookup takes codec names, not encoder names: "hevc" has a descriptor, "libx265" has none
    // and gives an empty string. The result is also empty when this libavcodec has no encoder for
    // the codec.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    const AVCodec* encoder = descriptor ? avcodec_find_encoder(descriptor->id) : nullptr;
    return encoder ? encoder->name : std::string();
}

} // namespace

boost::intrusive_ptr<IPreset> Preset::Create(const Core::Property& presetNode)
{
    try {
        return boost::intrusive_ptr<IPreset>(new Preset(presetNode));
    } catch (const PresetException&) {
        // Errors raised by Invalid already carry their text and pass through unchanged.
        throw;
    } catch (const Core::PropertyException& e) {
        // A value of the wrong type deep in the description: report it as a bad description.
        Invalid("Preset description cannot be read: " + e.Description());
    }
}

Preset::Preset(const Core::Property& presetNode)
    : m_node(presetNode)
{
    // Read first because the texts of the later errors name the preset by it.
    m_id = RequiredString(m_node, KEY_ID, "Preset");
    const std::string where = "Preset " + m_id;
    // Only a missing name falls back to the identifier; an empty one is kept.
    m_name = m_node.ChildExists(KEY_NAME) ? m_node.Child(KEY_NAME).GetString() : m_id;
    if (m_node.ChildExists(KEY_TAGS)) {
        for (const Core::Property& tag : m_node.Child(KEY_TAGS)) {
            m_tags.push_back(tag.GetString());
        }
    }
    m_userPreset = m_node.ChildExists(KEY_USER_PRESET) && m_node.Child(KEY_USER_PRESET).GetBool();
    // A parent identifier in the description of a preset that is not the user's is ignored.
    m_parentId = m_userPreset ? OptionalString(m_node, KEY_PARENT_ID) : std::string();

    if (!m_node.ChildExists(IFormatFile::TAG_CONTAINER)) {
        Invalid(where + " has no format node");
    }
    const Core::Property& format = m_node.Child(IFormatFile::TAG_CONTAINER);
    m_container = RequiredString(format, IFormatFile::TAG_CONTAINER, where);
    const FormatRecord* record = FormatRecord::Find(m_container);
    // Without a record the container tag serves as muxer name, extension and display name alike.
    // With one, an extension or format name in the description still wins over the record's, but
    // the muxer comes from the record alone.
    m_muxer = record ? record->muxer : m_container;
    m_extension = OptionalString(m_node, KEY_EXTENSION);
    if (m_extension.empty()) {
        m_extension = record ? record->extension : m_container;
    }
    m_formatName = OptionalString(m_node, KEY_FORMAT);
    if (m_formatName.empty()) {
        m_formatName = record ? record->displayName : m_container;
    }

    if (!format.ChildExists(KEY_STREAMS) || format.Child(KEY_STREAMS).Count() == 0) {
        Invalid(where + " has no streams");
    }
    for (const Core::Property& node : format.Child(KEY_STREAMS)) {
        Stream stream;
        stream.typeName = OptionalString(node, KEY_TYPE_ID);
        std::string codecKey;
        if (stream.typeName == STREAM_TYPE_VIDEO) {
            stream.kind = StreamKindVideo;
            codecKey = KEY_FILTER_VIDEO_CODEC;
        } else if (stream.typeName == STREAM_TYPE_AUDIO) {
            stream.kind = StreamKindAudio;
            codecKey = KEY_FILTER_AUDIO_CODEC;
        }
        // A stream of another kind, or one without its codec node, keeps an empty codec id and
        // encoder. A codec node without an id gets CODEC_ID_AUTO, and then its encoder stays empty
        // unless the node names one.
        if (!codecKey.empty() && node.ChildExists(codecKey)) {
            const Core::Property& codec = node.Child(codecKey);
            stream.codecId = codec.ChildExists(IFormatCodec::TAG_CODEC_ID)
                ? codec.Child(IFormatCodec::TAG_CODEC_ID).GetString()
                : IFormatCodec::CODEC_ID_AUTO;
            stream.encoder = OptionalString(codec, IFormatCodec::TAG_ENCODER);
            if (stream.encoder.empty() && stream.codecId != IFormatCodec::CODEC_ID_AUTO) {
                stream.encoder = DefaultEncoder(stream.codecId);
            }
        }
        // Streams of unknown type are added too, so index i here and child i of the streams node
        // stay the same stream.
        m_streams.push_back(stream);
    }
}

bool Preset::HasTag(const std::string& tag) const
{
    return std::find(m_tags.begin(), m_tags.end(), tag) != m_tags.end();
}

const Core::Property& Preset::GetProperty() const
{
    return m_node.Child(IFormatFile::TAG_CONTAINER);
}

const Core::Property& Preset::GetStreamProperty(std::size_t i) const
{
    // Called only for its range check, so that a bad index raises std::out_of_range before the
    // tree is touched.
    At(i);
    return GetProperty().Child(KEY_STREAMS).Child(i);
}

const Preset::Stream& Preset::At(std::size_t i) const
{
    if (i >= m_streams.size()) {
        throw std::out_of_range("Preset " + m_id + " has no stream " + std::to_string(i));
    }
    return m_streams[i];
}

} // namespace Conf
} // namespace Zelmar
