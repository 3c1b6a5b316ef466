/*
 * Holds a preset as its description tree together with values worked out from it once, in the
 * constructor. Nothing changes them afterwards: every public member function but the static Create
 * is const, so a getter only returns a stored value or a node of the tree. The constructor is
 * private, which makes Create the only way for other code to obtain one.
 */
#pragma once

#include "media/FormatConfig/IPreset.h"
#include "media/FormatConfig/PropertyTree.h"

#include <vector>

namespace Zelmar {
namespace Conf {

// A preset made from its description (see IPreset for the layout of the tree).
class Preset : public IPreset {
public:
    // Throws PresetException when the node has no identifier, no format node, no container tag or no
    // stream, or when a value has the wrong type.
    static boost::intrusive_ptr<IPreset> Create(const Core::Property& presetNode);

    std::string GetId() const override { return m_id; }
    std::string GetName() const override { return m_name; }
    std::string GetFormatName() const override { return m_formatName; }
    std::list<std::string> GetTags() const override { return m_tags; }
    bool HasTag(const std::string& tag) const override;

    // Refers to the member itself, so it is valid only while the preset is alive; callers must
    // hold the preset as long as they use the node.
    const Core::Property& GetPresetProperty() const override { return m_node; }
    const Core::Property& GetProperty() const override;
    bool HasKey(const std::string& key) const override { return m_node.ChildExists(key); }

    std::size_t GetStreamCount() const override { return m_streams.size(); }
    const Core::Property& GetStreamProperty(std::size_t i) const override;
    std::string GetStreamTypeName(std::size_t i) const override { return At(i).typeName; }
    // Like the other getters that take an index, it throws std::out_of_range past the last stream.
    StreamKind GetStreamKind(std::size_t i) const override { return At(i).kind; }
    std::string GetCodecId(std::size_t i) const override { return At(i).codecId; }
    std::string GetEncoderName(std::size_t i) const override { return At(i).encoder; }

    bool IsUserPreset() const override { return m_userPreset; }
    std::string GetParentId() const override { return m_parentId; }

    std::string GetContainer() const override { return m_container; }
    std::string GetMuxerName() const override { return m_muxer; }
    std::string GetFileExtension() const override { return m_extension; }

private:
    // What was read for one stream; entry i belongs to child i of the description's streams node.
    struct Stream {
        std::string typeName;
        // Stays at this value when the type name is neither the video nor the audio one.
        StreamKind kind = StreamKindOther;
        std::string codecId;
        // The encoder named in the description, else libavcodec's default for the codec; empty
        // when the codec id is automatic and no encoder is named.
        std::string encoder;
    };

    explicit Preset(const Core::Property& presetNode);
    const Stream& At(std::size_t i) const;

    Core::Property m_node;
    std::string m_id;
    std::string m_name;
    std::string m_formatName;
    std::list<std::string> m_tags;
    bool m_userPreset = false;
    // Filled for user presets only.
    std::string m_parentId;
    std::string m_container;
    // The record's muxer, which may differ from the container tag; equal to the tag when the
    // container has no record.
    std::string m_muxer;
    std::string m_extension;
    std::vector<Stream> m_streams;
};

} // namespace Conf
} // namespace Zelmar
