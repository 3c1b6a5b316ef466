#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace Zelmar { namespace Networking {

struct HttpRequest {
    QString method = QStringLiteral("GET");
    QUrl url;
    QMap<QString, QString> headers;
    QByteArray body;
};

struct HttpResponse {
    int status = 0; // 0 when the request never got an answer
    QString error;  // empty on success
    QByteArray body;
};

// Sends requests asynchronously; the callback runs on the thread the client lives on.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual void Send(HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
};

// A plain client on Qt Network (type 0 is the only kind).
std::shared_ptr<IHttpClient> createHttpClient(int type = 0);
// Routes the client's requests through the proxy the desktop is configured with.
std::shared_ptr<IHttpClient> addSystemProxyAdapter(const std::shared_ptr<IHttpClient>& client);
// Adds the given headers to every request, unless a request sets the same header itself (header
// names compare case-insensitively).
std::shared_ptr<IHttpClient> addAdapterWithHeader(const std::shared_ptr<IHttpClient>& client,
    const QMap<QString, QString>& headers);

}} // namespace Zelmar::Networking
