/*
 * Loads a default configuration, publishes its sections through three setters, and can later
 * replace them with a document fetched over https. Default and fetched text pass through the same
 * parser, which accepts a document whole or not at all. The constructor applies the default at
 * once and queues a single update request for the event loop; further requests are up to the
 * caller. State sits in a shared Impl so that a pending HTTP callback can tell whether the factory
 * still exists.
 */
#include "app/RemoteConfig/WebConfigFactory.h"

#include "app/HttpClient/IHttpClient.h"
#include "app/SettingsStore/SettingsManagers.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <glog/logging.h>

namespace Zelmar { namespace App { namespace WebConfig {

const char* const WebConfigFactory::AddressSettingKey = "Links/WEB_CONFIG_URL";

namespace {

// A configuration is a few kilobytes; anything far larger is not one.
constexpr int MaximumDocumentSize = 1024 * 1024;

// May leave values partly filled when it returns false, so the caller has to discard them.
bool ReadSection(const QJsonObject& document, const char* name, Values& values, bool httpsOnly)
{
    const QJsonValue section = document.value(QLatin1String(name));
    // Only a missing section is accepted as empty; an explicit JSON null is not undefined and
    // fails the object test below.
    if (section.isUndefined()) {
        return true;
    }
    if (!section.isObject()) {
        return false;
    }
    const QJsonObject object = section.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            return false;
        }
        const QString text = it.value().toString();
        // An empty link passes, but one http link makes the whole document invalid.
        if (httpsOnly && !text.isEmpty()) {
            const QUrl url(text, QUrl::StrictMode);
            if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
                return false;
            }
        }
        values[it.key().toStdString()] = text.toStdString();
    }
    return true;
}

} // namespace

boost::optional<Sections> ParseWebConfig(const std::string& text, int formatVersion)
{
    // Checked before parsing, so oversized text costs no parsing work; exactly 1048576 bytes is
    // still accepted.
    if (text.size() > static_cast<std::size_t>(MaximumDocumentSize)) {
        return boost::none;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return boost::none;
    }
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QLatin1String("version"));
    // JSON numbers are doubles: for format 1, both 1 and 1.0 match, while 1.5 and the string "1"
    // are rejected.
    if (!version.isUndefined() && (!version.isDouble() || version.toDouble() != formatVersion)) {
        return boost::none;
    }
    Sections sections;
    // Sections is local, so a bad later section also drops the good ones read before it.
    if (!ReadSection(root, "links", sections.links, true) || !ReadSection(root, "partner", sections.partner, false)
        || !ReadSection(root, "customization", sections.customization, false)) {
        return boost::none;
    }
    return sections;
}

struct WebConfigFactory::Impl {
    ITopManager* context = nullptr;
    int formatVersion = 1;
    std::string sessionId;
    std::shared_ptr<SettingsSetter> urls = std::make_shared<SettingsSetter>();
    std::shared_ptr<SettingsSetter> partner = std::make_shared<SettingsSetter>();
    std::shared_ptr<SettingsSetter> customization = std::make_shared<SettingsSetter>();
    // Queued calls aimed at this object die with it.
    QObject guard;

    void Apply(const Sections& sections)
    {
        // Each Set runs its receivers before the next section is stored, so a links receiver that
        // looks at the partner or customization setter still finds the previous values.
        urls->Set(sections.links);
        partner->Set(sections.partner);
        customization->Set(sections.customization);
    }
};

WebConfigFactory::WebConfigFactory(const WebConfigInitializer& initializer)
    : m_impl(std::make_shared<Impl>())
{
    // Only the address is kept, so the context must outlive the factory: RequestUpdate reads
    // settings and client from it.
    m_impl->context = &initializer.GetContext();
    m_impl->formatVersion = initializer.GetFormatVersion();
    m_impl->sessionId = initializer.GetSessionId();

    if (const boost::optional<Sections> sections = ParseWebConfig(initializer.GetDefaultConfig(), m_impl->formatVersion)) {
        m_impl->Apply(*sections);
    } else {
        LOG(ERROR) << "The default web configuration does not read as one; starting without links";
    }
    // The settings and the HTTP client are set later in start-up; look for them once it is over.
    if (QCoreApplication::instance()) {
        // Without an application object nothing is queued, and a fetch then needs an explicit
        // RequestUpdate.
        QTimer::singleShot(0, &m_impl->guard, [this] { RequestUpdate(); });
    }
}

WebConfigFactory::~WebConfigFactory() = default;

std::shared_ptr<SettingsSetter> WebConfigFactory::getUrlSettingsSetter() const
{
    return m_impl->urls;
}

std::shared_ptr<SettingsSetter> WebConfigFactory::getPartnerSettingsSetter() const
{
    return m_impl->partner;
}

std::shared_ptr<SettingsSetter> WebConfigFactory::getCustomizationSettingsSetter() const
{
    return m_impl->customization;
}

// True means that a request was handed to the client, not that a configuration arrived; later
// failures are only logged.
bool WebConfigFactory::RequestUpdate()
{
    const std::shared_ptr<IProductSettingsManager> settings = m_impl->context->GetProductSettingsManager();
    const std::string address = settings ? settings->GetString(AddressSettingKey, std::string()) : std::string();
    if (address.empty()) {
        return false;
    }
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        LOG(WARNING) << "Web configuration address ignored: only https addresses are fetched";
        return false;
    }
    const std::shared_ptr<Networking::IHttpClient> client = m_impl->context->GetHttpClient();
    if (!client) {
        return false;
    }
    LOG(INFO) << "Fetching the web configuration for session " << m_impl->sessionId;
    Networking::HttpRequest request;
    request.url = url;
    // A weak reference keeps a slow request from prolonging the life of Impl; an answer that comes
    // after its end is dropped.
    std::weak_ptr<Impl> weak = m_impl;
    client->Send(request, [weak](const Networking::HttpResponse& response) {
        const std::shared_ptr<Impl> impl = weak.lock();
        if (!impl) {
            return;
        }
        // Other success codes, such as 204, are refused as well.
        if (response.status != 200 || !response.error.isEmpty()) {
            LOG(WARNING) << "Web configuration not fetched (status " << response.status << ")";
            return;
        }
        const boost::optional<Sections> sections = ParseWebConfig(response.body.toStdString(), impl->formatVersion);
        if (!sections) {
            LOG(WARNING) << "Fetched web configuration rejected: not a configuration of the expected form";
            return;
        }
        // Replaces all three sections, with no merging: a fetched document holding only "links"
        // empties the partner and customization values that came from the default.
        impl->Apply(*sections);
    });
    return true;
}

}}} // namespace Zelmar::App::WebConfig
