/*
 * Builds the helpers around the main window, joins them with signals and takes them down again in
 * a fixed order. The constructor makes the tutorials, the language and theme menus, the conversion
 * mediator and the shortcuts one after another. The player with its editor waits until a window or
 * list signal first needs it; EnsurePlayerMediator then builds it once. Language and theme changes
 * arrive as observer calls, are stored in the product settings and passed on to the parts that
 * show them. The first showing of the window adds the queued files and then announces the start.
 */
#include "Mediators/Mediator.h"

#include "Mediators/StatisticsRelays.h"

#include "Dialogs/SettingsDialog.h"
#include "Effect/EffectController.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "ExternalStimulus/ExternalStimulusController.h"
#include "FileList/MediaFileListModel.h"
#include "MainWindow/MainForm.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/EffectMediator.h"
#include "Mediators/IntroTutorialMediator.h"
#include "Mediators/MainFormTutorialMediator.h"
#include "Mediators/PlayerMediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Statistics/AppLaunchCounter.h"
#include "Tutorials/HelpSystem/HelpWindow.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"
#include "Utils/HotkeyManagerInstance.h"
#include "Utils/IWhenCompleteModeKeeper.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "base/AppPaths/AppLocations.h"
#include "base/DataIo/DataStreams.h"
#include "base/FilePath/RegularFile.h"
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "ui/GuiToolkit/IconTheme.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace Zelmar {

