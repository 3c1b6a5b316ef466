/*
 * Runs the preferences window: stored settings are read into member fields and from there into the
 * widgets, slots keep the fields in step with what the user does, and OK writes the fields back.
 * The form has to be built before the settings are loaded, because loading fills its widgets.
 * Application objects come in through a struct of services, where a missing store means defaults
 * on reading and no effect on writing. Codec policies are handled apart from the other options:
 * they are remembered on loading, applied on OK and restored on Cancel.
 */
#include "Dialogs/SettingsDialog.h"
#include "Dialogs/SettingsDialogInternal.h"

#include "Statistics/AppLaunchCounter.h"
#include "Statistics/ProgramSettingWrite.h"
#include "Utils/ExtendedLogging.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/Localization/LocalizationManager.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingCore/Acceleration.h"
#include "media/ProcessingCore/CoreManager.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "app/SettingsStore/ISettingsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolTip>

#include <glog/logging.h>

#include <optional>
#include <stdexcept>

namespace Zelmar {

using Proc::ImplNames;
namespace Acceleration = App::AccelerationHelper;
using SettingsDialogInternal::LogDriverUpdateNeeded;

// A click counts when the left button is let go inside the label; dragging out before the release
// cancels it. The base class goes first, so links in the text keep working.
void Details::OptionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

namespace {

// Keys of the product settings store, which is separate from the application store that holds the
// other options.
const char* const AutoUpdateKey = "autoUpdate";
const char* const SendStatisticsKey = "sendStatistics";
const char* const LocaleKey = "locale";
constexpr int SoftwareImplementation = 1;

} // namespace

// Without an application instance the stores, look and feel and links stay empty, and the dialog
// then works with defaults. The codec services come from the core manager either way.
SettingsDialogServices SettingsDialogServices::FromApplication()
{
    SettingsDialogServices services;
    App::Application* application = App::Application::Instance();
    if (application) {
        services.applicationSettings = application->GetSettingsManager();
        services.productSettings = application->GetProductSettingsManager();
        services.lookAndFeel = application->GetLookAndFeel();
        services.links = application->GetLinksManager();
        if (auto customization = application->GetCustomizationManager()) {
            services.statisticsRecipient = QString::fromStdString(customization->GetOrganizationPresentableName());
        }
    }
    Core::CoreManager& core = Core::CoreManager::Instance();
    services.encoderPolicy = core.GetEncoderPolicy();
    services.decoderPolicy = core.GetDecoderPolicy();
    // Asks the core manager at each call instead of keeping the factory found now.
    services.codecFactory = [] { return Core::CoreManager::Instance().GetCodecFactory(); };
    // Both parameters have the same type, so swapped arguments would compile: the encoder policy
    // comes first.
    services.applyPolicies = [](const boost::intrusive_ptr<Proc::IPolicyEx>& encoder,
                                 const boost::intrusive_ptr<Proc::IPolicyEx>& decoder) {
        Core::CoreManager::Instance().SetDecoderPolicy(decoder);
        Core::CoreManager::Instance().SetEncoderPolicy(encoder);
    };
    services.launchCount = []() -> std::int64_t {
        try {
            return Ostrel::AppLaunchCounter::GetInstance().GetTotalLaunchCount();
        } catch (const std::exception&) {
            // A count of 0 makes UpdateTutorialOption treat the user as new, unless a conversion
            // was started before.
            return 0;
        }
    };
    services.softwareOpenglActive = [] {
        const QByteArray value = qgetenv("LIBGL_ALWAYS_SOFTWARE");
        // Just the exact value "1" counts as active; an unset variable or "true" does not.
        return value == "1";
    };
    services.setExtendedLogging = &Ostrel::SetExtendedLogging;
    services.setStatisticsConsent = [](bool allowed) {
        // The application is looked up when consent changes, not captured, so the callback holds
        // no pointer that could outlive it.
        if (App::Application* app = App::Application::Instance()) {
            if (auto tracker = app->GetGeneralTracker()) {
                tracker->SetSendingAllowed(allowed);
            }
        }
    };
    return services;
}

SettingsDialog::SettingsDialog(QWidget* parent)
    : SettingsDialog(SettingsDialogServices::FromApplication(), parent)
{
}

// The policies are copied from m_services, not from the parameter, which has been moved from by
// then. This relies on m_services being declared ahead of them in the class.
SettingsDialog::SettingsDialog(SettingsDialogServices services, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_ui(std::make_unique<Form>())
    , m_encoderPolicy(m_services.encoderPolicy)
    , m_decoderPolicy(m_services.decoderPolicy)
{
    // Style and flags first: either, changed once the form is built, polishes all of it again.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // setStyle does not take ownership of the style, so the dialog is made its parent and
        // frees it.
        fusion->setParent(this);
        setStyle(fusion);
    }
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    BuildForm();
    connect(m_ui->lowVolumeInfo, &QPushButton::clicked, this, [this] {
        QToolTip::showText(m_ui->lowVolumeInfo->mapToGlobal(QPoint(0, 0)), m_ui->lowVolumeInfo->toolTip());
    });
    m_timer.setSingleShot(true);
    LoadSettings(GeneralTab);
    Util::ApplyWidgetStyle(m_ui->lowVolumeInfo, QStringLiteral("helpButton"), "styleHint");
    Retranslate();
}

// Defined here, where Form is a complete type, as unique_ptr needs in order to delete it.
SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // The link texts are translated strings baked into HTML, so they have to be built again
        // for the new language.
        SetLinks();
    }
    QDialog::changeEvent(event);
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    // A zero timeout fires once control is back in the event loop, so the timer's work does not
    // delay this show event.
    m_timer.start(0);
    QDialog::showEvent(event);
}

