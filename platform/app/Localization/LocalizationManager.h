#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar { namespace Core {

// Translates the messages of one domain (a library's messages, say) to the user's language.
class ILocalizationDomain {
public:
    virtual ~ILocalizationDomain() = default;
    // UTF-8 in and out; the text itself when no translator serves the domain.
    virtual std::string Translate(const std::string& text) const = 0;
};

// Libraries below the user interface produce messages in English; the program registers a
// translator for their domains so those messages reach the user translated.
class LocalizationManager {
public:
    // (source text, context) to translated UTF-8 text; the context is the domain.
    using Translator = std::function<std::string(const std::string& source, const std::string& context)>;

    static LocalizationManager& Instance();

    void RegisterTranslator(const std::vector<std::string>& domains, Translator translator);
    void UnregisterTranslator(const std::string& domain);
    std::string Translate(const std::string& domain, const std::string& text) const;

private:
    LocalizationManager() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, Translator> m_translators;
};

std::shared_ptr<ILocalizationDomain> GetLocalizationManagerForDomain(const std::string& domain);

// Qt's own translation of text in context.
std::string TranslateWithQt(const std::string& source, const std::string& context);

}} // namespace Zelmar::Core
