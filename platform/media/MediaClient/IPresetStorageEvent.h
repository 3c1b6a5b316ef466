#pragma once

#include "media/FormatConfig/IPreset.h"

namespace Zelmar {
namespace ClientAPI {

// Called on the thread that changed the storage, after the change is complete, so an observer may
// save and reload the storage from inside the call.
class IPresetStorageEvent {
public:
    virtual ~IPresetStorageEvent() = default;
    virtual void OnPresetAdded(const Conf::IPresetPtr& preset) = 0;
    virtual void OnPresetDeleted(const Conf::IPresetPtr& preset) = 0;
};

} // namespace ClientAPI
} // namespace Zelmar
