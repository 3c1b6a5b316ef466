/*
 * Collects one survey answer and posts it as a multipart form to the address taken from the links
 * manager. The setters only store values; SendNPSInfo() builds the boundary and the body, starts
 * the request and waits in a local event loop until the reply callback ends it. A successful reply
 * also marks the survey as answered in the mail settings.
 */
#include "Feedback/NPSCollector.h"

#include "Constants/ProgramConstants.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/ApplicationContext.h"
#include "app/SettingsStore/IMailSettingsManager.h"
#include "app/WebService/WebServiceClient.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

namespace Zelmar {

struct NPSCollector::Impl {
    QString email;
    QString comment;
    int score = -1;
    App::IApplicationContext* context = nullptr;
    App::Web::WebServiceClient client;

    QUrl Address() const
    {
        // Looked up on each call rather than stored; without a context or links manager the result
        // is an empty URL.
        const auto links = context ? context->GetLinksManager() : nullptr;
        // As configured, whatever its scheme: the client refuses a plain http address itself.
        return links ? QUrl(links->GetConfiguredUrl(URLKeys::NPS_URL_POST), QUrl::TolerantMode) : QUrl();
    }
};

NPSCollector::NPSCollector(App::IApplicationContext* context)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->context = context;
}

NPSCollector::~NPSCollector() = default;

void NPSCollector::SetScore(int score)
{
    m_impl->score = std::clamp(score, 0, 10);
}

void NPSCollector::SetEmail(const QString& email)
{
    m_impl->email = email.trimmed();
}

void NPSCollector::SetComment(const QString& comment)
{
    m_impl->comment = comment;
}

bool NPSCollector::IsConfigured() const
{
    return App::Web::WebServiceClient::CheckAddress(m_impl->Address()) == App::Web::ServiceResult::Success;
}

App::Web::WebServiceClient& NPSCollector::GetClient()
{
    return m_impl->client;
}

QByteArray NPSCollector::MakeBoundary()
{
    QByteArray boundary;
    // Five numbers from 0 to 32767 written one after another give 5 to 25 digits, well within the
    // 70 characters that multipart allows for a boundary.
    for (int i = 0; i < 5; ++i) {
        boundary += QByteArray::number(QRandomGenerator::global()->bounded(32768));
    }
    return boundary;
}

QByteArray NPSCollector::MakeBody(const QByteArray& boundary) const
{
    // The line break after the value belongs to the next delimiter, so it does not become part of
    // the value. For a boundary 123, each part opens with "--123" and the body ends with
    // "--123--".
    const auto part = [&boundary](const char* name, const QByteArray& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    return part("email", m_impl->email.toUtf8()) + part("nps", QByteArray::number(m_impl->score))
        + part("comment", m_impl->comment.toUtf8()) + "--" + boundary + "--";
}

bool NPSCollector::SendNPSInfo()
{
    // A score of -1 means SetScore() was never called; a score of 0 is a valid answer and is sent.
    if (m_impl->score == -1 || !m_impl->context || !m_impl->context->GetLinksManager()) {
        return false;
    }
    const QByteArray boundary = MakeBoundary();
    const QByteArray body = MakeBody(boundary);
    // The length is taken from the finished UTF-8 bytes, not from characters, so it holds for
    // non-Latin comments too.
    const QMap<QByteArray, QByteArray> headers { { "Content-Type",
                                                     "multipart/form-data; boundary=\"" + boundary + "\"" },
        { "Content-Length", QByteArray::number(body.size()) } };
    bool success = false;
    QEventLoop loop;
    // The callback writes to locals by reference, so this function must not return before it has
    // run; loop.exec() below keeps it here until quit().
    m_impl->client.Post(m_impl->Address(), body, headers, [&](const App::Web::ServiceReply& reply) {
        success = reply.result == App::Web::ServiceResult::Success;
        if (success) {
            // Without mail settings the answer still counts as sent, but nothing records that the
            // survey was answered.
            if (const auto mail = m_impl->context->GetMailSettingsManager()) {
                mail->SetBool(Ostrel::SettingsKeys::IsNpsInfoCollected, true);
            }
        }
        loop.quit();
    });
    loop.exec();
    return success;
}

} // namespace Zelmar