Mediator::Mediator(MainForm* mainForm, TranscoderModel& model,
    const std::shared_ptr<Ostrel::ExternalStimulusController>& stimulusController, const ioPath& statisticsDumpPath,
    const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
    const std::shared_ptr<App::WebConfig::WebConfigFactory>& webConfigFactory)
    : QObject(nullptr)
    , m_mainForm(mainForm)
    , m_model(model)
    , m_stimulusController(stimulusController)
    , m_webConfigFactory(webConfigFactory)
{
    // Without an application instance the three managers stay null, and the code below tests for
    // that or passes the null on. The settings manager is held as a bare pointer, so unlike the
    // two shared ones it is not kept alive from here.
    if (App::Application* application = App::Application::Instance()) {
        m_customizationManager = application->GetCustomizationManager();
        m_settingsManager = application->GetSettingsManager().get();
        m_lookAndFeelManager = application->GetLookAndFeel();
    }

    // The start runs in two steps: FirstShow calls OnApplicationStarted, which adds the queued
    // files, and its ApplicationStarted signal then leads to the onboarding.
    connect(m_mainForm, &MainForm::FirstShow, this, &Mediator::OnApplicationStarted);
    connect(this, &Mediator::ApplicationStarted, m_mainForm, &MainForm::ShowFirstOnboarding);
    m_mainForm->RestoreWindowState();
    // Has to come before the statistics handler is given out and RemoveItemRequested is connected:
    // both use the tutorial mediators without a null test.
    CreateTutorials(model, launchTypeProcessor);

    if (m_lookAndFeelManager) {
        if (m_customizationManager) {
            m_customizationManager->SetCurrentLocale(m_lookAndFeelManager->GetCurrentLocale());
        }
        // From here on a language or theme change can call this object back, so the destructor
        // unregisters under the same condition before it takes anything apart.
        m_lookAndFeelManager->RegisterObserver(this);
        FillLookAndFeelMenus();
    }
    m_mainForm->InitSettingsMenu();
    // An application object without this interface gives null, and the chosen mode then goes
    // nowhere. The application is also the connection's context, so the captured pointer cannot
    // outlive the object it points to.
    if (auto* keeper = dynamic_cast<IWhenCompleteModeKeeper*>(QCoreApplication::instance())) {
        connect(m_mainForm, &MainForm::WhenCompleteModeChanged, QCoreApplication::instance(),
            [keeper](int mode) { keeper->SetWhenCompleteMode(mode); });
    }

    m_hotkeyManager = Ostrel::GetHotkeyManager();
    m_transcoderMediator
        = new TranscoderMediator(this, m_mainForm->GetSignals(), model, statisticsDumpPath, launchTypeProcessor);
    // Can be connected before there is a player, as UpdatePlayer does nothing until one is built.
    connect(m_transcoderMediator, &TranscoderMediator::PresetChanged, this, &Mediator::UpdatePlayer);
    // The handler comes from the conversion mediator just made, so the tutorials, built earlier,
    // can receive it only now.
    m_mainFormTutorialMediator->SetStatisticsHandler(m_transcoderMediator->GetStatisticsHandler());
    m_introTutorialMediator->SetStatisticsHandler(m_transcoderMediator->GetStatisticsHandler());
    if (MediaFileListModel* list = m_transcoderMediator->GetListModel()) {
        // The row's applied-edits list takes a group of tools off its item; "Boost Volume" opens
        // the audio tool. Both go through the editor, built for them when not yet there.
        connect(list, &MediaFileListModel::RemoveEffects, this, [this](uint32_t uid, std::set<GUIEffectId> ids) {
            // An empty set would change nothing, yet it would build the whole player and editor
            // for the call.
            if (!ids.empty()) {
                EnsurePlayerMediator()->GetEffectMediator()->GetEffectController()->RemoveEffects(uid, std::move(ids));
            }
        });
        connect(list, &MediaFileListModel::OpenAudioEditorForItem, this,
            [this](uint32_t uid) { EnsurePlayerMediator()->OnOpenAudioEditor(uid); });
    }
    // The first request for the player or the editor builds them; once built, they hear the
    // window's requests themselves.
    connect(m_mainForm, &MainForm::ShowPlayer, this, [this] {
        // The player mediator connects itself to the same signal while it is being built, but Qt
        // does not deliver a running emission to connections made during it. The first request is
        // therefore carried out by hand here. For later ones the test fails, and the player's own
        // connection opens it once instead of twice.
        if (!m_playerMediator) {
            PlayerMediator* player = EnsurePlayerMediator();
            player->OnItemClicked(m_mainForm->GetCurrentItemUid());
            player->OnShowPlayer();
        }
    });
    connect(m_mainForm, &MainForm::ShowEditor, this, [this] {
        if (!m_playerMediator) {
            PlayerMediator* player = EnsurePlayerMediator();
            player->OnItemClicked(m_mainForm->GetCurrentItemUid());
            player->OnShowEditor();
        }
    });
    // Until then the window's current item still leaves with its row.
    connect(m_mainForm, &MainForm::WidgetModelItemRemoved, this, [this](uint32_t uid) {
        // Once a player exists, its OnItemAboutToRemove clears the window's current item, so this
        // stands aside.
        if (!m_playerMediator) {
            m_mainForm->ClearCurrentItemUid(uid);
        }
    });
    // Passes the window without a player; EnsurePlayerMediator makes the matching call with the
    // player and no window.
    ConnectWindowStatistics(this, m_mainForm, nullptr, m_transcoderMediator->GetStatisticsHandler(), {});
    connect(m_introTutorialMediator.get(), &Ostrel::IntroTutorialMediator::RemoveItemRequested, m_transcoderMediator,
        &TranscoderMediator::RemoveItemFromModel);

    m_mainForm->installEventFilter(m_hotkeyManager.get());
    // The shortcuts found in the window are registered first, so that LoadHotkeys at the end can
    // lay the file's own over them.
    m_hotkeyManager->InitHotkeysFromQWidget(m_mainForm);
    m_hotkeyManager->Enable(true);
    LoadHotkeys(QString::fromStdString(Core::AppLocations::GetLocations().GetApplicationFolder().ToUtf8()));
}

Mediator::~Mediator()
{
    // Goes first, so that no language or theme change reaches an object that is already half taken
    // apart.
    if (m_lookAndFeelManager) {
        m_lookAndFeelManager->UnregisterObserver(this);
    }
    // An exception that left a destructor would end the program, so a failed save is logged and
    // the teardown goes on.
    try {
        m_mainForm->SaveWindowState();
    } catch (...) {
        LOG(ERROR) << "Cannot save the window state: " << boost::current_exception_diagnostic_information();
    }
    // The manager is shared and may live on after the reset below, so the window has to stop
    // sending its events there explicitly.
    if (m_hotkeyManager) {
        m_mainForm->removeEventFilter(m_hotkeyManager.get());
    }
    // The player stops its engine before the window's widgets go.
    delete m_playerMediator;
    // Set to null at once because the signals are still connected: a PresetChanged that arrives
    // during the rest of the teardown then finds no player in UpdatePlayer.
    m_playerMediator = nullptr;
    // Its destructor waits for the running conversion; nothing may call into the window after.
    delete m_transcoderMediator;
    m_transcoderMediator = nullptr;
    m_webConfigFactory.reset();
    // The intro tutorial was given bare pointers to the tutorial option and the customization
    // manager, so it goes before both.
    m_introTutorialMediator.reset();
    m_mainFormTutorialMediator.reset();
    m_showTutorialOption.reset();
    m_stimulusController.reset();
    m_hotkeyManager.reset();
    m_lookAndFeelManager.reset();
    m_customizationManager.reset();
}

