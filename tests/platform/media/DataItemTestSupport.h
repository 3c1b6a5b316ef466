/*
 * Supplies what tests of the media model need around it: a small preset built as a property tree,
 * and a listener that turns model events into text. Events go through Record into one list guarded
 * by a mutex, and each new one wakes the waiting calls, which test the list again.
 */
#pragma once

#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"
#include "media/PresetModel/Preset.h"
#include "support/ModelEventTexts.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar {
namespace TestSupport {

// A preset writing one video and one audio stream into the container; the format table gives
// its extension.
inline Conf::IPresetPtr MakePreset(const std::string& container)
{
    // Builds one stream node: its type, and a codec node whose key differs between video and
    // audio. No bitrate is set.
    const auto stream = [](const std::string& type, const std::string& codecKey, const std::string& codecId) {
        Core::Property node;
        node.AddChild(Conf::IPreset::KEY_TYPE_ID, type);
        Core::Property codec(codecKey);
        codec.AddChild(Conf::IFormatCodec::TAG_CODEC_ID, codecId);
        node.AddChild(codec);
        return node;
    };
    Core::Property streams(Conf::IPreset::KEY_STREAMS);
    streams.SetArrayType(true);
    streams.AddChild(stream(Conf::IPreset::STREAM_TYPE_VIDEO, Conf::IPreset::KEY_FILTER_VIDEO_CODEC, "h264"));
    streams.AddChild(stream(Conf::IPreset::STREAM_TYPE_AUDIO, Conf::IPreset::KEY_FILTER_AUDIO_CODEC, "aac"));
    Core::Property format(Conf::IFormatFile::TAG_CONTAINER);
    format.AddChild(streams);
    // The same tag names the format node and, inside it, the child that holds the container's
    // name.
    format.AddChild(Conf::IFormatFile::TAG_CONTAINER, container);
    Core::Property node;
    node.AddChild(Conf::IPreset::KEY_ID, "test." + container);
    node.AddChild(format);
    return Conf::Preset::Create(node);
}

// Records every event as text, e.g. "added 3", "status 5"; waits for a condition with a bound.
class EventRecorder : public Test::ModelEventTexts {
public:
    void OnAllTranscodingCompleted(bool success, const PathList& outputs) override
    {
        Record(std::string("completed ") + (success ? "ok " : "failed ") + std::to_string(outputs.size()));
    }

    // Returns a copy, so the caller can compare it while further events arrive.
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }
    // The condition is tested before the first wait, so events already recorded count. It runs
    // with the mutex held and must not call Events or Clear, which would lock it again. False
    // means the time ran out with the condition still unmet.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
        std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return done(m_events); });
    }
    // An earlier event with the same text satisfies this at once; call Clear first to wait for a
    // new one.
    bool WaitForEvent(const std::string& event, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return WaitFor(
            [&](const std::vector<std::string>& events) {
                return std::find(events.begin(), events.end(), event) != events.end();
            },
            timeout);
    }

private:
    void Record(const std::string& event) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
        }
        // Notifies after the lock is released, so a woken waiter can take the mutex straight away.
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

} // namespace TestSupport
} // namespace Zelmar
