#pragma once

#include "media/ProcessingSettings/Settings.h"
#include "media/ProcessingSettings/SettingsEditStream.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// The processing model of one item: its edit streams, one per source video and audio stream in
// source order, and the item-wide settings (the cut filter, soft subtitles) kept by class id.
class ModelItemWithStreams : public boost::intrusive_ref_counter<ModelItemWithStreams, boost::thread_safe_counter> {
public:
    ModelItemWithStreams() = default;

    // Replaces the edit streams; used once the source has been analysed.
    void SetStreams(int kind, std::vector<SettingsEditStreamPtr> streams);
    // Kind 1 video, 2 audio; other kinds have no edit streams.
    std::vector<SettingsEditStreamPtr> GetStreams(int kind) const;

    // The cut filter is always there: when none was set, a disabled one is made and kept, so an
    // edit made on the returned object stays on the item.
    std::shared_ptr<Settings> GetSettings(const std::string& classId) const;
    // Replaces an object of the same class; a null object is ignored.
    void SetSettings(const std::shared_ptr<Settings>& settings);
    void RemoveSettings(const std::string& classId);
    // In the order they were first set; a disabled cut filter is left out.
    std::vector<std::shared_ptr<Settings>> GetAllSettings() const;

    boost::intrusive_ptr<ModelItemWithStreams> Clone() const;
    // A disabled cut filter counts as no cut filter.
    bool IsEqual(const ModelItemWithStreams& other) const;
    // Takes over the settings of other (item-wide ones and those of the streams, matched by
    // position); streams other has not are cleared.
    void ApplySettingsFrom(const ModelItemWithStreams& other);

private:
    mutable std::mutex m_mutex;
    std::vector<SettingsEditStreamPtr> m_videoStreams;
    std::vector<SettingsEditStreamPtr> m_audioStreams;
    mutable std::vector<std::shared_ptr<Settings>> m_settings;
};

using ModelItemWithStreamsPtr = boost::intrusive_ptr<ModelItemWithStreams>;

} // namespace Proc
} // namespace Zelmar
