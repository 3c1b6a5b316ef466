/*
 * Sends HTTP requests through Qt Network and lets behaviour be layered on by wrapping one client
 * in another. The innermost client talks to the network; each adapter holds its inner client, does
 * its own part and passes request and callback inward. The answer goes straight from the innermost
 * client to the callback, so adapters here affect requests only.
 */
#include "app/HttpClient/IHttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace Zelmar { namespace Networking {

namespace {

class QtHttpClient : public IHttpClient {
public:
    void Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override
    {
        QNetworkRequest networkRequest(request.url);
        for (auto it = request.headers.constBegin(); it != request.headers.constEnd(); ++it) {
            networkRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        }
        // Follows redirects, but not one that leads from https to http.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = m_manager.sendCustomRequest(networkRequest, request.method.toUtf8(), request.body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            HttpResponse response;
            // Without an HTTP answer the attribute is an invalid variant, which toInt turns into
            // 0.
            response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An HTTP failure such as 404 fills both fields: status is 404 and error holds Qt's
            // text. The body is still read, so a server's explanation reaches the callback.
            if (reply->error() != QNetworkReply::NoError) {
                response.error = reply->errorString();
            }
            response.body = reply->readAll();
            // Deletion is deferred because this runs inside the reply's own signal; the response
            // already holds copies of what the callback needs.
            reply->deleteLater();
            if (done) {
                done(response);
            }
        });
    }

private:
    QNetworkAccessManager m_manager;
};

class SystemProxyAdapter : public IHttpClient {
public:
    explicit SystemProxyAdapter(std::shared_ptr<IHttpClient> inner) : m_inner(std::move(inner))
    {
        // This switch is process-wide, not tied to the wrapped client, which is why Send has
        // nothing to add.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    void Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override
    {
        m_inner->Send(std::move(request), std::move(done));
    }

private:
    std::shared_ptr<IHttpClient> m_inner;
};

class HeaderAdapter : public IHttpClient {
public:
    HeaderAdapter(std::shared_ptr<IHttpClient> inner, QMap<QString, QString> headers)
        : m_inner(std::move(inner))
        , m_headers(std::move(headers))
    {
    }
    void Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override
    {
        // With nested header adapters the outer one wins, because the inner one finds the name
        // already set.
        for (auto it = m_headers.constBegin(); it != m_headers.constEnd(); ++it) {
            bool present = false;
            // QMap keys are case-sensitive, so a plain lookup would miss "content-type" when
            // adding "Content-Type" and send both.
            for (const QString& name : request.headers.keys()) {
                present = present || name.compare(it.key(), Qt::CaseInsensitive) == 0;
            }
            if (!present) {
                request.headers.insert(it.key(), it.value());
            }
        }
        m_inner->Send(std::move(request), std::move(done));
    }

private:
    std::shared_ptr<IHttpClient> m_inner;
    QMap<QString, QString> m_headers;
};

} // namespace

std::shared_ptr<IHttpClient> createHttpClient(int)
{
    return std::make_shared<QtHttpClient>();
}

std::shared_ptr<IHttpClient> addSystemProxyAdapter(const std::shared_ptr<IHttpClient>& client)
{
    return std::make_shared<SystemProxyAdapter>(client);
}

std::shared_ptr<IHttpClient> addAdapterWithHeader(const std::shared_ptr<IHttpClient>& client,
    const QMap<QString, QString>& headers)
{
    return std::make_shared<HeaderAdapter>(client, headers);
}

}} // namespace Zelmar::Networking