bool SettingsDialog::Bool(const std::string& key, bool defaultValue) const
{
    return m_services.applicationSettings ? m_services.applicationSettings->GetBool(key, defaultValue) : defaultValue;
}

// Without a store the value is dropped silently, so a later Bool returns its default.
void SettingsDialog::SetBool(const std::string& key, bool value)
{
    if (m_services.applicationSettings) {
        m_services.applicationSettings->SetBool(key, value);
    }
}

bool SettingsDialog::ProductBool(const std::string& key, bool defaultValue) const
{
    return m_services.productSettings ? m_services.productSettings->GetBool(key, defaultValue) : defaultValue;
}

// Reads the stores into the fields first and fills the widgets afterwards, since filling them runs
// slots that write to the same fields.
void SettingsDialog::LoadSettings(int tab)
{
    Form& f = *m_ui;
    QFrame* pages[] = { f.generalFrame, f.convertFrame, f.accelerationFrame };
    // A tab number outside 0 to 2 opens the general page.
    f.tabWidget->setCurrentWidget(tab >= 0 && tab <= 2 ? pages[tab] : f.generalFrame);
    m_closeActionChanged = false;
    // Comes ahead of LoadAcceleration and any user change, because reject calls RestorePolicies to
    // undo what the dialog did.
    RememberPolicies();

    // Options that nothing in this program acts on stay out of sight.
    f.convertLabel->hide();
    f.multicoreCheckBox->parentWidget()->hide();
    f.deinterlaceFrame->hide();
    f.lineSecond->hide();
    f.accelerationWidget->show();

    // Kept for comparison on OK: a change is requested only when the box then differs from this
    // value.
    m_softwareOpenGLAtLoad = m_services.softwareOpenglActive && m_services.softwareOpenglActive();
    f.softwareOpenglCheckBox->setChecked(m_softwareOpenGLAtLoad);

    namespace S = Settings;
    m_multiCore = Bool(S::enableMultiCoreSupport, S::enableMultiCoreSupportDefault);
    m_overwrite = Bool(S::overWriteExistingFiles, S::overWriteExistingFilesDefault);
    m_openFolder = Bool(S::openFoldersAfterConversion, S::openFoldersAfterConversionDefault);
    m_playSound = Bool(S::playSoundAfterConversion, S::playSoundAfterConversionDefault);
    m_lossless = Bool(S::losslessConversion, S::losslessConversionDefault);
    m_detectVolume = Bool(S::detectLowVolume, S::detectLowVolumeDefault);
    m_autoDetect = Bool(S::deviceAutoDetect, S::deviceAutoDetectDefault);
    m_walkthrough = Bool(S::walkthroughEnabled, S::walkthroughEnabledDefault);
    m_extendedLogs = Bool(S::extendedLogsEnabled, S::extendedLogsEnabledDefault);
    m_autoDeinterlace = Bool(S::enableAutoDeinterlace, S::enableAutoDeinterlaceDefault);
    m_deinterlaceMethod = m_services.applicationSettings
        ? m_services.applicationSettings->GetString(S::deinterlaceMethod, S::deinterlaceMethodDefault)
        : S::deinterlaceMethodDefault;
    // A stored 0 means the watch folder action and any other number means not; OK writes back 0 or
    // 1.
    m_watchFolderOnClose = (m_services.applicationSettings
                                   ? m_services.applicationSettings->GetInt(S::selectedCloseAction, S::selectedCloseActionDefault)
                                   : S::selectedCloseActionDefault)
        == 0;
    m_autoUpdate = ProductBool(AutoUpdateKey, true);
    m_sendStatistics = ProductBool(SendStatisticsKey, true);
    UpdateTutorialOption();
    FillLanguages();

    // Setting a box runs its slot, which copies the value into the field it came from.
    f.multicoreCheckBox->setChecked(m_multiCore);
    f.fileOverwriteRadioButton->setChecked(m_overwrite);
    f.fileAutoRenameRadioButton->setChecked(!m_overwrite);
    f.openFolderCheckBox->setChecked(m_openFolder);
    f.detectVolumeCheckBox->setChecked(m_detectVolume);
    f.playSoundCheckBox->setChecked(m_playSound);
    f.losslessConversionCheckBox->setChecked(m_lossless);
    f.extendedLogsEnabledCheckBox->setChecked(m_extendedLogs);
    // If the first call has just offered the tutorial and stored that, this one finds the mark and
    // returns after showing the stored value.
    UpdateTutorialOption();

    LoadAcceleration();
    SetLinks();

    // setChecked emits nothing when the box already has the value, so the slot may not run; the
    // frame is therefore enabled or disabled here as well.
    f.deinterlaceOptionsFrame->setEnabled(m_autoDeinterlace);
    f.automaticDeinterlaceCheckbox->setChecked(m_autoDeinterlace);
    // A stored method that matches neither name leaves both radio buttons as they were.
    if (m_deinterlaceMethod == S::deinterlaceMethodStandard) {
        f.standardDeinterlace->setChecked(true);
    } else if (m_deinterlaceMethod == S::deinterlaceMethodDoubleFps) {
        f.doubleFpsDeinterlace->setChecked(true);
    }
    // Local copies, because the slots run by the boxes write to these fields:
    // OnAutoUpdateChanged(false) also clears m_autoDownloadUpdate.
    const bool autoDownload = m_autoDownloadUpdate;
    const bool autoUpdate = m_autoUpdate;
    f.autoDownloadUpdateCheckBox->setChecked(autoDownload);
    f.autoUpdateCheckBox->setChecked(autoUpdate);
    m_autoUpdate = autoUpdate;
    f.statisticsCheckBox->setChecked(m_sendStatistics);
    f.autoDetectCheckBox->setChecked(m_autoDetect);
    f.extendedLogsEnabledCheckBox->setChecked(m_extendedLogs);
    // Set by hand for the same reason as the deinterlace frame: without a change of the box,
    // OnAutoUpdateChanged has not run.
    f.autoDownloadUpdateCheckBox->setEnabled(m_autoUpdate);
    f.autoDownloadUpdateLabel->setEnabled(m_autoUpdate);

    Util::ApplyWidgetStyle(f.buttonBox->button(QDialogButtonBox::Ok), QStringLiteral("activeButton"), "styleHint");
    Util::ApplyWidgetStyle(f.buttonBox->button(QDialogButtonBox::Cancel), QStringLiteral("rejectButton"), "styleHint");
    // Last, so that the size allows for the rows hidden or shown above.
    adjustSize();
}

