/*
 * Routes a text to the translator registered for its domain, through one process-wide table
 * guarded by a mutex. Domain handles keep only a name and consult the table on each call, so a
 * handle obtained before registration starts translating once a translator is registered.
 */
#include "app/Localization/LocalizationManager.h"

#include <QCoreApplication>

namespace Zelmar { namespace Core {

namespace {

class LocalizationDomain : public ILocalizationDomain {
public:
    explicit LocalizationDomain(std::string domain)
        : m_domain(std::move(domain))
    {
    }

    std::string Translate(const std::string& text) const override
    {
        return LocalizationManager::Instance().Translate(m_domain, text);
    }

private:
    std::string m_domain;
};

} // namespace

LocalizationManager& LocalizationManager::Instance()
{
    static LocalizationManager manager;
    return manager;
}

void LocalizationManager::RegisterTranslator(const std::vector<std::string>& domains, Translator translator)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& domain : domains) {
        // Replaces any translator the domain already had.
        m_translators[domain] = translator;
    }
}

void LocalizationManager::UnregisterTranslator(const std::string& domain)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A Translate call that has already copied the translator may still run it after this returns,
    // so whatever it captures must outlive such calls.
    m_translators.erase(domain);
}

std::string LocalizationManager::Translate(const std::string& domain, const std::string& text) const
{
    Translator translator;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_translators.find(domain);
        if (found == m_translators.end()) {
            return text;
        }
        translator = found->second;
    }
    // Outside the lock: the translator may take its time and may itself translate.
    return translator ? translator(text, domain) : text;
}

std::shared_ptr<ILocalizationDomain> GetLocalizationManagerForDomain(const std::string& domain)
{
    return std::make_shared<LocalizationDomain>(domain);
}

std::string TranslateWithQt(const std::string& source, const std::string& context)
{
    // Qt returns the source text when it has no translation. The signature fits Translator, so
    // this function can be registered directly.
    return QCoreApplication::translate(context.c_str(), source.c_str()).toStdString();
}

}} // namespace Zelmar::Core
