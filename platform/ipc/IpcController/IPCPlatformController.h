#pragma once

#include "ipc/IpcController/IPCBaseController.h"

namespace Zelmar {
namespace App {

class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;

// The product programs' controller: the base commands; the managers are kept for the platform's
// messages that need them.
class IPCPlatformController : public IPCBaseController {
    Q_OBJECT
protected:
    IPCPlatformController(const std::shared_ptr<IPCBaseProtocol>& protocol,
        const std::shared_ptr<ICustomizationManager>& customization,
        const std::shared_ptr<ILookAndFeelManager>& lookAndFeel,
        const std::shared_ptr<IProductSettingsManager>& productSettings, QObject* parent);
    ~IPCPlatformController() override;

private:
    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<ILookAndFeelManager> m_lookAndFeel;
    std::shared_ptr<IProductSettingsManager> m_productSettings;
};

} // namespace App
} // namespace Zelmar
