#pragma once

#include "ipc/IpcInvoker/Invoker.h"
#include "ipc/IpcUtil/ApiVersion.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Zelmar {
namespace UniqueIPC {

struct InvokerKey {
    ApiVersion version;
    std::string command;

    // By version first, then by name, bytewise (std::string's order: a prefix comes first).
    friend bool operator<(const InvokerKey& a, const InvokerKey& b)
    {
        if (a.version < b.version) {
            return true;
        }
        if (b.version < a.version) {
            return false;
        }
        return a.command < b.command;
    }
};

// The remotely callable commands of one endpoint. Thread-safe: handlers are registered on the GUI
// thread and called on the IPC thread.
class InvokerStorage {
public:
    InvokerStorage() = default;
    InvokerStorage(const InvokerStorage&) = delete;
    InvokerStorage& operator=(const InvokerStorage&) = delete;

    std::string generateUUID() const;

    // An equal key is kept beside the existing one; a call goes to the first registered.
    void Insert(const InvokerKey& key, std::shared_ptr<IInvoker> invoker);
    // Removes the invoker of that id. Waits for a call of it that is running on another thread,
    // so once this returns the handler's object may go. False when there was none.
    bool Remove(const std::string& id);
    // After Close nothing is called any more (calls running now still finish).
    void Close();
    bool IsClosed() const;

    bool HasCommand(const std::string& command) const;
    bool HasCommand(const InvokerKey& key) const;
    // Empty when no handler is registered under the key or the storage is closed.
    std::optional<bool> Call(const InvokerKey& key, const Arguments& arguments, Arguments* values = nullptr);

private:
    mutable std::mutex m_mutex;
    // Held for the whole of a call, so Remove can wait for a running one. Recursive: a handler
    // may call another command of the same endpoint.
    std::recursive_mutex m_callMutex;
    std::multimap<InvokerKey, std::shared_ptr<IInvoker>> m_invokers;
    bool m_closed = false;
};

} // namespace UniqueIPC
} // namespace Zelmar