// An empty string stands for a page that is not configured, or for no links manager at all; Link
// passes it on.
QString SettingsDialog::Url(int key) const
{
    return m_services.links ? m_services.links->GetUrl(static_cast<URLKeys>(key)) : QString();
}

QString SettingsDialog::Link(int key, const QString& text) const
{
    const QString url = Url(key);
    if (url.isEmpty()) {
        return QString();
    }
    // Address and style are escaped because they sit inside quoted attributes; the text goes in as
    // it is, so callers must pass text that is valid HTML. A single arg call fills all three, so a
    // "%20" in the address is not taken for a placeholder.
    return QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(url.toHtmlEscaped(), m_linkStyle.toHtmlEscaped(), text);
}

void SettingsDialog::SetLinks()
{
    Form& f = *m_ui;
    // A link whose page is not configured is left out rather than shown leading nowhere.
    const auto setLink = [this](QLabel* label, int key, const QString& text) {
        const QString link = Link(key, text);
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setText(link);
        if (link.isEmpty()) {
            label->hide();
        }
    };
    setLink(f.losslessConversionLinkLabel, int(URLKeys::LOSSLESS_ENCODING_MORE_URL_settings), tr("Learn more"));
    setLink(f.amdConversionLinkLabel, int(URLKeys::AMD_ENCODING_MORE_URL_settings), tr("Learn more"));
    // With NVENC codecs present, or no way to improve support, the label gets the ordinary link.
    // The driver message appears only when codecs are absent, support could be improved and the
    // driver needs an update.
    const bool nvenc = m_services.codecFactory && m_services.codecFactory()
        && Acceleration::Details::HasCodecsForImplementation(*m_services.codecFactory(), ImplNames::NVENC);
    if (nvenc || !Acceleration::SupportCanBeImproved(ImplNames::NVENC)) {
        setLink(f.nvidiaConversionLinkLabel, int(URLKeys::NVIDIA_ENCODING_MORE_URL_settings), tr("Learn more"));
    } else if (Acceleration::NeedToUpdateDriver(ImplNames::NVENC)) {
        LogDriverUpdateNeeded();
        f.nvidiaConversionLinkLabel->setTextFormat(Qt::RichText);
        // With external opening on, QLabel would open the href itself and not emit linkActivated,
        // and the notice would not be shown.
        f.nvidiaConversionLinkLabel->setOpenExternalLinks(false);
        f.nvidiaConversionLinkLabel->setText(
            QStringLiteral("<div style=\"%1\">%2 </div>").arg(m_linkStyle.toHtmlEscaped(), tr("Current driver not supported."))
            + QStringLiteral(" <a href=\"link-stub\" style=\"%1\">%2</a>").arg(m_linkStyle.toHtmlEscaped(), tr("Learn more")));
        // SetLinks runs on loading and again at each language change; without this, one click
        // would open the notice once for every run.
        disconnect(m_nvidiaLinkConnection);
        m_nvidiaLinkConnection = connect(f.nvidiaConversionLinkLabel, &QLabel::linkActivated, this,
            [this] { ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL_settings)); });
    }
    // Depends on the enabled state of the box, so LoadSettings calls LoadAcceleration before
    // SetLinks.
    if (f.intelHWConversionCheckBox->isEnabled()) {
        setLink(f.intelMediaConversionLinkLabel, int(URLKeys::INTELMEDIA_ENCODING_MORE_URL_settings), tr("Learn more"));
    }
    setLink(f.statisticsLearnMore, int(URLKeys::PRIVACY_POLICY_URL), tr("Learn more..."));
}

