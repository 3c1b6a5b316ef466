/*
 * Resolves links from live settings and opens them. The URL getters and OpenUrl by key go through
 * Impl::Resolve, which gathers the argument values and hands the template work a lookup that asks
 * the product settings first and the customization second. Opening by key ends in OpenUrl by text,
 * so both ways pass the same address test before the opener runs. An empty address means "no link"
 * throughout. Values are collected anew for each link, so a changed locale or mail setting shows
 * in the next one.
 */
#include "app/AppCore/LinksManager.h"

#include "app/AppCore/LinkTemplates.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <glog/logging.h>

namespace Zelmar {
namespace App {

namespace {

// Keys of the mail settings that the thank-you links carry.
const char* const MailNameKey = "name";
const char* const MailEmailKey = "email";
const char* const MailNewsletterKey = "isNewsletterConfirmed";
const char* const InstallerAdditionalsKey = "additionalsInstalled";

// The table is ordered by number, so finding a key means walking through it. An unlisted key gives
// -1, which Resolve tests against the table like any other number.
int FindLinkNumber(const std::string& key)
{
    for (const auto& entry : LinkKeys) {
        if (entry.second == key) {
            return entry.first;
        }
    }
    return -1;
}

// The host test refuses texts such as "https:page", which parse and have the right scheme but lead
// to no server.
bool IsOpenableAddress(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

} // namespace

// The constructor fills this by position, so a field added or moved here needs the same change
// there. The partner tracking and the installer settings may be null and are tested before use;
// the other services are not.
struct LinksManager::Impl {
    std::shared_ptr<ICustomizationManager> customization;
    std::shared_ptr<IHardwareInfo> hardwareInfo;
    std::shared_ptr<ILookAndFeelManager> lookAndFeel;
    std::shared_ptr<IMailSettingsManager> mailSettings;
    std::shared_ptr<IProductSettingsManager> productSettings;
    std::shared_ptr<IUserSettingsManager> userSettings;
    std::shared_ptr<ILaunchTypeProcessor> launchType;
    std::shared_ptr<IPartnerTracking> partnerTracking;
    std::shared_ptr<IInstallerSettingsManager> installerSettings;
    Opener opener;

    // Serves both the templates and the host. An empty product setting counts as unset and falls
    // through to the customization.
    std::string Lookup(const std::string& settingKey) const
    {
        std::string configured = productSettings->GetString(settingKey, std::string());
        if (!configured.empty()) {
            return configured;
        }
        // The customization knows the bare key: the prefix "Links/" is 6 characters long, so
        // "Links/HOST" is asked for as "HOST". A key shorter than the prefix would make substr
        // throw.
        const std::string linkKey = settingKey.substr(LinkSettingKey(std::string()).size());
        return customization->GetUrlTemplate(linkKey);
    }

    LinkArguments Arguments() const
    {
        LinkArguments arguments;
        // The tail names the product, its version and the interface language, nothing about the
        // user or the machine.
        QUrlQuery tail;
        tail.addQueryItem(QStringLiteral("pid"), QString::fromStdString(customization->GetProductId()));
        tail.addQueryItem(QStringLiteral("ver"),
            QString::fromStdString(Util::VersionToString(customization->GetProductVersion(), 0, ".")));
        tail.addQueryItem(QStringLiteral("lang"), QString::fromStdString(lookAndFeel->GetCurrentLocale()));
        // Partner arguments are appended after the product's own; addQueryItem does not replace an
        // item of the same name.
        if (partnerTracking && partnerTracking->HasPartner()) {
            for (const auto& argument : partnerTracking->GetLinkArguments()) {
                tail.addQueryItem(QString::fromStdString(argument.first), QString::fromStdString(argument.second));
            }
        }
        // The tail is encoded here because FillLinkTemplate inserts it as given, while it encodes
        // the single values below itself. Encoding those here as well would turn "%20" into
        // "%2520".
        arguments.tailWithArgs = tail.toString(QUrl::FullyEncoded).toStdString();
        arguments.language = lookAndFeel->GetCurrentLocale();
        arguments.appVersion = Util::VersionToString(customization->GetProductVersion(), 0, ".");
        arguments.name = mailSettings->GetString(MailNameKey, std::string());
        arguments.email = mailSettings->GetString(MailEmailKey, std::string());
        arguments.newsletterConfirmed = mailSettings->GetBool(MailNewsletterKey, false) ? "true" : "false";
        // The && binds before the ?:, so missing installer settings read as "false".
        arguments.additionalsInstalled
            = installerSettings && installerSettings->GetBool(InstallerAdditionalsKey, false) ? "true" : "false";
        return arguments;
    }

