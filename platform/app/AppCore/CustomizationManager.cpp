/*
 * Answers what this build is called and how it behaves from two sources: an INI file read once
 * from the program's resources, and three web configuration sections delivered through the
 * setters' callbacks. The INI values and the application type are fixed by the constructor, so
 * their getters take no lock. The web sections and the locale can change at any time and are read
 * and written under the mutex in Impl. GetReader joins both sources in a snapshot, with the web
 * values on top.
 */
#include "app/AppCore/CustomizationManager.h"

#include "base/Exception/Exception.h"

#include <QAction>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QWidget>

#include <glog/logging.h>

#include <mutex>

#ifndef MEDIAOSTREL_VERSION
// Used when the build defines no version, so that GetProductVersion has a text to parse.
#define MEDIAOSTREL_VERSION "0.0.0"
#endif

// Declared at global scope because the function is defined there; inside the namespace the name
// would refer to another function.
void InitializeOstrelResources();

namespace Zelmar { namespace App {

namespace {

// Built-in values first, the web configuration's customisation section over them.
class CustomizationReader : public IConfigReader {
public:
    CustomizationReader(WebConfig::Values builtIn, WebConfig::Values fromWeb)
        : m_builtIn(std::move(builtIn))
        , m_fromWeb(std::move(fromWeb))
    {
    }

    // A key that the web section holds wins even when its value is empty; the built-in value and
    // then the default are used only when the key itself is absent.
    std::string GetString(const std::string& key, const std::string& defaultValue) const override
    {
        auto found = m_fromWeb.find(key);
        if (found != m_fromWeb.end()) {
            return found->second;
        }
        found = m_builtIn.find(key);
        return found != m_builtIn.end() ? found->second : defaultValue;
    }

    bool Contains(const std::string& key) const override { return m_fromWeb.count(key) || m_builtIn.count(key); }

private:
    // Own copies, so a reader needs no lock and keeps its values when a new web section arrives.
    WebConfig::Values m_builtIn;
    WebConfig::Values m_fromWeb;
};

// Keys inside an INI section come out as "section/key", while those of [General] have no prefix.
// The getters below ask for plain names, so their keys belong in [General].
WebConfig::Values ReadIni(const QString& resourcePath)
{
    // QSettings treats a missing file as empty rather than as an error, so the status test below
    // would not notice it.
    if (!QFile::exists(resourcePath)) {
        ZELMAR_THROW(Core::IOException("Customization file not found: " + resourcePath.toStdString()));
    }
    QSettings ini(resourcePath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        ZELMAR_THROW(Core::IOException("Customization file unreadable: " + resourcePath.toStdString()));
    }
    WebConfig::Values values;
    for (const QString& key : ini.allKeys()) {
        // QSettings splits unquoted commas into lists; join them back so every value is one text.
        const QVariant value = ini.value(key);
        // For example, an unquoted a,b is read as a list of two and stored again as "a,b".
        const QString text = value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
        values[key.toStdString()] = text.toStdString();
    }
    return values;
}

} // namespace

// Held by a shared_ptr so that the setters' callbacks can keep a weak reference to it.
struct CustomizationManager::Impl {
    WebConfig::Values ini;
    int appType = 0;

    // Guards the members below it; mutable so that const getters can lock it.
    mutable std::mutex mutex;
    std::string currentLocale;
    WebConfig::Values urls;
    WebConfig::Values partner;
    WebConfig::Values customization;

