#pragma once

#include "base/FilePath/ioPath.h"

#include <vector>

// Observer of the conversion list. The model may call it on any thread; one observer sees the
// events in the order they happened, and none after UnregisterEventHandler has returned.
class ITranscoderModelEvent {
public:
    virtual void OnStatusChanged(unsigned int flags) = 0;
    virtual void OnItemAdded(unsigned int uid) = 0;
    virtual void OnItemsAdded(const std::vector<unsigned int>& uids) = 0;
    virtual void OnItemChanged(unsigned int uid) = 0;
    // The item is leaving the list; it may already be gone when the event arrives.
    virtual void OnItemRemoved(unsigned int uid) = 0;
    virtual void OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs) = 0;
    virtual void OnAllTranscodingAborted(const Zelmar::PathList& outputs) = 0;
    virtual ~ITranscoderModelEvent() = default;
};
