#pragma once

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstddef>
#include <list>
#include <string>

namespace Zelmar {
namespace Core {
class Property;
} // namespace Core

namespace Conf {

// An output preset: a container with an ordered list of streams, each naming its codec and settings, plus
// the identifier, names and tags the catalogue shows it under. Presets never change once made; they are
// shared between the storage, the conversion list and the widgets as intrusive pointers to const.
//
// The preset's description is a property tree:
//   preset node:     KEY_ID, KEY_NAME, KEY_FORMAT, KEY_TAGS (array of strings), KEY_EXTENSION,
//                    KEY_USER_PRESET and KEY_PARENT_ID for a user preset, and under
//                    IFormatFile::TAG_CONTAINER the format node;
//   format node:     IFormatFile::TAG_CONTAINER (the container tag), KEY_STREAMS (array of stream nodes);
//   stream node:     KEY_TYPE_ID (STREAM_TYPE_VIDEO, STREAM_TYPE_AUDIO or another type), and the codec
//                    node under KEY_FILTER_VIDEO_CODEC or KEY_FILTER_AUDIO_CODEC
//                    (IFormatCodec::TAG_CODEC_ID, IFormatCodec::TAG_ENCODER, bitrate, size, rate ...).
class IPreset : public boost::intrusive_ref_counter<IPreset, boost::thread_safe_counter> {
public:
    // Keys of the preset node.
    static const std::string KEY_ID;
    static const std::string KEY_NAME;
    static const std::string KEY_FORMAT;
    static const std::string KEY_TAGS;
    static const std::string KEY_EXTENSION;
    static const std::string KEY_USER_PRESET;
    static const std::string KEY_PARENT_ID;
    // Keys of the format and stream nodes.
    static const std::string KEY_STREAMS;
    static const std::string INDEX;
    static const std::string KEY_TYPE_ID;
    static const std::string KEY_FILTER_VIDEO_CODEC;
    static const std::string KEY_FILTER_AUDIO_CODEC;
    static const std::string STREAM_TYPE_VIDEO;
    static const std::string STREAM_TYPE_AUDIO;
    // Tags: the featured presets carry KEY_DEFAULT_PRESET; group tags of devices and formats begin with
    // these prefixes, which also pick the group's default picture.
    static const std::string KEY_DEFAULT_PRESET;
    static const std::string DEVICE_TAG_PREFIX;
    static const std::string FORMAT_TAG_PREFIX;

    enum StreamKind { StreamKindOther = 0, StreamKindVideo = 1, StreamKindAudio = 2 };

    virtual ~IPreset() = default;

    // Unique in the storage and stable across releases: history, settings and device records keep it.
    virtual std::string GetId() const = 0;
    // The preset's own, untranslated name.
    virtual std::string GetName() const = 0;
    // The display name of the output format, such as "MP4".
    virtual std::string GetFormatName() const = 0;
    virtual std::list<std::string> GetTags() const = 0;
    virtual bool HasTag(const std::string& tag) const = 0;

    // The whole preset node, and the format node under IFormatFile::TAG_CONTAINER.
    virtual const Core::Property& GetPresetProperty() const = 0;
    virtual const Core::Property& GetProperty() const = 0;
    // Whether the preset node has a child of that key.
    virtual bool HasKey(const std::string& key) const = 0;

    virtual std::size_t GetStreamCount() const = 0;
    // The stream node of stream i; throws std::out_of_range past the last stream.
    virtual const Core::Property& GetStreamProperty(std::size_t i) const = 0;
    // KEY_TYPE_ID of stream i, and its kind.
    virtual std::string GetStreamTypeName(std::size_t i) const = 0;
    virtual StreamKind GetStreamKind(std::size_t i) const = 0;
    // The codec id of stream i (IFormatCodec::TAG_CODEC_ID) and the encoder that writes it.
    virtual std::string GetCodecId(std::size_t i) const = 0;
    virtual std::string GetEncoderName(std::size_t i) const = 0;

    virtual bool IsUserPreset() const = 0;
    // For a user preset, the identifier of the preset it was made from; empty otherwise.
    virtual std::string GetParentId() const = 0;

    // The container tag (IFormatFile::TAG_CONTAINER of the format node), the muxer that writes it, and
    // the output file extension without its dot.
    virtual std::string GetContainer() const = 0;
    virtual std::string GetMuxerName() const = 0;
    virtual std::string GetFileExtension() const = 0;
};

using IPresetPtr = boost::intrusive_ptr<const IPreset>;

} // namespace Conf
} // namespace Zelmar
