#pragma once

#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "base/FilePath/ioPath.h"
#include "ui/StyleSheetPrep/IQssPreprocessor.h"

#include <memory>
#include <string>
#include <vector>

namespace Zelmar { namespace App {

// Themes and interface language for a list of modules, each of which may ship a style sheet per
// theme and a translation per language:
// - a theme is a folder "themes/<Theme>" of the data folder holding "<module>.qss" files; the
//   united style sheet joins them in module order and resolves variables through the QSS
//   preprocessor;
// - a translation is the resource ":/translations/<module>_<locale>.qm"; the module "qt" stands
//   for Qt's own translations. The locales offered are those some module is translated to, and
//   the default locale "en", the language the texts are written in.
// The chosen theme is stored under the setting name in the settings manager given, or else in
// the application context's product settings, when there is one.
class LookAndFeelManager : public ILookAndFeelManager {
public:
    LookAndFeelManager(const ioPath& dataFolder, const std::string& settingName,
        const std::vector<std::string>& modules, const std::vector<std::string>& secondModules);
    ~LookAndFeelManager() override;

    void SetQssPreprocessor(const std::shared_ptr<IQssPreprocessor>& preprocessor);
    void SetSettingsManager(const std::shared_ptr<ISettingsManager>& settings);

    void Initialize(const std::string& locale, const std::string& defaultTheme) override;
    std::string GetCurrentLocale() const override;
    std::vector<std::string> GetLocale() const override;
    std::vector<std::string> GetThemes() const override;
    bool SetLocale(const std::string& locale) override;
    bool SetTheme(const std::string& theme) override;
    std::string GetCurrentTheme() const override;
    std::string GetLocalizedThemeName(const std::string& theme) const override;
    void ApplyTheme(const ThemeDescription& theme) override;
    std::string GetUnitedStylesheet() const override;
    std::string GetDefaultLocale() const override;
    void RegisterObserver(ILookAndFeelObserver* observer) override;
    void UnregisterObserver(ILookAndFeelObserver* observer) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}} // namespace Zelmar::App
