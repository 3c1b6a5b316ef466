#pragma once

#include "app/WebAccount/IAccountSignIn.h"
#include "app/WebService/WebServiceClient.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace Zelmar {
namespace App {
class ILinksManager;
}
} // namespace Zelmar

namespace Zelmar {
namespace App {
namespace Web {

// Signs in through the account service of the product's site, as a device without a keyboard of
// its own does (OAuth 2.0 device authorization, RFC 8628): a POST to "account/device" of the link
// "ZELMAR_CLOUD_API_URL" (on the product's host, "Links/HOST", or the product setting
// "Links/ZELMAR_CLOUD_API_URL") gives a code and the page where the user enters it; then
// "account/token" is asked at the interval the service names until the user has confirmed, the
// service refuses or the code runs out. Without an address, or with one that is not https,
// nothing is sent. Neither a code nor a token is ever logged.
class DeviceAccountSignIn : public IAccountSignIn {
    Q_OBJECT
public:
    DeviceAccountSignIn(std::shared_ptr<ILinksManager> links, QString clientId, QObject* parent = nullptr);
    ~DeviceAccountSignIn() override;

    ServiceResult GetAddressState() const override;
    void Start() override;
    void Cancel() override;
    bool IsRunning() const override { return m_running; }

    WebServiceClient& GetClient() { return m_client; }
    // The shortest wait between two questions, whatever the service names (a test's own server
    // answers at once). The program never calls it.
    void SetShortestInterval(int milliseconds) { m_shortestIntervalMs = milliseconds; }

private:
    QUrl Address(const char* path) const;
    void OnCode(const ServiceReply& reply);
    void Poll();
    void OnToken(const ServiceReply& reply);
    void Finish();
    void Fail(Failure failure);

    std::shared_ptr<ILinksManager> m_links;
    QString m_clientId;
    WebServiceClient m_client;
    QTimer m_poll;
    QElapsedTimer m_age;
    QString m_deviceCode;
    qint64 m_expiresMs = 0;
    int m_intervalMs = 5000;
    int m_shortestIntervalMs = 1000;
    bool m_running = false;
    // Answers to a sign-in that was cancelled or replaced are not this one's.
    quint64 m_round = 0;
};

} // namespace Web
} // namespace App
} // namespace Zelmar
