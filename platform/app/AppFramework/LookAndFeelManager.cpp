/*
 * Chooses the interface language and theme and produces the style sheet that goes with them.
 * Initialize settles both without notifying anyone; later SetLocale, SetTheme and ApplyTheme
 * change the shared state in Impl first and notify observers last, so an observer that asks back
 * gets the new values. The locale takes effect through translators installed in the application,
 * whereas the theme is only a name or a described sheet until GetUnitedStylesheet is called.
 * Translations and theme folders are looked up anew on each query, not cached.
 */
#include "app/AppFramework/LookAndFeelManager.h"

#include "app/AppFramework/ApplicationContext.h"
#include "app/SettingsStore/SettingsRange.h"
#include "base/Core/EventHandlerList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <glog/logging.h>

#include <algorithm>
#include <set>

void InitializeOstrelResources();

namespace Zelmar {
namespace App {

namespace {

// Offered even when no translation file exists for it.
const char* const DefaultLocale = "en";
const char* const QtModule = "qt";

// The themes shipped with the program, by folder name, for lupdate: GetLocalizedThemeName shows them.
[[maybe_unused]] const char* const ShippedThemeNames[]
    = { QT_TRANSLATE_NOOP("LookAndFeelManager", "Dark"), QT_TRANSLATE_NOOP("LookAndFeelManager", "Light") };

QString TranslationsFolder()
{
    return QStringLiteral(":/translations");
}

} // namespace

struct LookAndFeelManager::Impl {
    ioPath dataFolder;
    std::string settingName;
    std::vector<std::string> modules;
    std::shared_ptr<IQssPreprocessor> preprocessor;
    // Stays empty until a manager is set or Settings finds one.
    std::shared_ptr<ISettingsManager> settings;
    std::string locale = DefaultLocale;
    std::string theme;
    // Set by ApplyTheme: a theme given by its style sheet, not by files.
    bool describedTheme = false;
    std::string describedStyleSheet;
    std::vector<std::unique_ptr<QTranslator>> translators;
    Core::EventHandlerList<ILookAndFeelObserver> observers;

    QString ThemesFolder() const { return QString::fromStdString((dataFolder / "themes").ToUtf8()); }

    // Falls back on the application object, provided that it also implements ITopManager. What is
    // found is kept; when nothing is found the result is empty and the next call tries again.
    std::shared_ptr<ISettingsManager> Settings()
    {
        if (!settings) {
            if (auto* context = dynamic_cast<ITopManager*>(QCoreApplication::instance())) {
                settings = context->GetProductSettingsManager();
            }
        }
        return settings;
    }

    bool IsModule(const QString& name) const
    {
        return std::find(modules.begin(), modules.end(), name.toStdString()) != modules.end();
    }

    std::vector<std::string> Locales() const
    {
        // The set removes duplicates, as several modules may be translated to one language, and
        // keeps the list sorted.
        std::set<std::string> found { DefaultLocale };
        const QStringList files = QDir(TranslationsFolder()).entryList({ QStringLiteral("*.qm") }, QDir::Files);
        for (const QString& file : files) {
            const QString base = file.left(file.size() - 3);
            // Split at the last underscore, because a module name may contain some itself:
            // "main_window_ru.qm" loses its three-character ending and gives module "main_window"
            // and locale "ru".
            const int separator = base.lastIndexOf(QLatin1Char('_'));
            // A position of -1 means no underscore and 0 means no module name; both are passed
            // over, as are files of modules not in the list.
            if (separator > 0 && IsModule(base.left(separator))) {
                found.insert(base.mid(separator + 1).toStdString());
            }
        }
        return { found.begin(), found.end() };
    }

    bool Offers(const std::string& candidate) const
    {
        const std::vector<std::string> locales = Locales();
        return std::find(locales.begin(), locales.end(), candidate) != locales.end();
    }

