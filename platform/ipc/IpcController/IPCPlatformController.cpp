/*
 * Hands the protocol and parent to the base, which registers the commands, and shares ownership of
 * three managers for its own lifetime.
 */
#include "ipc/IpcController/IPCPlatformController.h"

namespace Zelmar {
namespace App {

IPCPlatformController::IPCPlatformController(const std::shared_ptr<IPCBaseProtocol>& protocol,
    const std::shared_ptr<ICustomizationManager>& customization,
    const std::shared_ptr<ILookAndFeelManager>& lookAndFeel,
    const std::shared_ptr<IProductSettingsManager>& productSettings, QObject* parent)
    : IPCBaseController(protocol, parent)
    , m_customization(customization)
    , m_lookAndFeel(lookAndFeel)
    , m_productSettings(productSettings)
{
}

// The manager references are released first, then the base removes its ping invoker.
IPCPlatformController::~IPCPlatformController() = default;

} // namespace App
} // namespace Zelmar
