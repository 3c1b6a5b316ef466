/*
 * Fetches a version manifest and turns the reply into an UpdateInfo. Check starts the request and
 * hands its reply to Evaluate, which keeps no state and so can judge a reply without any request
 * being made. The outcome is decided in order: transport result, readable version, comparison,
 * then the page to offer.
 */
#include "app/UpdateCheck/UpdateChecker.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace Zelmar { namespace App { namespace UpdateCheck {

UpdateChecker::UpdateChecker(Web::WebServiceClient& client)
    : m_client(client)
{
}

void UpdateChecker::Check(const QUrl& manifest, const Core::Version& current, const QUrl& fallbackPage,
    std::function<void(const UpdateInfo&)> done)
{
    // The lambda copies what it needs and not this, so a reply may come after the checker is gone.
    m_client.Get(manifest, [current, fallbackPage, done](const Web::ServiceReply& reply) {
        if (done) {
            done(Evaluate(reply, current, fallbackPage));
        }
    });
}

UpdateInfo UpdateChecker::Evaluate(const Web::ServiceReply& reply, const Core::Version& current, const QUrl& fallbackPage)
{
    UpdateInfo info;
    switch (reply.result) {
    case Web::ServiceResult::NotConfigured:
        info.state = UpdateInfo::NotConfigured;
        return info;
    case Web::ServiceResult::Insecure:
        info.state = UpdateInfo::Insecure;
        return info;
    case Web::ServiceResult::Success:
        break;
    default:
        info.state = UpdateInfo::Failed;
        return info;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    // A body that is no JSON object gives an empty object here, and so an empty version string.
    const QJsonObject manifest = document.object();
    const QString version = manifest.value(QStringLiteral("version")).toString();
    Core::Version offered;
    try {
        offered = Core::Version(version.toStdString());
    } catch (const std::invalid_argument&) {
        info.state = UpdateInfo::Failed;
        return info;
    }
    info.offered = offered;
    // An equal version counts as up to date: 1.2.3 offered to 1.2.3 is no update.
    if (!(offered > current)) {
        info.state = UpdateInfo::UpToDate;
        info.version = version;
        return info;
    }
    info.state = UpdateInfo::Available;
    info.version = version;
    // The page is opened in the user's browser: only an https address is offered.
    const QUrl page(manifest.value(QStringLiteral("page")).toString(), QUrl::StrictMode);
    // The update stays Available with an empty page when neither address passes.
    if (Web::WebServiceClient::CheckAddress(page) == Web::ServiceResult::Success) {
        info.page = page;
    } else if (Web::WebServiceClient::CheckAddress(fallbackPage) == Web::ServiceResult::Success) {
        info.page = fallbackPage;
    }
    return info;
}

}}} // namespace Zelmar::App::UpdateCheck
