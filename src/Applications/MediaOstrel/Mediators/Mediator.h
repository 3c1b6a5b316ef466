#pragma once

#include "app/AppFramework/ILookAndFeelObserver.h"
#include "base/FilePath/ioPath.h"

#include <QObject>

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Zelmar {

class MainForm;
class PlayerMediator;
class TranscoderMediator;
class TranscoderModel;
namespace App {
class HotkeyManager;
class ILaunchTypeProcessor;
class ILookAndFeelManager;
class ICustomizationManager;
class ISettingsManager;
namespace WebConfig {
class WebConfigFactory;
}
} // namespace App
namespace Ostrel {
class ExternalStimulusController;
class IShowTutorialOption;
class IntroTutorialMediator;
class MainFormTutorialMediator;
}

// Wires the main window: creates the conversion mediator around it, gives the window its
// keyboard shortcuts, follows language and theme changes and, once the window is first shown,
// adds the files the command line named.
class Mediator : public QObject, public App::ILookAndFeelObserver, private boost::noncopyable {
    Q_OBJECT
public:
    Mediator(MainForm* mainForm, TranscoderModel& model,
        const std::shared_ptr<Ostrel::ExternalStimulusController>& stimulusController, const ioPath& statisticsDumpPath,
        const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
        const std::shared_ptr<App::WebConfig::WebConfigFactory>& webConfigFactory);
    ~Mediator() override;

    TranscoderMediator* GetTranscoderMediator() const { return m_transcoderMediator; }
    // The editor window and its player are built when first asked for: null until then.
    PlayerMediator* GetPlayerMediator() const { return m_playerMediator; }
    // Builds them (once) and gives them their connections.
    PlayerMediator* EnsurePlayerMediator();
    Ostrel::MainFormTutorialMediator* GetMainFormTutorialMediator() const { return m_mainFormTutorialMediator.get(); }
    Ostrel::IntroTutorialMediator* GetIntroTutorialMediator() const { return m_introTutorialMediator.get(); }

    void OnLocaleChanged(const std::string& locale) override;
    void OnThemeChanged(const std::string& theme) override;

    // Loads "Hotkeys.json" of that folder over the window's default shortcuts; a missing or
    // broken file leaves the defaults.
    void LoadHotkeys(const QString& folder);

    // A language as the language menu lists it: by its own name, capitalised as a menu entry is
    // ("ru" is "Русский"); the code itself when Qt knows no name for it.
    static QString LanguageMenuName(const std::string& locale);

signals:
    void WidgetModelItemChanged(uint32_t itemUid);
    void ApplicationStarted();

public slots:
    void UpdatePlayer();

private slots:
    void OnApplicationStarted();

private:
    // The language and theme choices of the settings menu.
    void FillLookAndFeelMenus();
    void CreateTutorials(TranscoderModel& model, const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor);

    MainForm* m_mainForm;
    TranscoderModel& m_model;
    std::shared_ptr<App::ICustomizationManager> m_customizationManager;
    App::ISettingsManager* m_settingsManager = nullptr;
    std::shared_ptr<App::ILookAndFeelManager> m_lookAndFeelManager;
    // Lists the themes again in the language of the moment.
    std::function<void()> m_fillThemesMenu;
    std::shared_ptr<App::HotkeyManager> m_hotkeyManager;
    TranscoderMediator* m_transcoderMediator = nullptr;
    PlayerMediator* m_playerMediator = nullptr;
    std::shared_ptr<Ostrel::ExternalStimulusController> m_stimulusController;
    std::shared_ptr<App::WebConfig::WebConfigFactory> m_webConfigFactory;
    std::unique_ptr<Ostrel::IShowTutorialOption> m_showTutorialOption;
    std::unique_ptr<Ostrel::MainFormTutorialMediator> m_mainFormTutorialMediator;
    std::unique_ptr<Ostrel::IntroTutorialMediator> m_introTutorialMediator;
};

} // namespace Zelmar