// Builds the guided tour first, because the intro tutorial takes its help window, then the
// preferences option, then the facts about earlier launches that the intro tutorial is given.
void Mediator::CreateTutorials(
    TranscoderModel& model, const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor)
{
    m_mainFormTutorialMediator = std::make_unique<Ostrel::MainFormTutorialMediator>(m_mainForm, model);
    // The first-run tooltips keep quiet while the guided tour is open.
    if (const auto tour = m_mainFormTutorialMediator->GetHelpWindow()) {
        if (HelpSystem::MainWindowTooltipPresenter* tooltips = m_mainForm->GetMainWindowTooltipPresenter()) {
            connect(tour.get(), &HelpSystem::TutorialComponent::ExpandedChanged, tooltips,
                &HelpSystem::MainWindowTooltipPresenter::SetSuppressed);
        }
    }
    if (m_settingsManager) {
        Ostrel::IntroTutorialMediator::CarryOverEarlierGuide(*m_settingsManager);
    }
    // The intro tutorial follows the preferences dialog's own box.
    MainForm* form = m_mainForm;
    // The dialog is looked up through the window whenever it is wanted, rather than held from now
    // on. The lambdas capture the window itself and not this mediator.
    m_showTutorialOption = std::make_unique<Ostrel::PreferencesTutorialOption>(
        [form]() -> Ostrel::IShowTutorialOption* { return form->GetBuiltPreferencesDialog(); },
        [form]() -> Ostrel::IShowTutorialOption* { return form->GetPreferencesDialog(); }, m_settingsManager);
    Ostrel::IntroTutorialFacts facts;
    if (launchTypeProcessor && launchTypeProcessor->getFirstLaunchTime() > 0) {
        // The launch time is in microseconds, so the current milliseconds are multiplied by 1000
        // to match. A first launch 36 hours ago is 129,600,000,000 microseconds, which divided by
        // 86,400,000,000 gives 1 whole day. The LL keeps the product out of 32-bit arithmetic, and
        // a clock set back to before the first launch counts as 0 days.
        constexpr std::int64_t microsecondsPerDay = 86400LL * 1000 * 1000;
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch() * 1000;
        facts.daysPassed
            = int(std::max<std::int64_t>(0, now - launchTypeProcessor->getFirstLaunchTime()) / microsecondsPerDay);
    }
    try {
        facts.launchCount = Ostrel::AppLaunchCounter::GetInstance().GetTotalLaunchCount();
    } catch (const std::logic_error&) {
        // Not counted in this process (a test, say): a first start.
        facts.launchCount = 1;
    }
    facts.applicationFolder = Core::AppLocations::GetLocations().GetApplicationFolder();
    m_introTutorialMediator = std::make_unique<Ostrel::IntroTutorialMediator>(m_mainForm, &model,
        m_showTutorialOption.get(), m_customizationManager.get(), m_settingsManager,
        m_mainFormTutorialMediator->GetHelpWindow(), std::move(facts));
}

QString Mediator::LanguageMenuName(const std::string& locale)
{
    const QLocale language(QString::fromStdString(locale));
    // An unknown code falls back to the C locale, whose "name" would be wrong.
    const QString name = language.language() == QLocale::C ? QString() : language.nativeLanguageName();
    if (name.isEmpty()) {
        return QString::fromStdString(locale);
    }
    // For "ru" Qt gives "русский", and this joins "Р" with "усский". The upper case follows the
    // language's own rules, as they differ between languages: a Turkish "i" keeps its dot.
    return language.toUpper(name.left(1)) + name.mid(1);
}

