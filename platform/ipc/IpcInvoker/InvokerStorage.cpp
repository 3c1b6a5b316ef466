/*
 * Keeps invokers under version and command, and runs one when a matching call comes in. Insert and
 * Remove change the map under m_mutex; Call looks up under it, then invokes with only m_callMutex
 * held, so no two threads run handlers of one storage at once. After Close, Call runs nothing
 * more.
 */
#include "ipc/IpcInvoker/InvokerStorage.h"

#include <QUuid>

namespace Zelmar {
namespace UniqueIPC {

std::string InvokerStorage::generateUUID() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

void InvokerStorage::Insert(const InvokerKey& key, std::shared_ptr<IInvoker> invoker)
{
    // With null kept out here, Remove and Call can use an entry's pointer unchecked.
    if (!invoker) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // multimap::insert puts an equal key after the ones already there.
    m_invokers.insert({ key, std::move(invoker) });
}

bool InvokerStorage::Remove(const std::string& id)
{
    // Same order as in Call, m_callMutex then m_mutex; the reverse order here could deadlock with
    // it.
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_invokers.begin(); it != m_invokers.end(); ++it) {
        if (it->second->GetId() == id) {
            m_invokers.erase(it);
            return true;
        }
    }
    return false;
}

void InvokerStorage::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

bool InvokerStorage::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

bool InvokerStorage::HasCommand(const std::string& command) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_invokers) {
        if (entry.first.command == command) {
            return true;
        }
    }
    return false;
}

bool InvokerStorage::HasCommand(const InvokerKey& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_invokers.find(key) != m_invokers.end();
}

std::optional<bool> InvokerStorage::Call(const InvokerKey& key, const Arguments& arguments, Arguments* values)
{
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    std::shared_ptr<IInvoker> invoker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) {
            return std::nullopt;
        }
        const auto found = m_invokers.find(key);
        if (found == m_invokers.end()) {
            return std::nullopt;
        }
        // The copy keeps the invoker alive if its handler removes itself, and m_mutex is free
        // again before Invoke, so a handler may use this storage.
        invoker = found->second;
    }
    if (values) {
        return invoker->Invoke(arguments, *values);
    }
    return invoker->Invoke(arguments);
}

} // namespace UniqueIPC
} // namespace Zelmar
