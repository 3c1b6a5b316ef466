/*
 * Runs the device sign-in as a chain of asynchronous steps: Start asks for a code, OnCode keeps
 * the device code and the waits and arms the poll timer, Poll asks for the token, and OnToken arms
 * the timer again or ends the round. The steps share a running flag and a round number, and a
 * reply is handled only while the flag is set and the number is the one it was sent under. A round
 * that has begun ends through Finish, which resets this state before any result is signalled.
 */
#include "app/WebAccount/DeviceAccountSignIn.h"

#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {
namespace App {
namespace Web {

namespace {

const char* const GrantType = "urn:ietf:params:oauth:grant-type:device_code";
// What RFC 8628 gives when the service names no interval or lifetime.
constexpr int DefaultIntervalSeconds = 5;
constexpr int DefaultLifetimeSeconds = 600;
// A service asking for waits longer than this is answered at this pace anyway.
constexpr int LongestIntervalSeconds = 60;
constexpr int SlowDownSeconds = 5;

// A body that is not a JSON object becomes an empty object, so the lookups that follow give empty
// strings or their defaults and need no parse check of their own.
QJsonObject JsonOf(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

QByteArray FormOf(const QList<QPair<QString, QString>>& fields)
{
    QUrlQuery form;
    for (const auto& field : fields) {
        // The value is encoded before it is added because QUrlQuery leaves a plus sign as it is,
        // and a form decoder would read that as a space; encoded here, it goes out as %2B.
        form.addQueryItem(field.first, QString::fromLatin1(QUrl::toPercentEncoding(field.second)));
    }
    return form.toString(QUrl::FullyEncoded).toLatin1();
}

const QMap<QByteArray, QByteArray>& FormHeaders()
{
    static const QMap<QByteArray, QByteArray> headers { { "Content-Type", "application/x-www-form-urlencoded" },
        { "Accept", "application/json" } };
    return headers;
}

} // namespace

DeviceAccountSignIn::DeviceAccountSignIn(std::shared_ptr<ILinksManager> links, QString clientId, QObject* parent)
    : IAccountSignIn(parent)
    , m_links(std::move(links))
    , m_clientId(std::move(clientId))
    , m_client(this)
{
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &DeviceAccountSignIn::Poll);
}

DeviceAccountSignIn::~DeviceAccountSignIn() = default;

QUrl DeviceAccountSignIn::Address(const char* path) const
{
    // Without a links manager the address stays empty, which CheckAddress reports as
    // NotConfigured.
    QString address = m_links ? m_links->GetConfiguredUrl(URLKeys::ZELMAR_CLOUD_API_URL) : QString();
    if (address.isEmpty()) {
        return QUrl();
    }
    address.replace(QStringLiteral("%1"), QLatin1String(path));
    return QUrl(address, QUrl::StrictMode);
}

ServiceResult DeviceAccountSignIn::GetAddressState() const
{
    return WebServiceClient::CheckAddress(Address("account/device"));
}

void DeviceAccountSignIn::Start()
{
    if (m_running) {
        return;
    }
    const ServiceResult state = GetAddressState();
    if (state != ServiceResult::Success) {
        // Told on the next turn, as a request that ended would be; nothing leaves the machine.
        const Failure failure = state == ServiceResult::Insecure ? Insecure : NotConfigured;
        QTimer::singleShot(0, this, [this, failure] { emit SignInFailed(failure); });
        return;
    }
    m_running = true;
    // The number tells rounds apart where the flag cannot: Start makes it 1, Cancel 2 and the next
    // Start 3, so a late answer that captured 1 finds m_running true again but is dropped.
    const quint64 round = ++m_round;
    QPointer<DeviceAccountSignIn> self(this);
    m_client.Post(Address("account/device"),
        FormOf({ { QStringLiteral("client_id"), m_clientId }, { QStringLiteral("scope"), QStringLiteral("profile") } }),
        FormHeaders(), [self, round](const ServiceReply& reply) {
            if (self && self->m_running && round == self->m_round) {
                self->OnCode(reply);
            }
        });
}

void DeviceAccountSignIn::OnCode(const ServiceReply& reply)
{
    if (reply.result != ServiceResult::Success) {
        // A 403 to this first request counts as a refusal by the service; other statuses and
        // network failures count as Failed.
        Fail(reply.result == ServiceResult::ServerError && reply.status == 403 ? Refused : Failed);
        return;
    }
    const QJsonObject answer = JsonOf(reply.body);
    m_deviceCode = answer.value(QLatin1String("device_code")).toString();
    const QString userCode = answer.value(QLatin1String("user_code")).toString();
    // The complete address already carries the user code, so it is preferred; when it is missing
    // or not https, the plain page is tried instead.
    QUrl page(answer.value(QLatin1String("verification_uri_complete")).toString(), QUrl::StrictMode);
    if (WebServiceClient::CheckAddress(page) != ServiceResult::Success) {
        page = QUrl(answer.value(QLatin1String("verification_uri")).toString(), QUrl::StrictMode);
    }
    if (m_deviceCode.isEmpty() || userCode.isEmpty()
        || WebServiceClient::CheckAddress(page) != ServiceResult::Success) {
        LOG(WARNING) << "Account sign-in: the service's answer names no code or no https page";
        Fail(Failed);
        return;
    }
    const int lifetime = answer.value(QLatin1String("expires_in")).toInt(DefaultLifetimeSeconds);
    const int interval = answer.value(QLatin1String("interval")).toInt(DefaultIntervalSeconds);
    // Zero or a negative lifetime counts as one second. The widening comes before the
    // multiplication because an int would overflow above 2147483 seconds.
    m_expiresMs = qint64(std::max(lifetime, 1)) * 1000;
    // Clamping comes before the multiplication, so a huge interval cannot overflow: 300 becomes
    // 60000 ms. An interval of 0 stays 0 here and is raised to m_shortestIntervalMs when the timer
    // starts.
    m_intervalMs = std::clamp(interval, 0, LongestIntervalSeconds) * 1000;
    m_age.start();
    emit CodeIssued(userCode, page);
    // A slot of CodeIssued may have cancelled the sign-in; the timer must not start then.
    if (m_running) {
        m_poll.start(std::max(m_intervalMs, m_shortestIntervalMs));
    }
}

void DeviceAccountSignIn::Poll()
{
    if (!m_running) {
        return;
    }
    // The lifetime runs from the arrival of the code and is checked before each question, so
    // expiry is noticed at the next poll and not at the exact second.
    if (m_age.elapsed() >= m_expiresMs) {
        Fail(Expired);
        return;
    }
    // The number is read and not raised here: every poll belongs to the round that Start opened.
    const quint64 round = m_round;
    QPointer<DeviceAccountSignIn> self(this);
    m_client.Post(Address("account/token"),
        FormOf({ { QStringLiteral("grant_type"), QLatin1String(GrantType) },
            { QStringLiteral("device_code"), m_deviceCode }, { QStringLiteral("client_id"), m_clientId } }),
        FormHeaders(), [self, round](const ServiceReply& reply) {
            if (self && self->m_running && round == self->m_round) {
                self->OnToken(reply);
            }
        });
}

void DeviceAccountSignIn::OnToken(const ServiceReply& reply)
{
    const QJsonObject answer = JsonOf(reply.body);
    if (reply.result == ServiceResult::Success) {
        const QString token = answer.value(QLatin1String("access_token")).toString();
        if (token.isEmpty()) {
            Fail(Failed);
            return;
        }
        // The round is closed first, so IsRunning is already false in the slot and Start can be
        // called from it.
        Finish();
        emit SignedIn(token);
        return;
    }
    const QString error = answer.value(QLatin1String("error")).toString();
    // The timer is single-shot and armed again only once an answer is in, so questions do not
    // overlap and the wait counts from the answer.
    if (reply.result == ServiceResult::ServerError && error == QLatin1String("authorization_pending")) {
        m_poll.start(std::max(m_intervalMs, m_shortestIntervalMs));
    } else if (reply.result == ServiceResult::ServerError && error == QLatin1String("slow_down")) {
        // The longer wait is kept for the later polls too, up to a minute: 5 s becomes 10 s, 58 s
        // becomes 60 s.
        m_intervalMs = std::min(m_intervalMs + SlowDownSeconds * 1000, LongestIntervalSeconds * 1000);
        m_poll.start(std::max(m_intervalMs, m_shortestIntervalMs));
    } else if (error == QLatin1String("access_denied")) {
        Fail(Refused);
    } else if (error == QLatin1String("expired_token")) {
        Fail(Expired);
    } else {
        // Ends the round for other errors and also for a timeout or a lost connection, whose reply
        // has no body and so no error text; a failed poll is not repeated.
        Fail(Failed);
    }
}

void DeviceAccountSignIn::Cancel()
{
    Finish();
}

// Raising the number makes replies still under way stale at once. Cancel may call this with
// nothing running; the other steps then change nothing.
void DeviceAccountSignIn::Finish()
{
    m_running = false;
    ++m_round;
    m_poll.stop();
    m_deviceCode.clear();
}

void DeviceAccountSignIn::Fail(Failure failure)
{
    Finish();
    emit SignInFailed(failure);
}

} // namespace Web
} // namespace App
} // namespace Zelmar
