#pragma once

#include "media/ProcessingSettings/Settings.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// The processing settings of one video or audio stream of an item, each kept under its class id
// and an owner id (the tool that wrote it; empty for most). The stream holds the very objects it
// is given, so one object set on several streams is shared by them.
class SettingsEditStream : public boost::intrusive_ref_counter<SettingsEditStream, boost::thread_safe_counter> {
public:
    enum Kind { KIND_VIDEO = 1, KIND_AUDIO = 2 };

    struct Entry {
        std::string classId;
        std::string ownerId;
        std::shared_ptr<Settings> settings;
    };

    SettingsEditStream(int kind, int streamId);

    int GetKind() const { return m_kind; }
    // The source stream this edit stream belongs to.
    int GetStreamId() const { return m_streamId; }

    // Replaces an object of the same class under the same owner; a null object is ignored.
    void SetSettings(const std::shared_ptr<Settings>& settings, const std::string& ownerId);
    std::shared_ptr<Settings> GetSettings(const std::string& classId, const std::string& ownerId) const;
    void RemoveSettings(const std::string& classId, const std::string& ownerId);
    // Removes the objects of the class under every owner.
    void RemoveAllSettingsOfClass(const std::string& classId);
    void ClearSettings();

    void AddSettings(const std::shared_ptr<Settings>& settings, const std::string& ownerId)
    {
        SetSettings(settings, ownerId);
    }
    std::shared_ptr<Settings> FindSettings(const std::string& classId, const std::string& ownerId) const
    {
        return GetSettings(classId, ownerId);
    }

    // In the order they were first set.
    std::vector<Entry> GetAllSettings() const;
    std::vector<std::string> GetSettingsClassIds() const;
    bool IsEmpty() const;

    // Classes left out when the stream is shown in the given play mode (the source view of the
    // preview leaves out the crop's scaling, for instance). An empty list clears the mode.
    void SetExcludedSettings(int playMode, const std::vector<std::string>& classIds);
    std::vector<std::string> GetExcludedSettings(int playMode) const;

    // A copy whose settings objects are copies too.
    boost::intrusive_ptr<SettingsEditStream> Clone() const;
    bool IsEqual(const SettingsEditStream& other) const;

private:
    const int m_kind;
    const int m_streamId;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::map<int, std::vector<std::string>> m_excluded;
};

using SettingsEditStreamPtr = boost::intrusive_ptr<SettingsEditStream>;

} // namespace Proc
} // namespace Zelmar
