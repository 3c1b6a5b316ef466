/*
 * Registers a ping handler under the protocol's API version on construction and removes it by its
 * generated id on destruction.
 */
#include "ipc/IpcController/IPCBaseController.h"

#include "ipc/IpcProtocol/IPCBaseProtocol.h"

namespace Zelmar {
namespace App {

IPCBaseController::IPCBaseController(const std::shared_ptr<IPCBaseProtocol>& protocol, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
{
    // Without a protocol the controller is still created but registers nothing, so the destructor
    // makes the same check.
    if (!m_protocol) {
        return;
    }
    auto storage = m_protocol->GetInvokerStorage();
    m_pingId = storage->generateUUID();
    storage->Insert({ m_protocol->GetApiVersion(), "OnPing" },
        std::make_shared<UniqueIPC::Invoker>(m_pingId, [](const UniqueIPC::Arguments&) { return true; }));
}

IPCBaseController::~IPCBaseController()
{
    if (m_protocol) {
        m_protocol->GetInvokerStorage()->Remove(m_pingId);
    }
}

} // namespace App
} // namespace Zelmar
