/*
 * Passes link building to the wrapped links manager and opens links either over IPC or through
 * that same manager. SetProtocol has to supply a protocol before the IPC variant can open
 * anything; until then both OpenUrl overloads log a warning and return false. The opener is
 * replaced and copied under one mutex, so a link can be opened on one thread while the protocol
 * arrives on another. The variant without IPC needs no protocol and no lock.
 */
#include "IPC/IPCLinksDecorator.h"

#include "ipc/IpcLinks/IPCLinksDecorator.h"

#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {

LinksBuildingDecorator::LinksBuildingDecorator(const std::shared_ptr<App::ILinksManager>& links)
    : m_links(links)
{
}

QString LinksBuildingDecorator::GetUrl(const QString& key)
{
    // Without a wrapped manager the answer is a null QString and not a crash; the other three
    // builders keep the same rule.
    return m_links ? m_links->GetUrl(key) : QString();
}

QString LinksBuildingDecorator::GetUrl(Zelmar::URLKeys key)
{
    return m_links ? m_links->GetUrl(key) : QString();
}

QString LinksBuildingDecorator::GetConfiguredUrl(Zelmar::URLKeys key)
{
    return m_links ? m_links->GetConfiguredUrl(key) : QString();
}

QString LinksBuildingDecorator::GenerateUrl(const QString& key, QMap<QString, QString> arguments)
{
    return m_links ? m_links->GenerateUrl(key, arguments) : QString();
}

IPCLinksDecorator::IPCLinksDecorator(const std::shared_ptr<App::ILinksManager>& links)
    : LinksBuildingDecorator(links)
{
}

IPCLinksDecorator::~IPCLinksDecorator() = default;

void IPCLinksDecorator::SetProtocol(const std::shared_ptr<App::IPCBaseProtocol>& protocol)
{
    // A null protocol is refused and an opener set earlier stays in use.
    if (!protocol) {
        LOG(WARNING) << "Error init IPCLinksDecorator";
        return;
    }
    // Built before the lock is taken, so threads that are opening links do not wait for its
    // construction. The App:: qualifier matters: this is another class with the same name as the
    // enclosing one.
    auto opener = std::make_shared<App::IPCLinksDecorator>(m_links, m_links, protocol);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opener = std::move(opener);
}

std::shared_ptr<App::IPCLinksDecorator> IPCLinksDecorator::Opener() const
{
    // Returns a copy of the shared_ptr. The caller opens its link without holding the mutex, and
    // its copy keeps the opener alive even if SetProtocol replaces it meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opener;
}

bool IPCLinksDecorator::OpenUrl(const QString& url) const
{
    if (const auto opener = Opener()) {
        return opener->OpenUrl(url);
    }
    LOG(WARNING) << "Error init IPCLinksDecorator";
    return false;
}

bool IPCLinksDecorator::OpenUrl(Zelmar::URLKeys key) const
{
    // The opener is fetched once and tested through that local copy; two separate reads of
    // m_opener could see different values.
    if (const auto opener = Opener()) {
        return opener->OpenUrl(key);
    }
    LOG(WARNING) << "Error init IPCLinksDecorator";
    return false;
}

bool IPCLinksDecoratorEmpty::OpenUrl(const QString& url) const
{
    // The wrapped manager opens the link itself, and its result is returned; without a manager the
    // answer is false.
    return m_links && m_links->OpenUrl(url);
}

bool IPCLinksDecoratorEmpty::OpenUrl(Zelmar::URLKeys key) const
{
    return m_links && m_links->OpenUrl(key);
}

} // namespace Ostrel
} // namespace Zelmar
