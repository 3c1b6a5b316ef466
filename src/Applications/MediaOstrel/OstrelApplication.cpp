/*
 * Builds the application object and plugs concrete services into the framework through its
 * setters. The session tracker, idle manager and message broker are set in the constructor, while
 * hardware info, update requests, partner tracking, the account controller and the general tracker
 * each wait for their own Initialize call. Partner tracking needs the customisation manager to be
 * in place by then. The session tracker sits in a global instance, which the destructor resets.
 */
#include "OstrelApplication.h"

#include "Zelmar/App/MessageBroker/MessageBroker.h"
#include "app/AppCore/PartnerTrackingFactory.h"
#include "app/AppFramework/LifetimeManager.h"
#include "app/IdleWatch/IdleManager.h"
#include "app/WebAccount/AccountControllerFactory.h"
#include "base/Exception/NotNull.h"
#include "stats/AppStats/AppcoreTrackerWrapper.h"
#include "stats/SessionStats/SessionTracker.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

class OstrelLifetimeManager : public Zelmar::App::LifetimeManager {
};

// The machine's identifier as the program passes it on: a one-way hash of the system's machine
// id mixed with the product name, so the raw id never leaves this computer and other programs
// hashing the same id get another value.
class HardwareInfo : public Zelmar::App::IHardwareInfo {
public:
    // Tries the two paths in order and stops at the first file that opens and holds more than
    // white space. If neither does, the id stays empty and no error is raised.
    HardwareInfo()
    {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile file(QString::fromLatin1(path));
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray machineId = file.readAll().trimmed();
                if (!machineId.isEmpty()) {
                    // SHA-256 gives 64 hex digits, of which the first 32, or 128 bits, are kept.
                    m_id = QCryptographicHash::hash("MediaOstrel:" + machineId, QCryptographicHash::Sha256)
                               .toHex()
                               .left(32)
                               .toStdString();
                    return;
                }
            }
        }
    }
    std::string GetHardwareId() const override { return m_id; }

private:
    std::string m_id;
};

} // namespace

OstrelApplication::OstrelApplication(int& argc, char** argv, Zelmar::TranscoderModel&)
    : Zelmar::App::Application(argc, argv, std::make_shared<OstrelLifetimeManager>())
    , m_extensions(*this)
{
    Zelmar::Tracking::setSessionTrackerInstance(
        std::make_shared<Zelmar::Tracking::SessionTracker>(QCoreApplication::instance(), true));
    SetIdleManager(std::make_shared<Zelmar::App::IdleManager>());
    SetMessageBroker(std::make_shared<Zelmar::App::WebSocket::MessageBroker>());
}

OstrelApplication::~OstrelApplication()
{
    Zelmar::Tracking::resetSessionTrackerInstance();
}

void OstrelApplication::InitializeHardwareInfo()
{
    SetHardwareInfo(std::make_shared<HardwareInfo>());
}

void OstrelApplication::InitializeAutoUpdateRequester()
{
    if (auto requester = m_extensions.GetExtension<Zelmar::App::AutoUpdateRequester>()) {
        // The callback captures this, so it must not run once the application object is gone.
        // Without the extension no callback is set.
        requester->setAutoUpdateRequestCallback([this] { emit AutoUpdateCheckRequested(); });
    }
}

void OstrelApplication::InitializePartnerTracking()
{
    // The wrapper rejects a null manager here, before the factory sees it.
    const Zelmar::NotNull<std::shared_ptr<Zelmar::App::ICustomizationManager>> customization(GetCustomizationManager());
    SetPartnerTracking(Zelmar::App::PartnerTrackingFactory::CreatePartnerTracking(customization));
}

void OstrelApplication::InitializeAccountController()
{
    SetAccountController(Zelmar::App::Web::AccountControllerFactory::create(*this));
}

void OstrelApplication::InitializeGeneralTracker()
{
    SetGeneralTracker(std::make_shared<Zelmar::Tracking::AppcoreTrackerWrapper>(*this, 1));
}