    // Replaces the installed translators with those for the current locale, so the locale has to
    // be assigned before this is called.
    void InstallTranslators()
    {
        for (const std::unique_ptr<QTranslator>& translator : translators) {
            // Qt holds plain pointers to the translators, so they are taken out of the application
            // before being destroyed.
            QCoreApplication::removeTranslator(translator.get());
        }
        translators.clear();
        const QString localeName = QString::fromStdString(locale);
        for (const std::string& module : modules) {
            auto translator = std::make_unique<QTranslator>();
            // Qt's own texts come from its "qtbase_" files in the Qt installation, not from the
            // program's resources.
            const bool loaded = module == QtModule
                ? translator->load(
                    QStringLiteral("qtbase_") + localeName, QLibraryInfo::location(QLibraryInfo::TranslationsPath))
                : translator->load(
                    QString::fromStdString(module) + QLatin1Char('_') + localeName, TranslationsFolder());
            // A module without a translation is no error: its translator is dropped here and its
            // texts stay as written in the source. Qt asks the translator installed last first, so
            // a later module wins where two translate the same text.
            if (loaded && QCoreApplication::installTranslator(translator.get())) {
                translators.push_back(std::move(translator));
            }
        }
    }
};

LookAndFeelManager::LookAndFeelManager(const ioPath& dataFolder, const std::string& settingName,
    const std::vector<std::string>& modules, const std::vector<std::string>& secondModules)
    : m_impl(std::make_unique<Impl>())
{
    InitializeOstrelResources();
    m_impl->dataFolder = dataFolder;
    m_impl->settingName = settingName;
    m_impl->modules = modules;
    // The second list follows the first, and this order decides both how style sheets are joined
    // and how translators are installed.
    m_impl->modules.insert(m_impl->modules.end(), secondModules.begin(), secondModules.end());
}

LookAndFeelManager::~LookAndFeelManager()
{
    for (const std::unique_ptr<QTranslator>& translator : m_impl->translators) {
        QCoreApplication::removeTranslator(translator.get());
    }
}

void LookAndFeelManager::SetQssPreprocessor(const std::shared_ptr<IQssPreprocessor>& preprocessor)
{
    m_impl->preprocessor = preprocessor;
}

void LookAndFeelManager::SetSettingsManager(const std::shared_ptr<ISettingsManager>& settings)
{
    m_impl->settings = settings;
}

void LookAndFeelManager::Initialize(const std::string& locale, const std::string& defaultTheme)
{
    std::string chosen = locale;
    if (!m_impl->Offers(chosen)) {
        // "ru_RU" is served by "ru_RU", else by "ru".
        const QString system = QLocale::system().name();
        // For a system locale "de_AT" this is "de", which is tried when "de_AT" itself is not
        // offered.
        const std::string language = system.section(QLatin1Char('_'), 0, 0).toStdString();
        if (m_impl->Offers(system.toStdString())) {
            chosen = system.toStdString();
        } else if (m_impl->Offers(language)) {
            chosen = language;
        } else {
            chosen = DefaultLocale;
        }
    }
    m_impl->locale = chosen;
    m_impl->InstallTranslators();

    const std::vector<std::string> themes = GetThemes();
    const auto offered = [&themes](const std::string& theme) {
        return std::find(themes.begin(), themes.end(), theme) != themes.end();
    };
    const std::shared_ptr<ISettingsManager> settings = m_impl->Settings();
    // Without a settings manager this is empty, which matches no folder name, so the choice moves
    // on to defaultTheme.
    const std::string stored = settings ? settings->GetString(m_impl->settingName, std::string()) : std::string();
    if (offered(stored)) {
        m_impl->theme = stored;
    } else if (offered(defaultTheme)) {
        m_impl->theme = defaultTheme;
    } else {
        // Folders are listed by name, so with "Dark" and "Light" the last resort is "Dark". With
        // no theme folder the name stays empty and no file is read for the style sheet.
        m_impl->theme = themes.empty() ? std::string() : themes.front();
    }
    // A non-empty stored value can only have come from a settings manager, so the pointer
    // dereferenced below is set.
    if (!stored.empty() && stored != m_impl->theme) {
        LogReplacedSetting(*settings, m_impl->settingName, stored, m_impl->theme, "which is no theme of the program");
    }
    m_impl->describedTheme = false;
    LOG(INFO) << "Look and feel: locale " << m_impl->locale << ", theme " << m_impl->theme;
}

std::string LookAndFeelManager::GetCurrentLocale() const
{
    return m_impl->locale;
}

std::vector<std::string> LookAndFeelManager::GetLocale() const
{
    return m_impl->Locales();
}

std::vector<std::string> LookAndFeelManager::GetThemes() const
{
    std::vector<std::string> themes;
    const QStringList folders = QDir(m_impl->ThemesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        themes.push_back(folder.toStdString());
    }
    return themes;
}

bool LookAndFeelManager::SetLocale(const std::string& locale)
{
    if (!m_impl->Offers(locale)) {
        return false;
    }
    if (locale == m_impl->locale) {
        return true;
    }
    m_impl->locale = locale;
    // The translators are exchanged before observers are told, so that texts fetched in their
    // handlers are already in the new language.
    m_impl->InstallTranslators();
    m_impl->observers.Notify(&ILookAndFeelObserver::OnLocaleChanged, locale);
    return true;
}

bool LookAndFeelManager::SetTheme(const std::string& theme)
{
    const std::vector<std::string> themes = GetThemes();
    if (std::find(themes.begin(), themes.end(), theme) == themes.end()) {
        return false;
    }
    // The name alone is not enough: ApplyTheme may have set a described theme of the same name,
    // and then the files have to take over again.
    if (theme == m_impl->theme && !m_impl->describedTheme) {
        return true;
    }
    m_impl->theme = theme;
    m_impl->describedTheme = false;
    // The choice is stored only here; Initialize reads it back at the next start.
    if (const std::shared_ptr<ISettingsManager> settings = m_impl->Settings()) {
        settings->SetString(m_impl->settingName, theme);
    }
    m_impl->observers.Notify(&ILookAndFeelObserver::OnThemeChanged, theme);
    return true;
}

std::string LookAndFeelManager::GetCurrentTheme() const
{
    return m_impl->theme;
}

std::string LookAndFeelManager::GetLocalizedThemeName(const std::string& theme) const
{
    // The context has to equal the one in ShippedThemeNames. A name without a translation comes
    // back unchanged.
    return QCoreApplication::translate("LookAndFeelManager", theme.c_str()).toStdString();
}

// The name is not checked against the theme folders and is not stored, so a described theme lasts
// only for this run.
void LookAndFeelManager::ApplyTheme(const ThemeDescription& theme)
{
    m_impl->theme = theme.name;
    m_impl->describedTheme = true;
    m_impl->describedStyleSheet = theme.styleSheet;
    m_impl->observers.Notify(&ILookAndFeelObserver::OnThemeChanged, theme.name);
}

std::string LookAndFeelManager::GetUnitedStylesheet() const
{
    std::string united;
    if (m_impl->describedTheme) {
        united = m_impl->describedStyleSheet;
    } else if (!m_impl->theme.empty()) {
        const QDir folder(m_impl->ThemesFolder() + QLatin1Char('/') + QString::fromStdString(m_impl->theme));
        for (const std::string& module : m_impl->modules) {
            QFile file(folder.filePath(QString::fromStdString(module) + QStringLiteral(".qss")));
            // A module need not have a sheet for each theme; one without is left out.
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            // The line break goes only between sheets, and keeps the last line of one from running
            // into the first line of the next.
            if (!united.empty()) {
                united += '\n';
            }
            united += file.readAll().toStdString();
        }
    }
    // A described sheet passes through the preprocessor as well; without a preprocessor the text
    // is returned with its variables unresolved.
    return m_impl->preprocessor ? m_impl->preprocessor->Process(united) : united;
}

std::string LookAndFeelManager::GetDefaultLocale() const
{
    return DefaultLocale;
}

void LookAndFeelManager::RegisterObserver(ILookAndFeelObserver* observer)
{
    m_impl->observers.RegisterEventHandler(observer);
}

void LookAndFeelManager::UnregisterObserver(ILookAndFeelObserver* observer)
{
    m_impl->observers.UnregisterEventHandler(observer);
}

} // namespace App
} // namespace Zelmar
