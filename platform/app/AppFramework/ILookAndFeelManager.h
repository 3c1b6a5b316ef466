#pragma once

#include "app/AppFramework/ILookAndFeelObserver.h"
#include "app/AppFramework/ThemeDescription.h"

#include <string>
#include <vector>

namespace Zelmar { namespace App {

// The interface language and the visual theme of the whole program.
class ILookAndFeelManager {
public:
    virtual ~ILookAndFeelManager() = default;
    // locale "unknown", or one without translations, picks the system's language if translated,
    // else the default; a stored theme wins over defaultTheme.
    virtual void Initialize(const std::string& locale, const std::string& defaultTheme) = 0;
    virtual std::string GetCurrentLocale() const = 0;
    virtual std::vector<std::string> GetLocale() const = 0;
    std::vector<std::string> GetLocales() const { return GetLocale(); }
    virtual std::vector<std::string> GetThemes() const = 0;
    // False, and nothing changes, for a locale or theme that is not offered.
    virtual bool SetLocale(const std::string& locale) = 0;
    virtual bool SetTheme(const std::string& theme) = 0;
    virtual std::string GetCurrentTheme() const = 0;
    virtual std::string GetLocalizedThemeName(const std::string& theme) const = 0;
    virtual void ApplyTheme(const ThemeDescription& theme) = 0;
    // UTF-8: the style sheets of every registered module for the current theme, joined in module
    // order, with the theme's variables resolved.
    virtual std::string GetUnitedStylesheet() const = 0;
    virtual std::string GetDefaultLocale() const = 0;
    virtual void RegisterObserver(ILookAndFeelObserver* observer) = 0;
    virtual void UnregisterObserver(ILookAndFeelObserver* observer) = 0;
};

}} // namespace Zelmar::App