void SettingsDialog::FillLanguages()
{
    QComboBox* box = m_ui->languageComboBox;
    // Clearing and refilling would otherwise signal index changes as if the user had picked a
    // language.
    QSignalBlocker blocker(box);
    box->clear();
    if (!m_services.lookAndFeel) {
        return;
    }
    const auto domain = Core::GetLocalizationManagerForDomain(Core::CoreManager::MESSAGE_DOMAIN);
    for (const std::string& code : m_services.lookAndFeel->GetLocales()) {
        // The language code itself is the message to translate; getting the same code back means
        // there is no translation.
        QString name = domain ? QString::fromStdString(domain->Translate(code)) : QString();
        if (name.isEmpty() || name == QString::fromStdString(code)) {
            // Without a translated name the language names itself.
            const QString native = QLocale(QString::fromStdString(code)).nativeLanguageName();
            name = native.isEmpty() ? QString::fromStdString(code) : native;
            // Some languages write their own name in lower case: "français" becomes "Français".
            name[0] = name[0].toUpper();
        }
        box->addItem(name, QString::fromStdString(code));
    }
    // A current locale missing from the list gives index -1, so nothing is selected and OK leaves
    // the stored locale alone.
    box->setCurrentIndex(box->findData(QString::fromStdString(m_services.lookAndFeel->GetCurrentLocale())));
}

