#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Entities {

// What an item editor tells the features it hosts.
class IItemEditorPublisher {
public:
    virtual ~IItemEditorPublisher() = default;

    // The user reset the editor's changes.
    virtual void OnReset() = 0;
    virtual void OnEditorClosed() = 0;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
