#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace Zelmar { namespace App { namespace Web {

// How one request to a web service ended.
enum class ServiceResult {
    Success,       // the server answered 2xx
    NotConfigured, // no address is set for the service: nothing was sent
    Insecure,      // the address is not https: nothing was sent
    ServerError,   // the server answered, but not 2xx
    NetworkError,  // no answer (no route, TLS failure, connection closed)
    TimedOut,      // no answer in time; the request was abandoned
};

struct ServiceReply {
    ServiceResult result = ServiceResult::NetworkError;
    int status = 0; // the HTTP status when the server answered
    QByteArray body; // what the server answered, also with a status that is not 2xx
};

// The only way the program talks to the web services that the product settings name. Every
// request goes over https with the system's certificate checks; an empty or non-https address is
// refused before anything leaves the machine. Requests carry the user's own words at times
// (feedback, e-mail): nothing of a request's body or of an answer is ever logged.
class WebServiceClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const ServiceReply&)>;

    static constexpr int DefaultTimeoutMs = 30000;

    explicit WebServiceClient(QObject* parent = nullptr);
    ~WebServiceClient() override;

    void SetTimeout(int milliseconds);
    int GetTimeout() const { return m_timeoutMs; }
    // Certificates trusted by this client on top of the system's (a test's own server). The
    // program never calls it.
    void AddTrustedCertificates(const QList<QSslCertificate>& certificates);

    // Whether an address may be used at all: not empty, https, with a host.
    static ServiceResult CheckAddress(const QUrl& url);

    // The callback runs once, on this object's thread, after the request ended or was refused;
    // a refused request reports on the next turn of the event loop, never from inside the call.
    // Nothing is reported once the client is gone.
    void Get(const QUrl& url, Done done);
    void Post(const QUrl& url, const QByteArray& body, const QMap<QByteArray, QByteArray>& headers, Done done);

private:
    void Send(const QByteArray& method, const QUrl& url, const QByteArray& body,
        const QMap<QByteArray, QByteArray>& headers, Done done);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QList<QSslCertificate> m_extraCertificates;
    int m_timeoutMs = DefaultTimeoutMs;
};

const char* ToString(ServiceResult result);

}}} // namespace Zelmar::App::Web
