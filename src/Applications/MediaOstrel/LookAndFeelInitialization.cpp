/*
 * Sets up the themes, style sheets and translations the program runs with. The context must
 * already hold the product settings, which supply the stored locale and receive the one finally in
 * use. The manager is configured, put in the context and initialized in that order, and only then
 * is its locale read back and passed on. The last steps work on process-wide objects, the
 * QApplication and the localization singleton, so the application object has to exist by then.
 */
#include "LookAndFeelInitialization.h"

#include "ContextOfApplication.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/LookAndFeelManager.h"
#include "app/Localization/LocalizationManager.h"
#include "app/SettingsStore/SettingsRange.h"
#include "base/AppPaths/AppLocations.h"
#include "base/Exception/NotNull.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/ProcessingCore/CoreManager.h"
#include "ui/StyleSheetPrep/QssPreprocessor.h"

#include <QApplication>

using namespace Zelmar;
using namespace Zelmar::App;

namespace {

// Used for both the read at the start and the write at the end, so the locale settled in one run
// is what the next run asks for.
const char* const LocaleKey = "locale";
// Doubles as the fallback of the read and as the mark that no language was asked for, which keeps
// a first start out of the log of replaced settings.
const char* const UnknownLocale = "unknown";
const char* const ThemeSettingName = "ThemeName";
const char* const DefaultTheme = "Dark";
// The media library's own names shown to the user (file dialog groups, frame sizes), translated
// through its "core" domain; marked here for lupdate.
const char* const CoreDomain = "core";
// QT_TRANSLATE_NOOP leaves the plain literal, so the array has no effect at run time. Its context
// "core" must stay equal to CoreDomain, because the translator registered below uses the domain as
// Qt's context.
[[maybe_unused]] const char* const CoreTexts[] = { QT_TRANSLATE_NOOP("core", "All video files"),
    QT_TRANSLATE_NOOP("core", "All audio files"), QT_TRANSLATE_NOOP("core", "All image files"),
    QT_TRANSLATE_NOOP("core", "original"), QT_TRANSLATE_NOOP("core", "custom") };

} // namespace

std::vector<std::string> LookAndFeelModules(const std::string& organizationId)
{
    // The id is joined on without a separator: "X" gives the module name "GlSwitchX".
    std::vector<std::string> modules { "qt", "WidgetKit", "GuiToolkit", "QtControls", "PlaybackWidgets",
        "GlSwitch" + organizationId };
    const char* const forms[] = { "MediaOstrel_ThemeBase", "MediaOstrel_MainForm", "MediaOstrel_MainForm_Tutorial",
        "MediaOstrel_MainForm_About", "MediaOstrel_MainForm_Items", "MediaOstrel_MainForm_Items_Item",
        "MediaOstrel_MainForm_Items_Item_AudioQualityEditor", "MediaOstrel_MainForm_Items_Item_ImageQualityEditor",
        "MediaOstrel_MainForm_Items_Item_OutputPathEditor", "MediaOstrel_MainForm_Items_Item_StreamsPanel",
        "MediaOstrel_MainForm_Items_Item_VideoQualityEditor", "MediaOstrel_MainForm_PresetsWidget_DeviceDetection",
        "MediaOstrel_MainForm_FilePreloading", "MediaOstrel_MainForm_PresetsWidget", "MediaOstrel_Editor",
        "MediaOstrel_Editor_ApplyEffectsDialog", "MediaOstrel_Editor_Subtitles", "MediaOstrel_Editor_AdjustAudio",
        "MediaOstrel_Editor_AdjustVideo", "MediaOstrel_Editor_Watermark", "MediaOstrel_Editor_Rotate",
        "MediaOstrel_Editor_Rotate_ItemLosslessSaver", "MediaOstrel_Editor_Crop", "MediaOstrel_Editor_Cut",
        "MediaOstrel_Editor_Cut_ItemCollection", "MediaOstrel_Editor_Cut_ItemCollectionDelegate",
        "MediaOstrel_Editor_Cut_TutorialPanel", "MediaOstrel_Editor_Visual_Effects", "MediaOstrel_Player",
        "MediaOstrel_HelpSystem", "MediaOstrel_Dialogs_PresetDialog", "MediaOstrel_Dialogs_OnlineSearchSubtitles",
        "MediaOstrel_Dialogs_SettingsDialog", "MediaOstrel_About", "MediaOstrel_Dialogs_UpdateDialog",
        "MediaOstrel_Dialogs_UpdaterSparkle", "MediaOstrel_Dialogs_ZSparkleUpdater", "MediaOstrel_ToolTipWidget",
        "MediaOstrel_Dialogs_OpenglErrorDialog", "MediaOstrel_HelpSystem_Onboarding", "MediaOstrel", "HelpTips",
        "Subtitles", "Gui", "MediaOstrel_AIUpscaling", "MediaOstrel_AIUpscaling_DragAndDropArea",
        "MediaOstrel_AIUpscaling_FrameViewer", "MediaOstrel_AIUpscaling_EffectSettingsWindow",
        "MediaOstrel_AIUpscaling_ProgressWindow", "MediaOstrel_AIUpscaling_Timeline",
        "MediaOstrel_AIUpscaling_ActionsPanel" };
    // The program's own forms go after the shared modules. Of two Qt style sheet rules with equal
    // specificity the later one wins, so a form can restyle what a shared module sets.
    modules.insert(modules.end(), std::begin(forms), std::end(forms));
    return modules;
}

