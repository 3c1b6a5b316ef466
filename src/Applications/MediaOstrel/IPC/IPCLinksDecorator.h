#pragma once

#include "IPC/IIPCLinksDecorator.h"

#include <memory>
#include <mutex>

namespace Zelmar {
namespace App {
class IPCLinksDecorator;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

// Builds links with the wrapped manager (none without one); how they are opened is the
// subclass's.
class LinksBuildingDecorator : public IIPCLinksDecorator {
public:
    explicit LinksBuildingDecorator(const std::shared_ptr<App::ILinksManager>& links);

    QString GetUrl(const QString& key) override;
    QString GetUrl(Zelmar::URLKeys key) override;
    QString GenerateUrl(const QString& key, QMap<QString, QString> arguments) override;
    QString GetConfiguredUrl(Zelmar::URLKeys key) override;

protected:
    std::shared_ptr<App::ILinksManager> m_links;
};

// Builds links with the wrapped manager and opens them through the inter-process protocol; until
// it has a protocol it opens nothing.
class IPCLinksDecorator : public LinksBuildingDecorator {
public:
    explicit IPCLinksDecorator(const std::shared_ptr<App::ILinksManager>& links);
    ~IPCLinksDecorator() override;

    void SetProtocol(const std::shared_ptr<App::IPCBaseProtocol>& protocol) override;

    bool OpenUrl(const QString& url) const override;
    bool OpenUrl(Zelmar::URLKeys key) const override;

private:
    std::shared_ptr<App::IPCLinksDecorator> Opener() const;

    // Links may be opened from any thread while the protocol is handed over on the GUI thread.
    mutable std::mutex m_mutex;
    std::shared_ptr<App::IPCLinksDecorator> m_opener;
};

// The same interface over the wrapped manager alone: for a program that runs without IPC.
class IPCLinksDecoratorEmpty : public LinksBuildingDecorator {
public:
    using LinksBuildingDecorator::LinksBuildingDecorator;

    void SetProtocol(const std::shared_ptr<App::IPCBaseProtocol>&) override { }

    bool OpenUrl(const QString& url) const override;
    bool OpenUrl(Zelmar::URLKeys key) const override;
};

} // namespace Ostrel
} // namespace Zelmar
