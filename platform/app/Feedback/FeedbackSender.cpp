/*
 * Builds a JSON object from written feedback or a recommendation score and posts it through one
 * web client. Both kinds of send fill their own body and then meet in Post, which numbers the
 * request, looks up the address and reports the outcome through Finished. The address is read from
 * the links manager on each use, so replacing that manager affects the next send without
 * rebuilding the sender.
 */
#include "app/Feedback/FeedbackSender.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "base/Version/Version.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace Zelmar {
namespace App {
namespace Feedback {

FeedbackSender::FeedbackSender(std::shared_ptr<ICustomizationManager> customization,
    std::shared_ptr<ILinksManager> links, std::shared_ptr<IProductSettingsManager> productSettings,
    std::shared_ptr<IUserSettingsManager> userSettings, QObject* parent)
    : QObject(parent)
    , m_customization(std::move(customization))
    , m_links(std::move(links))
    , m_productSettings(std::move(productSettings))
    , m_userSettings(std::move(userSettings))
    , m_client(this)
{
}

FeedbackSender::~FeedbackSender() = default;

QUrl FeedbackSender::Address() const
{
    // As configured, whatever its scheme: the client refuses a plain http address itself.
    return m_links ? QUrl(m_links->GetConfiguredUrl(URLKeys::FEEDBACK_URL_POST), QUrl::StrictMode) : QUrl();
}

bool FeedbackSender::IsConfigured() const
{
    // Covers a missing links manager too: Address then gives an empty QUrl, which goes through the
    // same check as a configured one.
    return GetAddressState() == Web::ServiceResult::Success;
}

Web::ServiceResult FeedbackSender::GetAddressState() const
{
    return Web::WebServiceClient::CheckAddress(Address());
}

int64_t FeedbackSender::SendFeedback(const FeedbackPacket& packet)
{
    // The order must match FeedbackPacket::texts, since one index picks both the JSON name and the
    // text; texts[2], for instance, is sent as "message".
    static const char* const names[6] = { "email", "subject", "message", "product", "user", "extra" };
    QJsonObject body;
    for (int i = 0; i < 6; ++i) {
        // Empty texts are left out instead of being sent as empty strings, while kind goes out
        // even when it is 0.
        if (!packet.texts[i].isEmpty()) {
            body.insert(QLatin1String(names[i]), packet.texts[i]);
        }
    }
    body.insert(QStringLiteral("kind"), packet.kind);
    if (m_customization) {
        body.insert(QStringLiteral("version"),
            QString::fromStdString(Util::VersionToString(m_customization->GetProductVersion(), 0, ".")));
    }
    return Post(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

int64_t FeedbackSender::SendNPS(
    int score, const QString& email, const QString& comment, const QString& userId, const QMap<QString, QString>& extra)
{
    QJsonObject body;
    body.insert(QStringLiteral("nps"), score);
    if (!email.isEmpty()) {
        body.insert(QStringLiteral("email"), email);
    }
    if (!comment.isEmpty()) {
        body.insert(QStringLiteral("comment"), comment);
    }
    if (!userId.isEmpty()) {
        body.insert(QStringLiteral("user"), userId);
    }
    // Added last because insert replaces an existing name: an extra entry called "email" would
    // override the argument.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) {
        body.insert(it.key(), it.value());
    }
    return Post(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

int64_t FeedbackSender::Post(const QByteArray& body)
{
    // Incremented before use, so the first id is 1 and 0 is not given to an early request.
    const int64_t id = ++m_lastId;
    // The callback may run after this sender is gone; the QPointer is null by then and no signal
    // is emitted.
    QPointer<FeedbackSender> self(this);
    m_client.Post(
        Address(), body, { { "Content-Type", "application/json" } }, [self, id](const Web::ServiceReply& reply) {
            if (self) {
                emit self->Finished(qint64(id), reply.result == Web::ServiceResult::Success);
            }
        });
    return id;
}

} // namespace Feedback
} // namespace App
} // namespace Zelmar