// Offers the tutorial option to users who have started a conversion or launched the program more
// than three times: 3 launches hide it, 4 bring it into play. The first such run also switches the
// tutorial on in the store and marks it as offered; later runs just show what is stored.
void SettingsDialog::UpdateTutorialOption()
{
    namespace S = Settings;
    const std::int64_t launches = m_services.launchCount ? m_services.launchCount() : 0;
    const bool started = Bool(S::isWasStartedConvert, S::isWasStartedConvertDefault);
    if (launches > 3 || started) {
        m_ui->showTutorialFrame->setVisible(
            Bool(S::showSettingsIntroTutorialCheckbox, S::showSettingsIntroTutorialCheckboxDefault));
        m_ui->showTutorialCheckbox->setChecked(Bool(S::showIntroTutorial, S::showIntroTutorialDefault));
        if (Bool(S::isTutorialPanelShowed, S::isTutorialPanelShowedDefault)) {
            return;
        }
        {
            // Lives for this one write, marking it as made by the program and not chosen by the
            // user; the closing brace ends it before anything else is stored.
            const Ostrel::ProgramSettingWrite offeredAgain;
            SetBool(S::showIntroTutorial, true);
        }
        m_ui->showTutorialCheckbox->setChecked(true);
        SetBool(S::isTutorialPanelShowed, true);
    } else {
        m_ui->showTutorialFrame->hide();
        m_ui->showTutorialCheckbox->setChecked(Bool(S::showIntroTutorial, false));
    }
}

// Cancel, Escape and closing the window all come through here. The policies need restoring because
// they can change while the dialog is open; the option fields do not, as they reach the store only
// on OK.
void SettingsDialog::reject()
{
    RestorePolicies();
    QDialog::reject();
}

bool SettingsDialog::IsShowTutorialChecked() const
{
    return m_ui->showTutorialCheckbox->isChecked();
}

void SettingsDialog::SetShowTutorialChecked(bool checked)
{
    m_ui->showTutorialCheckbox->setChecked(checked);
}

void SettingsDialog::SetShowTutorialVisible(bool visible)
{
    m_ui->showTutorialFrame->setVisible(visible);
}