// Needs m_lookAndFeelManager to be set, which the constructor tests before the call. Both menus
// share one filling routine and differ in where their values, titles and choice come from.
void Mediator::FillLookAndFeelMenus()
{
    const auto fill = [](QMenu* menu, const std::vector<std::string>& values, const std::string& current,
                          const std::function<QString(const std::string&)>& title,
                          const std::function<void(const std::string&)>& choose) {
        if (!menu) {
            return;
        }
        // The group keeps a single entry ticked. It is a child of the menu, which matters when the
        // menu is filled again.
        auto* group = new QActionGroup(menu);
        group->setExclusive(true);
        for (const std::string& value : values) {
            QAction* action = menu->addAction(title(value));
            action->setCheckable(true);
            action->setChecked(value == current);
            group->addAction(action);
            // The value and the callback are copied into the connection, since it outlives both
            // the list and this call.
            QObject::connect(action, &QAction::triggered, menu, [choose, value] { choose(value); });
        }
    };
    auto lookAndFeel = m_lookAndFeelManager;
    // The languages are read each time the menu opens, so a translation added since shows up.
    if (QMenu* locales = m_mainForm->findChild<QMenu*>(QStringLiteral("m_localesMenu"))) {
        const auto fillLocales = [fill, locales, lookAndFeel] {
            // QMenu::clear() removes the entries but not the action groups, which would pile up by
            // one with each opening. The search stops at direct children, so a group inside a
            // submenu is left alone.
            for (QActionGroup* old : locales->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly)) {
                delete old;
            }
            locales->clear();
            fill(locales, lookAndFeel->GetLocale(), lookAndFeel->GetCurrentLocale(), &Mediator::LanguageMenuName,
                [lookAndFeel](const std::string& locale) { lookAndFeel->SetLocale(locale); });
        };
        fillLocales();
        connect(locales, &QMenu::aboutToShow, this, fillLocales);
    }
    // Until the preferences dialog offers it, the settings menu chooses the theme.
    if (QMenu* settings = m_mainForm->findChild<QMenu*>(QStringLiteral("m_settingsMenu"))) {
        QMenu* themes = new QMenu(tr("Theme"), settings);
        themes->setObjectName(QStringLiteral("m_themesMenu"));
        // The themes go in before the second entry. With fewer than two entries value(1) is null,
        // and insertMenu then appends the submenu at the end.
        settings->insertMenu(settings->actions().value(1), themes);
        // Filled again each time it opens: the names follow the language chosen since.
        const auto fillThemes = [fill, themes, lookAndFeel] {
            for (QActionGroup* old : themes->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly)) {
                delete old;
            }
            themes->clear();
            fill(
                themes, lookAndFeel->GetThemes(), lookAndFeel->GetCurrentTheme(),
                [lookAndFeel](const std::string& theme) {
                    // A theme without a translated name is listed under its own identifier.
                    const std::string name = lookAndFeel->GetLocalizedThemeName(theme);
                    return QString::fromStdString(name.empty() ? theme : name);
                },
                [lookAndFeel](const std::string& theme) { lookAndFeel->SetTheme(theme); });
        };
        fillThemes();
        connect(themes, &QMenu::aboutToShow, this, fillThemes);
        // Lets OnLocaleChanged refill the menu without knowing it. The menu belongs to the window
        // and not to this object, so the pointer is tested before the lambda that uses it bare.
        m_fillThemesMenu = [guard = QPointer<QMenu>(themes), fillThemes] {
            if (guard) {
                fillThemes();
            }
        };
    }
}

void Mediator::LoadHotkeys(const QString& folder)
{
    try {
        const QString path
            = QDir::toNativeSeparators(QFileInfo(QDir(folder), QStringLiteral("Hotkeys.json")).absoluteFilePath());
        QByteArray content;
        const Core::RegularFileRead read = Core::ReadRegularFile(path, 16 * 1024 * 1024, content);
        if (read.status != Core::RegularFileRead::Status::Read) {
            LOG(ERROR) << "Can not load hotkeys from the Hotkeys.json file: " << read.why.toStdString();
            return;
        }
        // Whatever follows a NUL byte is not part of the text.
        const std::string text(content.constData(), qstrnlen(content.constData(), uint(content.size())));
        // SetHotkeys is reached only if the parsing did not throw, so a malformed file does not
        // touch the shortcuts already registered.
        Core::Property tree("");
        Core::PropertySerializer::Deserialize(tree, Core::DataInputString::Create(text), true);
        m_hotkeyManager->SetHotkeys(tree, false);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Failed to load hotkeys from the Hotkeys.json file, reason: " << boost::diagnostic_information(e);
    }
}

