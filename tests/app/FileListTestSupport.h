/*
 * Ready-made presets, a shared preset catalogue and event-loop helpers for tests of a file list.
 * The preset functions pass JSON text through PresetFromJson, and a test hands the result to a
 * TranscoderModel when it adds an item. MarkAnalysed then fills that item with made-up streams, so
 * a test need not wait for a real analysis. Changes that arrive through Qt events are seen after
 * Pump, or after PumpUntil when the moment is not known.
 */
#pragma once

#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/PresetModel/Preset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <string>

namespace Zelmar {
namespace FileListTest {

// A preset from its description in the catalogue's JSON form.
inline Conf::IPresetPtr PresetFromJson(const std::string& json)
{
    Core::Property node;
    // The description is put under a "preset" key first, so {"$$ID$$": "png"} is parsed as
    // {"preset": {"$$ID$$": "png"}}, and Create gets the outer node.
    Core::PropertySerializer::Deserialize(node, Core::DataInputString("{\"preset\": " + json + "}"), 1);
    return Conf::Preset::Create(node);
}

inline Conf::IPresetPtr Mp4Preset()
{
    return PresetFromJson(R"({"$$ID$$": "mp4_h264_720p", "$$NAME$$": "MP4 720p", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mp4", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264", "encoder": "libx264", "bitrate": 4000000,
         "bitrateMode": "cbr"}, "$$VIDEO_RESIZE$$": {"$$RESIZE$$": {"frameSize": "custom", "width": 1280,
         "height": 720}}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "aac", "encoder": "aac", "bitrate": 160000,
         "bitrateMode": "cbr"}}]}})");
}

inline Conf::IPresetPtr Mp3Preset()
{
    return PresetFromJson(R"({"$$ID$$": "mp3_192", "$$NAME$$": "MP3", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mp3", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "mp3", "encoder": "libmp3lame", "bitrate": 192000,
         "bitrateMode": "cbr"}}]}})");
}

inline Conf::IPresetPtr PngPreset()
{
    return PresetFromJson(R"({"$$ID$$": "png", "$$NAME$$": "PNG", "$$CONTAINER$$": {
        "$$CONTAINER$$": "image2", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "png", "encoder": "png"}}]}})");
}

// Gives an item a video stream (unless videoCount is 0) and audioCount audio streams, ready.
// The program's own preset catalogue, loaded once for the whole run: for tests that only read it.
inline const boost::intrusive_ptr<ClientAPI::PresetStorage>& SharedCatalogue()
{
    // Loaded on the first call; later callers get the same object, so a change made by one test
    // would show in the next.
    static const boost::intrusive_ptr<ClientAPI::PresetStorage> storage = [] {
        auto created = ClientAPI::PresetStorage::Create();
        created->LoadPresets(Settings::StandardPresetsPath(), ioPath());
        return created;
    }();
    return storage;
}

inline void MarkAnalysed(TranscoderModel& model, std::uint32_t uid, int audioCount = 1, int videoCount = 1)
{
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    // Ids run on from video to audio: with the defaults the video stream is 0 and the audio stream
    // 1.
    int id = 0;
    for (int i = 0; i < videoCount; ++i) {
        ModelStreamInfo video;
        video.kind = ModelStreamInfo::KIND_VIDEO;
        video.streamId = id++;
        video.codecId = "h264";
        video.width = 640;
        video.height = 360;
        video.bitrate = 2000000;
        result.video.push_back(video);
    }
    for (int i = 0; i < audioCount; ++i) {
        ModelStreamInfo audio;
        audio.kind = ModelStreamInfo::KIND_AUDIO;
        audio.streamId = id++;
        audio.codecId = "aac";
        audio.bitrate = 128000;
        audio.channelLayout = "stereo";
        audio.language = i == 0 ? "eng" : "";
        result.audio.push_back(audio);
    }
    result.metadata.duration = 3 * AV_TIME_SECOND;
    result.metadata.fileSize = 1000 + uid;
    model.GetItem(uid)->SetAnalysisResult(result);
    // Comes after the result is stored, so that whoever reacts to the notice reads the new
    // streams.
    model.NotifyItemChanged(uid);
}

// Runs the GUI thread's events until done() or five seconds.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more after the loop, so a condition met during the last round still counts as
    // success.
    return done();
}

inline void Pump()
{
    // Several rounds, because handling one event can post another: what the first round posts is
    // delivered in the second.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace FileListTest
} // namespace Zelmar