// These slots change only the fields; nothing is stored until OK.
void SettingsDialog::OnMultiCoreSupportChanged(bool state) { m_multiCore = state; }
void SettingsDialog::OnOverwriteChanged(bool state) { m_overwrite = state; }
void SettingsDialog::OnOpenFolderChanged(bool state) { m_openFolder = state; }
void SettingsDialog::OnPlaySoundChanged(bool state) { m_playSound = state; }
void SettingsDialog::OnDetectVolumeChanged(bool state) { m_detectVolume = state; }
void SettingsDialog::OnLosslessConversionChanged(bool state) { m_lossless = state; }
void SettingsDialog::OnAutoDownloadUpdateChanged(bool state) { m_autoDownloadUpdate = state; }
void SettingsDialog::OnSendStatisticsChanged(bool state) { m_sendStatistics = state; }
void SettingsDialog::OnAutoDetectChanged(bool state) { m_autoDetect = state; }
void SettingsDialog::OnWalkthroughChanged(bool state) { m_walkthrough = state; }
void SettingsDialog::OnExtendedLogsChanged(bool state) { m_extendedLogs = state; }

void SettingsDialog::OnWatchFolderChanged(bool state)
{
    // Setting the control to the value already held is no choice by the user. Once set, the flag
    // stays set even if the user switches back, and OK then stores the close action and sets
    // dontShowCloseDialog.
    if (state != m_watchFolderOnClose) {
        m_watchFolderOnClose = state;
        m_closeActionChanged = true;
    }
}

void SettingsDialog::OnAutoDeinterlaceChanged(bool state)
{
    m_autoDeinterlace = state;
    m_ui->deinterlaceOptionsFrame->setEnabled(state);
}

// Switching updates off also unchecks automatic download; switching them on again makes that box
// available but does not restore its check.
void SettingsDialog::OnAutoUpdateChanged(bool state)
{
    m_autoUpdate = state;
    if (!state) {
        m_ui->autoDownloadUpdateCheckBox->setChecked(false);
        // Needed in addition to the line above, which emits nothing if the box was already
        // unchecked.
        m_autoDownloadUpdate = false;
    }
    m_ui->autoDownloadUpdateCheckBox->setEnabled(state);
    m_ui->autoDownloadUpdateLabel->setEnabled(state);
}

// A box showing the partial state keeps it until it is set to on or off; from then on, clicks can
// no longer lead back to partial. A null widget or one that is not a check box is ignored.
void SettingsDialog::DisableTristateForCheckBox(QWidget* widget)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        if (box->checkState() != Qt::PartiallyChecked) {
            box->setTristate(false);
        }
    }
}

