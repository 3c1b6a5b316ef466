#pragma once

#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/PresetModel/Preset.h"
#include "media/ProcessingCore/CoreManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Zelmar {
namespace TestSupport {

// An MP4 preset with H.264 and AAC that keeps the source's picture size, as the upscaling tool's
// own "same as input" preset does.
inline Conf::IPresetPtr Mp4Preset()
{
    const auto stream = [](const std::string& type, const std::string& codecKey, const std::string& codecId,
                            const std::string& encoder) {
        Core::Property node;
        node.AddChild(Conf::IPreset::KEY_TYPE_ID, type);
        Core::Property codec(codecKey);
        codec.AddChild(Conf::IFormatCodec::TAG_CODEC_ID, codecId);
        codec.AddChild(Conf::IFormatCodec::TAG_ENCODER, encoder);
        node.AddChild(codec);
        return node;
    };
    Core::Property streams(Conf::IPreset::KEY_STREAMS);
    streams.SetArrayType(true);
    streams.AddChild(
        stream(Conf::IPreset::STREAM_TYPE_VIDEO, Conf::IPreset::KEY_FILTER_VIDEO_CODEC, "h264", "libx264"));
    streams.AddChild(stream(Conf::IPreset::STREAM_TYPE_AUDIO, Conf::IPreset::KEY_FILTER_AUDIO_CODEC, "aac", "aac"));
    Core::Property format(Conf::IFormatFile::TAG_CONTAINER);
    format.AddChild(streams);
    format.AddChild(Conf::IFormatFile::TAG_CONTAINER, std::string("mp4"));
    Core::Property node;
    node.AddChild(Conf::IPreset::KEY_ID, std::string("same_as_input"));
    node.AddChild(Conf::IPreset::KEY_NAME, std::string("same_as_input"));
    node.AddChild(format);
    return Conf::Preset::Create(node);
}

// An analysed item of the file, as the tool's media info controller makes it; a source that does
// not open is an item too, whose conversion fails.
inline std::shared_ptr<DataItem> AnalysedItem(const std::string& source, const std::string& destination = {})
{
    auto item = std::make_shared<DataItem>(ioPath(source), Mp4Preset());
    try {
        item->ExtractStreamsInfo();
    } catch (const std::exception&) {
    }
    if (!destination.empty()) {
        item->SetDestinationPath(ioPath(destination));
    }
    return item;
}

// An item with two H.264 video streams of 320x240 and no file behind it.
inline std::shared_ptr<DataItem> TwoVideoStreamItem()
{
    auto item = std::make_shared<DataItem>(ioPath("/nowhere/two.mkv"), Mp4Preset());
    DataItem::AnalysisResult analysis;
    analysis.status = DataItemStatusReady;
    analysis.metadata.formatName = "matroska,webm";
    analysis.metadata.duration = 1000000;
    for (int id = 0; id < 2; ++id) {
        ModelStreamInfo video;
        video.kind = ModelStreamInfo::KIND_VIDEO;
        video.streamId = id;
        video.codecId = "h264";
        video.width = 320;
        video.height = 240;
        video.frameRateNum = 25;
        video.pixelFormat = "yuv420p";
        analysis.video.push_back(video);
    }
    item->SetAnalysisResult(analysis);
    return item;
}

// Tests whose checks ask the processing core, which the program starts before any of them; the
// core is stopped again only when the suite was the one to start it.
class CoreStartedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wasInitialized = Core::CoreManager::Instance().IsInitialized();
        if (!wasInitialized) {
            Core::CoreManager::Instance().Initialize({}, {}, nullptr, true);
            Core::CoreManager::Instance().WaitUntilInitialized();
        }
    }
    static void TearDownTestSuite()
    {
        if (!wasInitialized) {
            Core::CoreManager::Instance().Uninitialize();
        }
    }
    static inline bool wasInitialized = false;
};

} // namespace TestSupport
} // namespace Zelmar