void InitializeLookAndFeelManager(std::shared_ptr<ICustomizationManager> customization)
{
    InitializeLookAndFeelManager(ContextOfApplication(), std::move(customization));
}

void InitializeLookAndFeelManager(IApplicationContext& context, std::shared_ptr<ICustomizationManager> customization)
{
    // Both services are checked before anything is built, so a missing one throws while the
    // context is still unchanged.
    const NotNull<std::shared_ptr<ICustomizationManager>> checkedCustomization(customization);
    const NotNull<std::shared_ptr<IProductSettingsManager>> productSettings(context.GetProductSettingsManager());

    const auto manager = std::make_shared<LookAndFeelManager>(Core::AppLocations::GetLocations().GetApplicationFolder(),
        ThemeSettingName, LookAndFeelModules(checkedCustomization->GetOrganizationId()), std::vector<std::string> {});
    manager->SetQssPreprocessor(std::make_shared<QssPreprocessor>());
    // The theme is kept with the product settings, also when the context is not the
    // application object's.
    manager->SetSettingsManager(productSettings.get());
    context.SetLookAndFeel(manager);

    // An absent entry and a stored "unknown" look the same from here on.
    const std::string stored = productSettings->GetString(LocaleKey, UnknownLocale);
    manager->Initialize(stored, DefaultTheme);

    // The manager may settle on another locale than the one it was given, so its answer, not the
    // stored value, is used below.
    const std::string locale = manager->GetCurrentLocale();
    // If "xx" was stored and the manager settled on "en", that is logged; going from "unknown" to
    // "en" is not.
    if (stored != locale && stored != UnknownLocale) {
        LogReplacedSetting(
            *productSettings.get(), LocaleKey, stored, locale, "which is no language the program speaks");
    }
    checkedCustomization->SetCurrentLocale(locale);
    // Puts the locale in use over a rejected one, so the next start no longer asks for the
    // rejected value.
    productSettings->SetString(LocaleKey, locale);

    // Has to follow Initialize, which was given the theme. Setting the sheet on the application
    // replaces its earlier one and also reaches widgets created later.
    qApp->setStyleSheet(QString::fromStdString(manager->GetUnitedStylesheet()));

    Core::LocalizationManager::Instance().RegisterTranslator(
        { ClientAPI::PresetStorage::MESSAGE_DOMAIN, Core::CoreManager::MESSAGE_DOMAIN, CoreDomain },
        [](const std::string& source, const std::string& context) {
            // The domain arrives as context, so "core" with "original" finds the entry marked
            // above. Qt returns the source text itself when it has no translation. The lambda
            // captures nothing and so can outlive this function.
            return QCoreApplication::translate(context.c_str(), source.c_str()).toStdString();
        });
}
