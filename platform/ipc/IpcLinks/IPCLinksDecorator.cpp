/*
 * Hands a link to m_opener while the protocol is alive, and returns false without trying when the
 * opener is null or the protocol gone.
 */
#include "ipc/IpcLinks/IPCLinksDecorator.h"

#include "ipc/IpcProtocol/IPCBaseProtocol.h"

namespace Zelmar {
namespace App {

// m_protocol is held weakly, so a decorator does not keep the protocol alive.
IPCLinksDecorator::IPCLinksDecorator(const std::shared_ptr<ILinksOpener>& opener,
    const std::shared_ptr<ILinksGenerator>& generator, const std::shared_ptr<IPCBaseProtocol>& protocol)
    : m_opener(opener)
    , m_generator(generator)
    , m_protocol(protocol)
{
}

bool IPCLinksDecorator::OpenUrl(const QString& url) const
{
    return m_opener && !m_protocol.expired() && m_opener->OpenUrl(url);
}

bool IPCLinksDecorator::OpenUrl(Zelmar::URLKeys key) const
{
    return m_opener && !m_protocol.expired() && m_opener->OpenUrl(key);
}

} // namespace App
} // namespace Zelmar