void Mediator::OnLocaleChanged(const std::string& locale)
{
    if (m_customizationManager) {
        m_customizationManager->SetCurrentLocale(locale);
        // The build's hidden controls stay hidden in the language's texts too.
        m_customizationManager->UpdateControls(m_mainForm);
    }
    if (App::Application* application = App::Application::Instance()) {
        if (auto product = application->GetProductSettingsManager()) {
            product->SetString("locale", locale);
        }
    }
    m_transcoderMediator->UpdateDestinationMenu();
    // This title was set in code when the submenu was made, so it has to be translated again here.
    if (QMenu* themes = m_mainForm->findChild<QMenu*>(QStringLiteral("m_themesMenu"))) {
        themes->setTitle(tr("Theme"));
    }
    // A screen reader reads the closed menu too: its entries change with the language at once.
    if (m_fillThemesMenu) {
        m_fillThemesMenu();
    }
}

void Mediator::OnThemeChanged(const std::string& theme)
{
    // The theme counts as dark if its name contains "Dark" in exactly this case: "DarkBlue" does,
    // "dark" does not.
    GUI::InitializeIconTheme(QString::fromStdString(theme).contains(QLatin1String("Dark")));
    if (m_lookAndFeelManager) {
        qApp->setStyleSheet(QString::fromUtf8(m_lookAndFeelManager->GetUnitedStylesheet().c_str()));
    }
    if (App::Application* application = App::Application::Instance()) {
        if (auto product = application->GetProductSettingsManager()) {
            product->SetString("theme", theme);
        }
    }
    // The constructor registers the observer before it makes the conversion mediator, so a theme
    // change may come while this is still null.
    if (m_transcoderMediator) {
        m_transcoderMediator->UpdateCapabilities();
    }
}

// Needs the conversion mediator, whose list, statistics and destination folder the new player is
// joined to. The pointer is stored before the connections are made, and later calls return it
// unchanged.
PlayerMediator* Mediator::EnsurePlayerMediator()
{
    if (m_playerMediator) {
        return m_playerMediator;
    }
    m_playerMediator = new PlayerMediator(m_mainForm, m_model);
    EffectMediator* effects = m_playerMediator->GetEffectMediator();
    const std::shared_ptr<EffectController> effectController = effects->GetEffectController();
    effectController->GetTrimPanel()->SetDirectoryMediator(m_transcoderMediator->GetDestinationDirectoryMediator());
    if (MediaFileListModel* list = m_transcoderMediator->GetListModel()) {
        // The editor's "apply to all" spreads one tool's settings over the list.
        connect(effects, &EffectMediator::ApplyEffectToAll, list, &MediaFileListModel::ApplyEffectToAllItems);
    }
    // The question about the tutorial item is answered when it is asked, not now, and with false
    // once the intro tutorial is gone.
    ConnectWindowStatistics(this, nullptr, m_playerMediator, m_transcoderMediator->GetStatisticsHandler(),
        [intro = QPointer<Ostrel::IntroTutorialMediator>(m_introTutorialMediator.get())] {
            return intro && intro->HasTutorialItem();
        });
    // The direct connection runs the slot inside the emit, so playback has been told to stop
    // before the conversion goes on. A queued call could arrive after it.
    connect(m_transcoderMediator, &TranscoderMediator::TranscodingStarting, m_playerMediator,
        &PlayerMediator::OnTranscodingStarting, Qt::DirectConnection);
    return m_playerMediator;
}

void Mediator::UpdatePlayer()
{
    if (m_playerMediator) {
        m_playerMediator->OnPresetConfigured();
    }
}

void Mediator::OnApplicationStarted()
{
    // The files are added before the signal goes out, so the onboarding it triggers meets a list
    // that has already been given them.
    m_mainForm->AddQueuedFiles();
    if (m_stimulusController) {
        m_stimulusController->Perform(2, { 0 });
    }
    emit ApplicationStarted();
}

} // namespace Zelmar
