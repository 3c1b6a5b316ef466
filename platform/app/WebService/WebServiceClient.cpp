/*
 * Takes every request through Send, which checks the address, sets up TLS and a time limit, and
 * turns the outcome into one ServiceReply for the callback. A refused address is reported from a
 * zero-delay timer, a sent request from the handler of the reply's finished signal. A timeout has
 * no path of its own: it aborts the reply, which brings it to that same handler. The time limit
 * and extra certificates are read as a request is sent, so changing them affects later requests
 * only.
 */
#include "app/WebService/WebServiceClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <glog/logging.h>

namespace Zelmar { namespace App { namespace Web {

WebServiceClient::WebServiceClient(QObject* parent)
    : QObject(parent)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
}

WebServiceClient::~WebServiceClient() = default;

void WebServiceClient::SetTimeout(int milliseconds)
{
    // Zero or less brings back the default; it does not switch the time limit off.
    m_timeoutMs = milliseconds > 0 ? milliseconds : DefaultTimeoutMs;
}

void WebServiceClient::AddTrustedCertificates(const QList<QSslCertificate>& certificates)
{
    // Repeated calls add up; earlier certificates stay.
    m_extraCertificates += certificates;
}

ServiceResult WebServiceClient::CheckAddress(const QUrl& url)
{
    // An empty address is told apart from a bad one, so Send can refuse a service that is simply
    // not set up without logging a warning.
    if (url.isEmpty()) {
        return ServiceResult::NotConfigured;
    }
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty()) {
        return ServiceResult::Insecure;
    }
    return ServiceResult::Success;
}

void WebServiceClient::Get(const QUrl& url, Done done)
{
    Send("GET", url, QByteArray(), {}, std::move(done));
}

void WebServiceClient::Post(
    const QUrl& url, const QByteArray& body, const QMap<QByteArray, QByteArray>& headers, Done done)
{
    Send("POST", url, body, headers, std::move(done));
}

void WebServiceClient::Send(const QByteArray& method, const QUrl& url, const QByteArray& body,
    const QMap<QByteArray, QByteArray>& headers, Done done)
{
    const ServiceResult check = CheckAddress(url);
    if (check != ServiceResult::Success) {
        if (check == ServiceResult::Insecure) {
            LOG(WARNING) << "A web service address that is not https was refused";
        }
        ServiceReply reply;
        reply.result = check;
        QPointer<WebServiceClient> self(this);
        // The reply carries only the reason: its status stays 0 and its body empty.
        QTimer::singleShot(0, this, [self, reply, done] {
            if (self && done) {
                done(reply);
            }
        });
        return;
    }

    QNetworkRequest request(url);
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        request.setRawHeader(it.key(), it.value());
    }
    // A redirect may move to another https address, never down to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This is a copy of the defaults, so what is changed here applies to this request and not to
    // the program's other connections.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_extraCertificates.isEmpty()) {
        // The extra certificates are appended because setting them alone would replace the ones
        // already in the configuration.
        tls.setCaCertificates(tls.caCertificates() + m_extraCertificates);
    }
    request.setSslConfiguration(tls);

    QNetworkReply* reply = method == "GET" ? m_manager->get(request)
                                           : m_manager->sendCustomRequest(request, method, body);
    // As a child of the reply, the timer is deleted along with it.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // Both lambdas hold this flag; the reply's own error would only say that it was cancelled, not
    // that time ran out.
    auto timedOut = std::make_shared<bool>(false);
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        // abort makes the reply emit finished, so the flag has to be set before it for the handler
        // below to see it.
        reply->abort();
    });
    timer->start(m_timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [reply, timedOut, done] {
        ServiceReply result;
        // Without an HTTP answer the attribute is invalid and toInt gives 0, which is how a
        // network error is recognised below.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // This is tested first because a reply aborted while its body was arriving may already
        // have a status, and would otherwise be taken for a server error.
        if (*timedOut) {
            result.result = ServiceResult::TimedOut;
        } else if (result.status >= 200 && result.status < 300 && reply->error() == QNetworkReply::NoError) {
            // A 2xx answer whose transfer broke off carries a network error, so it does not get
            // here.
            result.result = ServiceResult::Success;
            result.body = reply->readAll();
        } else if (result.status != 0) {
            result.result = ServiceResult::ServerError;
            // What the server says of its refusal (a sign-in still waiting for the user, say).
            result.body = reply->readAll();
        } else {
            result.result = ServiceResult::NetworkError;
        }
        // The status and Qt's error code only: the address may carry the user's name, the
        // body the user's words.
        if (result.result != ServiceResult::Success) {
            LOG(WARNING) << "Web service request ended: " << ToString(result.result) << ", HTTP status "
                         << result.status << ", network error " << int(reply->error());
        }
        // The reply is still emitting its signal, so it must not be deleted directly; deleteLater
        // waits for the event loop.
        reply->deleteLater();
        // The callback comes last, when the body has been copied out and the reply released, and
        // may start another request.
        if (done) {
            done(result);
        }
    });
}

// The switch has no default, so compilers can warn when a new result lacks a text; the last return
// covers values outside the enum.
const char* ToString(ServiceResult result)
{
    switch (result) {
    case ServiceResult::Success:
        return "success";
    case ServiceResult::NotConfigured:
        return "not configured";
    case ServiceResult::Insecure:
        return "not https";
    case ServiceResult::ServerError:
        return "server error";
    case ServiceResult::NetworkError:
        return "network error";
    case ServiceResult::TimedOut:
        return "timed out";
    }
    return "unknown";
}

}}} // namespace Zelmar::App::Web
