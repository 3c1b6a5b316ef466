#pragma once

#include "app/AppCore/ILinksGenerator.h"
#include "app/AppCore/ILinksOpener.h"

#include <memory>

namespace Zelmar {
namespace App {

class IPCBaseProtocol;

// Opens links on behalf of the product's programs. No program of the product opens links for
// another here, so a link is opened by this program's own opener, and only while the protocol it
// was made for is alive: a decorator left over after shutdown opens nothing.
class IPCLinksDecorator : public virtual ILinksOpener {
public:
    IPCLinksDecorator(const std::shared_ptr<ILinksOpener>& opener, const std::shared_ptr<ILinksGenerator>& generator,
        const std::shared_ptr<IPCBaseProtocol>& protocol);

    bool OpenUrl(const QString& url) const override;
    bool OpenUrl(Zelmar::URLKeys key) const override;

private:
    std::shared_ptr<ILinksOpener> m_opener;
    std::shared_ptr<ILinksGenerator> m_generator;
    std::weak_ptr<IPCBaseProtocol> m_protocol;
};

} // namespace App
} // namespace Zelmar
