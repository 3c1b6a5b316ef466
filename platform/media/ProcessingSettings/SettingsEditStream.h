#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/ProcessingSettings/Settings.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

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
class SettingsEditStream : public virtual IRefCountable {
public:
    enum Kind { KIND_VIDEO = 1, KIND_AUDIO = 2 };

    struct Entry {
        std::string classId;
        std::string ownerId;
        std::shared_ptr<Settings> settings;
    };

    static boost::intrusive_ptr<SettingsEditStream> Create(int kind, int streamId);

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

    // Classes left out when the stream is shown in a play mode (the source view of the preview
    // leaves out the resizer while the crop is edited, for instance). Play modes are bit masks
    // (Proc::PlayMode): a list set for a mode reaches every view that shares one of its view bits
    // (1 source, 2 output); one set for a player mode (bit 16) reaches only the player's views. So
    // a list set for 1 is left out in 1 and 17, one set for 3 everywhere, one set for 17 in 17 only.
    // An empty list clears the lists of every mode it spans, those whose view bits lie within its
    // own (the player's too, unless it is a player mode itself): clearing 3 clears them all,
    // clearing 1 clears 1 and 17, clearing 17 clears 17 alone.
    void SetExcludedSettings(int playMode, const std::vector<std::string>& classIds);
    // Every class left out in the play mode, lists of lower modes first, without repeats.
    std::vector<std::string> GetExcludedSettings(int playMode) const;

    // A copy whose settings objects are copies too.
    boost::intrusive_ptr<SettingsEditStream> Clone() const;
    bool IsEqual(const SettingsEditStream& other) const;

protected:
    SettingsEditStream(int kind, int streamId);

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