    // The default stands in for a missing key only: a key present with an empty value gives an
    // empty text, also where a getter passes another name as its default.
    std::string Ini(const std::string& key, const std::string& defaultValue = std::string()) const
    {
        const auto found = ini.find(key);
        return found != ini.end() ? found->second : defaultValue;
    }
    // A missing or empty value gives the default. Other texts count as true only when they are
    // exactly 1, true or yes, so "on" or "True" reads as false even where the default is true.
    bool IniBool(const std::string& key, bool defaultValue) const
    {
        const std::string text = Ini(key);
        if (text.empty()) {
            return defaultValue;
        }
        return text == "1" || text == "true" || text == "yes";
    }
};

CustomizationManager::CustomizationManager(const std::string& path,
    const std::shared_ptr<WebConfig::SettingsSetter>& urlSettingsSetter,
    const std::shared_ptr<WebConfig::SettingsSetter>& partnerSettingsSetter,
    const std::shared_ptr<WebConfig::SettingsSetter>& customizationSettingsSetter, int appType)
    : m_impl(std::make_shared<Impl>())
{
    // Must come before ReadIni, which looks for the file among the registered resources and throws
    // when it is not there.
    InitializeOstrelResources();
    m_impl->ini = ReadIni(QStringLiteral(":/") + QString::fromStdString(path));
    m_impl->appType = appType;

    // The setters may outlive this object; they reach it only while it exists.
    const std::weak_ptr<Impl> weak = m_impl;
    // The pointer to member picks the section, so one lambda serves all three setters. A null
    // setter leaves its section empty.
    auto connect = [&weak](const std::shared_ptr<WebConfig::SettingsSetter>& setter, WebConfig::Values Impl::*section) {
        if (!setter) {
            return;
        }
        // The locked pointer keeps Impl alive until the copy is done, even if the manager is
        // destroyed meanwhile. The section is replaced as a whole, so keys missing from the new
        // values disappear.
        setter->Connect([weak, section](const WebConfig::Values& values) {
            if (auto impl = weak.lock()) {
                std::lock_guard<std::mutex> lock(impl->mutex);
                (*impl).*section = values;
            }
        });
    };
    connect(urlSettingsSetter, &Impl::urls);
    connect(partnerSettingsSetter, &Impl::partner);
    connect(customizationSettingsSetter, &Impl::customization);
}

CustomizationManager::~CustomizationManager() = default;

std::string CustomizationManager::GetProductId() const
{
    return m_impl->Ini("ProductId");
}

std::string CustomizationManager::GetProductSettingsId() const
{
    return m_impl->Ini("ProductSettingsId");
}

std::string CustomizationManager::GetSingleInstanceId() const
{
    return m_impl->Ini("SingleInstanceId");
}

bool CustomizationManager::IsSingleInstance() const
{
    return m_impl->IniBool("SingleInstance", true);
}

std::string CustomizationManager::GetOrganizationId() const
{
    return m_impl->Ini("OrganizationId");
}

std::string CustomizationManager::GetOrganizationName() const
{
    return m_impl->Ini("OrganizationName");
}

std::string CustomizationManager::GetOrganizationPresentableName() const
{
    return m_impl->Ini("OrganizationPresentableName", GetOrganizationName());
}

std::string CustomizationManager::GetApplicationName() const
{
    return m_impl->Ini("ApplicationName");
}

std::string CustomizationManager::GetApplicationTitle() const
{
    return m_impl->Ini("ApplicationTitle", GetApplicationName());
}

std::string CustomizationManager::GetProductNameAbout() const
{
    return m_impl->Ini("ProductNameAbout", GetApplicationName());
}

std::string CustomizationManager::GetProductNameWithOrganization() const
{
    // With organization "A" and application "B" the result is "A B"; when both are "B", or the
    // organization is empty, it is just "B".
    const std::string organization = GetOrganizationPresentableName();
    const std::string application = GetApplicationName();
    // Our organisation and product share one name; saying it twice reads badly.
    return organization.empty() || organization == application ? application : organization + " " + application;
}

std::string CustomizationManager::GetModuleName() const
{
    return m_impl->Ini("ModuleName", GetApplicationName());
}

std::string CustomizationManager::GetApplicationInteractionId() const
{
    return m_impl->Ini("ApplicationInteractionId");
}

Core::Version CustomizationManager::GetProductVersion() const
{
    // A version text that cannot be parsed gives a default Version, so callers need not handle
    // that exception.
    try {
        return Core::Version(MEDIAOSTREL_VERSION);
    } catch (const std::invalid_argument&) {
        return Core::Version();
    }
}

int CustomizationManager::GetStoreType() const
{
    // A missing key and a text that is not a number both give 0, because toInt returns 0 on
    // failure.
    return QString::fromStdString(m_impl->Ini("StoreType", "0")).toInt();
}

std::pair<std::string, std::string> CustomizationManager::GetUserAgent() const
{
    QString value = QString::fromStdString(m_impl->Ini("UserAgent"));
    // If the version is written as 1.2.3, "X/{version}" becomes "X/1.2.3"; a value without the
    // marker is sent as it stands.
    value.replace(QStringLiteral("{version}"), QString::fromStdString(Util::VersionToString(GetProductVersion(), 3, ".")));
    return { m_impl->Ini("UserAgentHeader", "User-Agent"), value.toStdString() };
}

bool CustomizationManager::IsStatisticsDisabled() const
{
    return m_impl->IniBool("StatisticsDisabled", false);
}

std::string CustomizationManager::GetTrackerInitializerString() const
{
    return m_impl->Ini("TrackerInitializerString");
}

void CustomizationManager::SetCurrentLocale(const std::string& locale)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->currentLocale = locale;
}

std::string CustomizationManager::GetCurrentLocale() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->currentLocale;
}

// Only hides and never shows again, so controls created after the call need another one. As it
// touches widgets, it belongs on the GUI thread.
void CustomizationManager::UpdateControls(QObject* object) const
{
    if (!object) {
        return;
    }
    const QStringList hidden = QString::fromStdString(m_impl->Ini("HiddenControls")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (hidden.isEmpty()) {
        return;
    }
    // findChildren goes through all levels below object but leaves out object itself, hence the
    // prepend.
    QList<QObject*> candidates = object->findChildren<QObject*>();
    candidates.prepend(object);
    for (QObject* candidate : candidates) {
        if (candidate->objectName().isEmpty() || !hidden.contains(candidate->objectName().trimmed())) {
            continue;
        }
        // An object with a listed name that is neither a widget nor an action is left as it is.
        if (auto* widget = qobject_cast<QWidget*>(candidate)) {
            widget->setVisible(false);
        } else if (auto* action = qobject_cast<QAction*>(candidate)) {
            action->setVisible(false);
        }
    }
}

// Copies both maps on each call, and GetValue calls it for every lookup; for many lookups, keep
// one reader, which also gives values from the same moment.
std::shared_ptr<IConfigReader> CustomizationManager::GetReader() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return std::make_shared<CustomizationReader>(m_impl->ini, m_impl->customization);
}

// The text is copied before the lock is released, since a callback may replace the map right
// afterwards.
std::string CustomizationManager::GetUrlTemplate(const std::string& linkKey) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const auto found = m_impl->urls.find(linkKey);
    return found != m_impl->urls.end() ? found->second : std::string();
}

std::map<std::string, std::string> CustomizationManager::GetPartnerSettings() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->partner;
}

int CustomizationManager::GetApplicationType() const
{
    return m_impl->appType;
}

}} // namespace Zelmar::App
