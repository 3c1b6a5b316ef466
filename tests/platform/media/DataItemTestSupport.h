#pragma once

#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"

#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zelmar {
namespace TestSupport {

// A preset that knows only its container and extension, which is all the list reads of it.
class TestPreset : public Conf::IPreset {
public:
    TestPreset(std::string container, std::string extension)
        : m_container(std::move(container))
        , m_extension(std::move(extension))
    {
    }
    static Conf::IPresetPtr Make(const std::string& container, const std::string& extension)
    {
        return Conf::IPresetPtr(new TestPreset(container, extension));
    }

    std::string GetId() const override { return "test." + m_container; }
    std::string GetName() const override { return m_container; }
    std::string GetFormatName() const override { return m_container; }
    std::list<std::string> GetTags() const override { return {}; }
    bool HasTag(const std::string&) const override { return false; }
    const Core::Property& GetPresetProperty() const override { throw std::logic_error("no property tree"); }
    const Core::Property& GetProperty() const override { throw std::logic_error("no property tree"); }
    bool HasKey(const std::string&) const override { return false; }
    std::size_t GetStreamCount() const override { return 0; }
    const Core::Property& GetStreamProperty(std::size_t) const override { throw std::out_of_range("no streams"); }
    std::string GetStreamTypeName(std::size_t) const override { return {}; }
    StreamKind GetStreamKind(std::size_t) const override { return StreamKindOther; }
    std::string GetCodecId(std::size_t) const override { return {}; }
    std::string GetEncoderName(std::size_t) const override { return {}; }
    bool IsUserPreset() const override { return false; }
    std::string GetParentId() const override { return {}; }
    std::string GetContainer() const override { return m_container; }
    std::string GetMuxerName() const override { return m_container; }
    std::string GetFileExtension() const override { return m_extension; }

private:
    std::string m_container;
    std::string m_extension;
};

// Records every event as text, e.g. "added 3", "status 5"; waits for a condition with a bound.
class EventRecorder : public ITranscoderModelEvent {
public:
    void OnStatusChanged(unsigned int flags) override { Record("status " + std::to_string(flags)); }
    void OnItemAdded(unsigned int uid) override { Record("added " + std::to_string(uid)); }
    void OnItemsAdded(const std::vector<unsigned int>& uids) override
    {
        std::string text = "list";
        for (unsigned int uid : uids) {
            text += " " + std::to_string(uid);
        }
        Record(text);
    }
    void OnItemChanged(unsigned int uid) override { Record("changed " + std::to_string(uid)); }
    void OnItemRemoved(unsigned int uid) override { Record("removed " + std::to_string(uid)); }
    void OnAllTranscodingCompleted(bool success, const PathList& outputs) override
    {
        Record(std::string("completed ") + (success ? "ok " : "failed ") + std::to_string(outputs.size()));
    }
    void OnAllTranscodingAborted(const PathList& outputs) override
    {
        Record("aborted " + std::to_string(outputs.size()));
    }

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
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
        std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return done(m_events); });
    }
    bool WaitForEvent(const std::string& event, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return WaitFor(
            [&](const std::vector<std::string>& events) {
                return std::find(events.begin(), events.end(), event) != events.end();
            },
            timeout);
    }

private:
    void Record(const std::string& event)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

} // namespace TestSupport
} // namespace Zelmar
