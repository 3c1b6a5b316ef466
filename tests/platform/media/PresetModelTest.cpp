/*
 * Builds preset descriptions by hand and checks what Conf::Preset::Create makes of them. Node()
 * assembles a small valid description from Stream() parts, and the first two tests read back both
 * the values it gives and those filled in for it. The parameterised test starts from the same
 * valid node, spoils one thing per case and expects a PresetException, so a refusal can be put
 * down to that change.
 */
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/PresetException.h"
#include "media/PresetModel/Preset.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Zelmar;
using Conf::IFormatFile;
using Conf::IPreset;

namespace {

Core::Property Stream(const std::string& type, const std::string& codecKey, const std::string& codecId,
    const std::string& encoder = std::string())
{
    Core::Property stream;
    stream.AddChild(IPreset::KEY_TYPE_ID, type);
    Core::Property codec(codecKey);
    codec.AddChild(Conf::IFormatCodec::TAG_CODEC_ID, codecId);
    // Without an encoder the tag is left out altogether, which lets a test see the codec's default
    // encoder being chosen.
    if (!encoder.empty()) {
        codec.AddChild(Conf::IFormatCodec::TAG_ENCODER, encoder);
    }
    stream.AddChild(codec);
    return stream;
}

// A preset node as the program makes one for "same as input": no tags, format name or extension.
Core::Property Node(const std::string& container)
{
    Core::Property streams(IPreset::KEY_STREAMS);
    streams.SetArrayType(true);
    streams.AddChild(Stream(IPreset::STREAM_TYPE_AUDIO, IPreset::KEY_FILTER_AUDIO_CODEC, "aac"));
    streams.AddChild(Stream(IPreset::STREAM_TYPE_VIDEO, IPreset::KEY_FILTER_VIDEO_CODEC, "h264", "libx264"));
    // A type that is neither audio nor video, to reach StreamKindOther.
    streams.AddChild(Stream("subtitle", "none", "srt"));
    Core::Property format(IFormatFile::TAG_CONTAINER);
    format.AddChild(streams);
    // The same key names the format node and the container text inside it, so getting from the top
    // node to the text takes two steps through TAG_CONTAINER.
    format.AddChild(IFormatFile::TAG_CONTAINER, container);
    Core::Property node;
    node.AddChild(IPreset::KEY_ID, std::string("same_as_input"));
    node.AddChild(format);
    return node;
}

TEST(Preset, FillsWhatTheDescriptionLeavesOutFromTheFormatTable)
{
    const auto preset = Conf::Preset::Create(Node("mkv"));
    EXPECT_EQ(preset->GetId(), "same_as_input");
    // The node has no name, so the identifier serves as one.
    EXPECT_EQ(preset->GetName(), "same_as_input");
    EXPECT_EQ(preset->GetFormatName(), "MKV");
    EXPECT_EQ(preset->GetMuxerName(), "matroska");
    EXPECT_EQ(preset->GetFileExtension(), "mkv");
    EXPECT_TRUE(preset->GetTags().empty());
    EXPECT_FALSE(preset->IsUserPreset());
    EXPECT_EQ(preset->GetProperty().Child(IFormatFile::TAG_CONTAINER).GetString(), "mkv");
}

TEST(Preset, DescribesEachStream)
{
    const auto preset = Conf::Preset::Create(Node("mp4"));
    ASSERT_EQ(preset->GetStreamCount(), 3u);
    EXPECT_EQ(preset->GetStreamKind(0), IPreset::StreamKindAudio);
    EXPECT_EQ(preset->GetEncoderName(0), "aac") << "the default encoder of the codec";
    EXPECT_EQ(preset->GetStreamKind(1), IPreset::StreamKindVideo);
    EXPECT_EQ(preset->GetCodecId(1), "h264");
    EXPECT_EQ(preset->GetEncoderName(1), "libx264");
    EXPECT_EQ(preset->GetStreamKind(2), IPreset::StreamKindOther);
    EXPECT_EQ(preset->GetStreamTypeName(2), "subtitle");
    EXPECT_EQ(preset->GetStreamProperty(1).Child(IPreset::KEY_TYPE_ID).GetString(), IPreset::STREAM_TYPE_VIDEO);
    // With three streams the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(preset->GetStreamProperty(3), std::out_of_range);
    EXPECT_THROW(preset->GetEncoderName(3), std::out_of_range);
}

struct BrokenNode {
    const char* name;
    // Spoils a valid node in place, before it is handed to Create.
    std::function<void(Core::Property&)> breakIt;
};

class BrokenPresetTest : public testing::TestWithParam<BrokenNode> { };

TEST_P(BrokenPresetTest, IsRefusedWithAPresetException)
{
    Core::Property node = Node("mp4");
    GetParam().breakIt(node);
    try {
        Conf::Preset::Create(node);
        // Reached when Create throws nothing. An exception of another type is not caught here, and
        // GoogleTest reports it as a failure.
        FAIL() << "accepted";
    } catch (const Conf::PresetException& e) {
        EXPECT_EQ(e.GetCode(), Conf::PresetException::InvalidDescription);
    }
}

// Returns a reference into the node, so what a case changes through it reaches the description
// given to Create.
Core::Property& Format(Core::Property& node)
{
    return node.Child(IFormatFile::TAG_CONTAINER);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPresetTest,
    testing::Values(BrokenNode { "NoId", [](Core::Property& n) { n.SetChild(IPreset::KEY_ID, std::string()); } },
        BrokenNode { "IdNotText", [](Core::Property& n) { n.SetChild(IPreset::KEY_ID, int64_t(7)); } },
        BrokenNode { "NoFormatNode",
            [](Core::Property& n) {
                Core::Property copy;
                copy.AddChild(IPreset::KEY_ID, std::string("x"));
                n = copy;
            } },
        BrokenNode {
            "NoContainer", [](Core::Property& n) { Format(n).SetChild(IFormatFile::TAG_CONTAINER, std::string()); } },
        BrokenNode { "NoStreams",
            [](Core::Property& n) {
                // The list is present and has the array type but holds no entries, so the refusal
                // is for having no streams, not for a missing key.
                Core::Property empty(IPreset::KEY_STREAMS);
                empty.SetArrayType(true);
                Format(n).SetChild(empty);
            } },
        BrokenNode { "TagNotText",
            [](Core::Property& n) {
                Core::Property tags(IPreset::KEY_TAGS);
                // The entry is a bool where a tag has to be text.
                tags.AddChild(std::string(), true);
                n.AddChild(tags);
            } }),
    [](const testing::TestParamInfo<BrokenNode>& info) { return std::string(info.param.name); });

} // namespace