    QString Resolve(int number, bool httpsOnly = true) const
    {
        // Leaves before Arguments() runs, so an unlisted number reads no settings.
        if (!LinkKeys.count(number)) {
            return QString();
        }
        // Capturing this is enough, as the lookup is used only during the call below.
        const LinkSettingLookup lookup = [this](const std::string& key) { return Lookup(key); };
        const std::string address = httpsOnly ? ResolveLink(static_cast<URLKeys>(number), lookup, Arguments())
                                              : ResolveLinkUnchecked(static_cast<URLKeys>(number), lookup, Arguments());
        return QString::fromStdString(address);
    }
};

LinksManager::LinksManager(const std::shared_ptr<ICustomizationManager>& customization,
    const std::shared_ptr<IHardwareInfo>& hardwareInfo, const std::shared_ptr<ILookAndFeelManager>& lookAndFeel,
    const std::shared_ptr<IMailSettingsManager>& mailSettings,
    const std::shared_ptr<IProductSettingsManager>& productSettings,
    const std::shared_ptr<IUserSettingsManager>& userSettings, const std::shared_ptr<ILaunchTypeProcessor>& launchType,
    const std::shared_ptr<IPartnerTracking>& partnerTracking,
    const std::shared_ptr<IInstallerSettingsManager>& installerSettings)
    : m_impl(new Impl { NotNull<std::shared_ptr<ICustomizationManager>>(customization),
        NotNull<std::shared_ptr<IHardwareInfo>>(hardwareInfo),
        NotNull<std::shared_ptr<ILookAndFeelManager>>(lookAndFeel),
        NotNull<std::shared_ptr<IMailSettingsManager>>(mailSettings),
        NotNull<std::shared_ptr<IProductSettingsManager>>(productSettings),
        NotNull<std::shared_ptr<IUserSettingsManager>>(userSettings),
        NotNull<std::shared_ptr<ILaunchTypeProcessor>>(launchType), partnerTracking, installerSettings, nullptr })
{
    // Set after construction, which left the opener empty. OpenUrl has tested the address by the
    // time this runs.
    m_impl->opener = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
LinksManager::~LinksManager() = default;

QString LinksManager::GetUrl(const QString& key)
{
    return m_impl->Resolve(FindLinkNumber(key.toStdString()));
}

QString LinksManager::GetUrl(Zelmar::URLKeys key)
{
    return m_impl->Resolve(static_cast<int>(key));
}

// Skips the https test, so a plain http address comes back and the caller has to judge it.
QString LinksManager::GetConfiguredUrl(Zelmar::URLKeys key)
{
    return m_impl->Resolve(static_cast<int>(key), false);
}

QString LinksManager::GenerateUrl(const QString& key, QMap<QString, QString> arguments)
{
    QString address = GetUrl(key);
    // Without this, an unknown link with extra arguments would come back as a bare query instead
    // of an empty text.
    if (address.isEmpty()) {
        return address;
    }
    // "1" and "%1" name the same marker. "0" and "10" match neither form and become query
    // arguments.
    static const QRegularExpression marker(QStringLiteral("^%?([1-9])$"));
    QUrlQuery extra;
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it) {
        const QRegularExpressionMatch match = marker.match(it.key());
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
        if (match.hasMatch()) {
            address.replace(QLatin1Char('%') + match.captured(1), encoded);
        } else {
            // Name and value are encoded beforehand, so an "&" or "=" inside them cannot split the
            // item. The map iterates in key order, which fixes the order of the arguments.
            extra.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())), encoded);
        }
    }
    if (!extra.isEmpty()) {
        address += (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
            + extra.toString(QUrl::FullyEncoded);
    }
    return address;
}

bool LinksManager::OpenUrl(const QString& url) const
{
    // Strict parsing makes a malformed address invalid; the tolerant mode would try to repair it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!IsOpenableAddress(parsed)) {
        // The message leaves the address out, since its query may hold the user's name and e-mail.
        LOG(WARNING) << "Link not opened: "
                     << (url.isEmpty() ? std::string("no address is configured") : "not an https address");
        return false;
    }
    // With an empty opener nothing opens and the answer is false.
    return m_impl->opener && m_impl->opener(url);
}

bool LinksManager::OpenUrl(Zelmar::URLKeys key) const
{
    return OpenUrl(m_impl->Resolve(static_cast<int>(key)));
}

// Replaces only the last step: the address test in OpenUrl still comes first. Passing an empty
// function turns opening off.
void LinksManager::SetOpener(Opener opener)
{
    m_impl->opener = std::move(opener);
}

} // namespace App
} // namespace Zelmar