// Stores the options, applies them to the running program and closes the dialog. Since step
// catches every exception, accept is reached even when a step fails.
void SettingsDialog::OnOKButtonClicked()
{
    namespace S = Settings;
    // Each step runs on its own: one that fails is logged and leaves the others to do their part.
    const auto step = [](const char* what, const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            LOG(ERROR) << "Preferences: " << what << " failed: " << error.what();
        } catch (...) {
            LOG(ERROR) << "Preferences: " << what << " failed";
        }
    };
    step("storing the options", [&] {
        SetBool(S::enableMultiCoreSupport, m_multiCore);
        SetBool(S::overWriteExistingFiles, m_overwrite);
        SetBool(S::openFoldersAfterConversion, m_openFolder);
        SetBool(S::detectLowVolume, m_detectVolume);
        SetBool(S::playSoundAfterConversion, m_playSound);
        SetBool(S::losslessConversion, m_lossless);
        SetBool(S::walkthroughEnabled, m_walkthrough);
        {
            // A new user is not shown the option: what it holds is the program's, not a choice.
            std::optional<Ostrel::ProgramSettingWrite> unseen;
            // isHidden tells whether the frame itself was hidden. isVisible would also be false
            // while another tab is in front, and a real choice would pass for the program's.
            if (m_ui->showTutorialFrame->isHidden()) {
                // Held in an optional so that it outlasts the if and still covers the write below.
                unseen.emplace();
            }
            SetBool(S::showIntroTutorial, m_ui->showTutorialCheckbox->isChecked());
        }
        SetBool(S::extendedLogsEnabled, m_extendedLogs);
    });
    step("switching the extended log", [&] {
        if (m_services.setExtendedLogging) {
            m_services.setExtendedLogging(m_extendedLogs);
        }
    });
    step("applying the codec choices", [&] {
        // Walks a copy, so a change to m_accelerationBoxes during these calls cannot invalidate
        // the loop.
        for (const auto& entry : std::map<std::string, QCheckBox*>(m_accelerationBoxes)) {
            OnAccelerationStateChanged(entry.first);
        }
        if (m_encoderPolicy) {
            const bool has = OstrelCore::IsExistAcceleration(Conf::IFormatCodecVideo::CODEC_ID_H265);
            for (const std::string& name : OstrelCore::GetMediaFoundationImpls()) {
                // Sets the flag both ways: the Media Foundation implementations are disabled for
                // H.265 when has is true and enabled again when it is false.
                m_encoderPolicy->SetImplementationDisabled(Conf::IFormatCodecVideo::CODEC_ID_H265, name, has);
            }
        }
        // An untouched choice is not written, so opening the dialog and pressing OK does not
        // switch off the question on closing.
        if (m_closeActionChanged && m_services.applicationSettings) {
            SetBool(S::dontShowCloseDialog, true);
            m_services.applicationSettings->SetInt(S::selectedCloseAction, m_watchFolderOnClose ? 0 : 1);
        }
        // Last in this step, after the box states and the H.265 flags have been dealt with.
        ApplyCodecPolicy();
    });
    // What was applied is now the state Cancel would go back to.
    m_snapshot.reset();
    step("storing the conversion options", [&] {
        // Stays empty when deinterlacing is off or no method is picked; the stored method is then
        // not overwritten and comes back at the next load.
        m_deinterlaceMethod.clear();
        if (m_autoDeinterlace) {
            if (m_ui->standardDeinterlace->isChecked()) {
                m_deinterlaceMethod = S::deinterlaceMethodStandard;
            } else if (m_ui->doubleFpsDeinterlace->isChecked()) {
                m_deinterlaceMethod = S::deinterlaceMethodDoubleFps;
            }
        }
        SetBool(S::enableAutoDeinterlace, m_autoDeinterlace);
        if (!m_deinterlaceMethod.empty() && m_services.applicationSettings) {
            m_services.applicationSettings->SetString(S::deinterlaceMethod, m_deinterlaceMethod);
        }
    });
    step("storing the product options", [&] {
        if (m_services.productSettings) {
            m_services.productSettings->SetBool(AutoUpdateKey, m_autoUpdate);
            // Written only on a real change: with no stored value and the box left on, the key
            // stays absent and keeps reading as true.
            if (m_sendStatistics != m_services.productSettings->GetBool(SendStatisticsKey, true)) {
                m_services.productSettings->SetBool(SendStatisticsKey, m_sendStatistics);
            }
        }
        SetBool(S::deviceAutoDetect, m_autoDetect);
        const QVariant locale = m_ui->languageComboBox->currentData();
        // The data is invalid when no language is selected, which includes an empty list.
        if (m_services.productSettings && locale.isValid()) {
            m_services.productSettings->SetString(LocaleKey, locale.toString().toUtf8().toStdString());
        }
    });
    step("switching usage statistics", [&] {
        if (m_services.setStatisticsConsent) {
            m_services.setStatisticsConsent(m_sendStatistics);
        }
    });
    accept();
    // Emitted after accept, so receivers find the dialog already closed, and only if the box
    // differs from its state at loading.
    if (m_ui->softwareOpenglCheckBox->isChecked() != m_softwareOpenGLAtLoad) {
        emit OpenglImplementationChangeRequested(m_ui->softwareOpenglCheckBox->isChecked());
    }
}

} // namespace Zelmar
