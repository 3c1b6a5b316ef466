/*
 * Judges connectivity from the state of the local network interfaces, without sending anything.
 * IsInternetConnectionAvailable asks the checker held by the running application and answers true
 * when there is no application or no checker.
 */
#include "app/AppUtil/InternetConnectionChecker.h"

#include <QNetworkInterface>

namespace Zelmar { namespace App {

namespace {

class InterfaceConnectionChecker : public IInternetConnectionChecker {
public:
    bool IsConnected() const override
    {
        for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
            const auto flags = networkInterface.flags();
            // Loopback is left out because it is up even on a machine with no network; an
            // interface without an address cannot carry traffic either.
            if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
                && !flags.testFlag(QNetworkInterface::IsLoopBack) && !networkInterface.addressEntries().isEmpty()) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

// The timeout is ignored, since reading interface state involves no waiting for an answer.
std::shared_ptr<IInternetConnectionChecker> createInternetConnectionChecker(int64_t)
{
    return std::make_shared<InterfaceConnectionChecker>();
}

}} // namespace Zelmar::App

#include "app/AppFramework/Application.h"

namespace Zelmar { namespace App {

bool IsInternetConnectionAvailable()
{
    Application* application = Application::Instance();
    const auto checker = application ? application->GetInternetConnectionChecker() : nullptr;
    return !checker || checker->IsConnected();
}

}} // namespace Zelmar::App
