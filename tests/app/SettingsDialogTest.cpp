/*
 * Drives the settings dialog the way a user would, with in-memory stores and fakes behind it. The
 * fixture holds all that Services() hands to the dialog, so a test can change a store or policy
 * before opening and read it back after OK or Cancel. Open() builds the dialog and calls
 * LoadSettings(), which fills the controls from the stores; only then are widgets found by object
 * name and clicked. Calling LoadSettings() again on the same dialog stands for its next showing.
 * Services() reads the fixture's members when it is called, so a test that replaces one has to do
 * so before Open().
 */
#include "Dialogs/SettingsDialog.h"
#include "Statistics/ProgramSettingWrite.h"

#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "base/RefCount/RefCountImpl.h"
#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "support/InMemorySettingsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

using namespace Zelmar;
using Proc::ImplNames;
using Strings = std::vector<std::string>;

namespace {

// Hardware implementations with the codecs each one encodes and decodes.
class FakeCodecFactory : public RefCountImpl<Proc::ICodecFactory> {
public:
    // Keyed by implementation name. The lists decide which codecs a ticked or unticked
    // acceleration box acts on.
    std::map<std::string, Strings> encoders;
    std::map<std::string, Strings> decoders;

    // The filter and the number are ignored, so each implementation in the map is reported
    // whatever the caller asks for.
    Strings GetDecoderImplementations(const ImplementationFilter&, const std::int64_t&) const override
    {
        return Keys(decoders);
    }
    Strings GetEncoderImplementations(const ImplementationFilter&, const std::int64_t&) const override
    {
        return Keys(encoders);
    }
    Strings GetDecoders(const std::string& implName, const std::int64_t&) const override
    {
        return Find(decoders, implName);
    }
    Strings GetEncoders(const std::string& implName, const std::int64_t&) const override
    {
        return Find(encoders, implName);
    }
    // These four overloads give empty lists. Code that starts to depend on them sees no
    // implementations and no names until the fake is extended.
    Strings GetDecoderImplementations(const std::string&) const override { return {}; }
    Strings GetEncoderImplementations(const std::string&) const override { return {}; }
    Strings GetDecoderNames(const std::string&, const std::string&) const override { return {}; }
    Strings GetEncoderNames(const std::string&, const std::string&) const override { return {}; }

private:
    // Names come back in the map's sorted order, not in the order SetUp() lists them.
    static Strings Keys(const std::map<std::string, Strings>& map)
    {
        Strings keys;
        for (const auto& entry : map) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    // An unknown name gives an empty list instead of an exception. Asking for the decoders of AMF,
    // which SetUp() lists only as an encoder, therefore yields no codecs.
    static Strings Find(const std::map<std::string, Strings>& map, const std::string& key)
    {
        const auto found = map.find(key);
        return found != map.end() ? found->second : Strings {};
    }
};

// Offers three locales and remembers the chosen one in a plain member. Themes and observers are
// stubbed out, so no change of language or theme is announced to anyone.
class FakeLookAndFeel : public App::ILookAndFeelManager {
public:
    void Initialize(const std::string&, const std::string&) override { }
    std::string GetCurrentLocale() const override { return current; }
    std::vector<std::string> GetLocale() const override { return { "en", "de", "fr" }; }
    std::vector<std::string> GetThemes() const override { return {}; }
    // Accepts any string without checking it against GetLocale(), and reports success.
    bool SetLocale(const std::string& locale) override
    {
        current = locale;
        return true;
    }
    bool SetTheme(const std::string&) override { return false; }
    std::string GetCurrentTheme() const override { return {}; }
    std::string GetLocalizedThemeName(const std::string&) const override { return {}; }
    void ApplyTheme(const App::ThemeDescription&) override { }
    std::string GetUnitedStylesheet() const override { return {}; }
    std::string GetDefaultLocale() const override { return "en"; }
    void RegisterObserver(App::ILookAndFeelObserver*) override { }
    void UnregisterObserver(App::ILookAndFeelObserver*) override { }
    std::string current = "en";
};

// Turns a link key into an address that ends in the key's number, so a test can tell from a
// label's text which key it was built from.
class FakeLinks : public App::ILinksManager {
public:
    QString GetUrl(const QString&) override { return QString(); }
    QString GetUrl(URLKeys key) override { return QStringLiteral("https://example.org/%1").arg(int(key)); }
    QString GenerateUrl(const QString&, QMap<QString, QString>) override { return QString(); }
    bool OpenUrl(const QString&) const override { return false; }
    bool OpenUrl(URLKeys) const override { return false; }
};

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSV and NVENC carry two codecs, so they can be partly enabled; AMF has one, so a single
        // policy check shows its whole state. NVIDIA appears under two names, NVENC for encoding
        // and NVDEC for decoding.
        factory->encoders = { { ImplNames::NVENC, { "h264", "hevc" } }, { ImplNames::QSV, { "h264", "hevc" } },
            { ImplNames::AMF, { "h264" } } };
        factory->decoders = { { ImplNames::NVDEC, { "h264", "hevc" } } };
    }

    // The callbacks capture the fixture by pointer, so a dialog built from these services must not
    // outlive the test. They record that they were called and with what, and do none of the real
    // work.
    SettingsDialogServices Services()
    {
        SettingsDialogServices services;
        services.applicationSettings = settings;
        services.productSettings = product;
        services.lookAndFeel = lookAndFeel;
        services.links = links;
        services.encoderPolicy = encoderPolicy;
        services.decoderPolicy = decoderPolicy;
        services.codecFactory = [this] { return boost::intrusive_ptr<Proc::ICodecFactory>(factory); };
        // Counts the calls and ignores the arguments. What OK did to the policies is checked on
        // the policy objects themselves.
        services.applyPolicies = [this](const auto&, const auto&) { ++policiesApplied; };
        services.launchCount = [] { return std::int64_t(1); };
        // Fixed to false, so a click on the software OpenGL box is a change from off to on.
        services.softwareOpenglActive = [] { return false; };
        services.setExtendedLogging = [this](bool on) { extendedLogging = on; };
        services.setStatisticsConsent = [this](bool allowed) { consent = allowed; };
        return services;
    }

    // The dialog is loaded but not shown or executed, and the tests click its widgets directly. Qt
    // reports isVisible() as false for children of an unshown window, which is why the tests ask
    // isHidden() instead.
    std::unique_ptr<SettingsDialog> Open(int tab = SettingsDialog::GeneralTab)
    {
        auto dialog = std::make_unique<SettingsDialog>(Services(), nullptr);
        dialog->LoadSettings(tab);
        return dialog;
    }

    // Takes the button from the box by its standard role, not by its caption, so the language in
    // use does not matter. The click runs the dialog's directly connected handlers before Press()
    // returns.
    static void Press(SettingsDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which)->click();
    }

    // A missing widget is reported by its name and null is returned. ASSERT_NE cannot be used here
    // because it needs a function that returns void.
    template <class Widget> static Widget* Find(SettingsDialog& dialog, const char* name)
    {
        Widget* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Both stores start empty for each test, so a control loads at its default unless the test
    // stores a value first. They outlive a dialog, which lets a second one read what the first one
    // stored.
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<InMemorySettingsManager> product = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<FakeLookAndFeel> lookAndFeel = std::make_shared<FakeLookAndFeel>();
    std::shared_ptr<FakeLinks> links = std::make_shared<FakeLinks>();
    // The intrusive pointer takes over the new object, and its count lives inside it, so the
    // pointers handed out by the codecFactory callback share one count with this member.
    boost::intrusive_ptr<FakeCodecFactory> factory = new FakeCodecFactory;
    // The dialog works on these same objects, not on copies, so a test can disable a codec before
    // opening and see what OK or Cancel left behind.
    boost::intrusive_ptr<Proc::IPolicyEx> encoderPolicy = Proc::PolicyDefault::CreateEncoderPolicy();
    boost::intrusive_ptr<Proc::IPolicyEx> decoderPolicy = Proc::PolicyDefault::CreateDecoderPolicy();
    int policiesApplied = 0;
    // Empty means the callback was not called, which a plain bool could not tell apart from a call
    // with false.
    std::optional<bool> extendedLogging;
    std::optional<bool> consent;
};

// One option and the control that edits it. The expected value is the opposite of the control's
// default: detectVolumeCheckBox loads ticked, one click unticks it, so its row holds false.
struct ControlCase {
    const char* control;
    bool product; // kept in the product settings rather than the application's
    std::string key;
    bool stored; // the value OK stores after one click on a control loaded at its default
};

// GoogleTest finds this by argument lookup and uses it to print the parameter. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const ControlCase& value, std::ostream* out)
{
    *out << value.control;
}

class SettingsDialogControlTest : public SettingsDialogTest, public ::testing::WithParamInterface<ControlCase> { };

// Runs the same click twice, first with Cancel and then with OK. Both halves share the stores, so
// the OK half starts from defaults only because Cancel left nothing behind.
TEST_P(SettingsDialogControlTest, OkStoresTheChangedOptionAndCancelStoresNothing)
{
    const ControlCase& param = GetParam();
    // Picks the store by the row's flag. It returns a reference, so the checks look at the store
    // the dialog wrote to.
    const auto store = [&]() -> InMemorySettingsManager& { return param.product ? *product : *settings; };
    {
        // The inner block destroys the cancelled dialog before the second one is built, so no
        // widget state carries over.
        auto dialog = Open();
        Find<QAbstractButton>(*dialog, param.control)->click();
        Press(*dialog, QDialogButtonBox::Cancel);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(store().Contains(param.key)) << "Cancel stored " << param.key;
        // Checked for each row, since Cancel must not reach the logging, consent or policy
        // callbacks whichever control was clicked.
        EXPECT_FALSE(extendedLogging.has_value());
        EXPECT_FALSE(consent.has_value());
        EXPECT_EQ(policiesApplied, 0);
    }
    auto dialog = Open();
    Find<QAbstractButton>(*dialog, param.control)->click();
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(store().Contains(param.key)) << param.key;
    // The fallback is the opposite of the expected value. For a row that expects false, GetBool
    // falls back to true, so a value that cannot be read fails the test instead of passing by
    // chance.
    EXPECT_EQ(store().GetBool(param.key, !param.stored), param.stored);

    // The next showing starts from what was stored.
    dialog->LoadSettings(SettingsDialog::GeneralTab);
    EXPECT_EQ(Find<QAbstractButton>(*dialog, param.control)->isChecked(), param.stored);
}

// Rows with false are options that start on, rows with true start off. The radio button has to be
// one that is not selected at first, since clicking a selected one leaves it selected. A new row
// must name the right store, or Contains() looks in the wrong one.
INSTANTIATE_TEST_SUITE_P(Controls, SettingsDialogControlTest,
    ::testing::Values(ControlCase { "autoUpdateCheckBox", true, "autoUpdate", false },
        ControlCase { "statisticsCheckBox", true, "sendStatistics", false },
        ControlCase { "detectVolumeCheckBox", false, Settings::detectLowVolume, false },
        ControlCase { "autoDetectCheckBox", false, Settings::deviceAutoDetect, false },
        ControlCase { "extendedLogsEnabledCheckBox", false, Settings::extendedLogsEnabled, true },
        ControlCase { "showTutorialCheckbox", false, Settings::showIntroTutorial, true },
        ControlCase { "fileOverwriteRadioButton", false, Settings::overWriteExistingFiles, true },
        ControlCase { "openFolderCheckBox", false, Settings::openFoldersAfterConversion, false },
        ControlCase { "playSoundCheckBox", false, Settings::playSoundAfterConversion, false },
        ControlCase { "losslessConversionCheckBox", false, Settings::losslessConversion, false }));

// Complements the table above: storing a value is not enough for these two options, their
// callbacks must also get the new state. Logging goes from off to true and consent from on to
// false, while the policies are applied once for the whole OK.
TEST_F(SettingsDialogTest, OkSwitchesExtendedLoggingAndConsentAtOnce)
{
    auto dialog = Open();
    Find<QAbstractButton>(*dialog, "extendedLogsEnabledCheckBox")->click();
    Find<QAbstractButton>(*dialog, "statisticsCheckBox")->click();
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(extendedLogging, std::optional<bool>(true));
    EXPECT_EQ(consent, std::optional<bool>(false));
    EXPECT_EQ(policiesApplied, 1);
}

// Nothing is clicked. The autoUpdate key is written all the same, which proves that OK did store,
// so the absent sendStatistics key means that consent is written only when it changed.
TEST_F(SettingsDialogTest, UnchangedConsentIsNotWritten)
{
    auto dialog = Open();
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_FALSE(product->Contains("sendStatistics"));
    EXPECT_TRUE(product->Contains("autoUpdate"));
}

TEST_F(SettingsDialogTest, TheChosenLanguageIsStoredOnOkOnly)
{
    auto dialog = Open();
    auto* box = Find<QComboBox>(*dialog, "languageComboBox");
    // One entry for each locale that FakeLookAndFeel offers, so this count changes with that list.
    ASSERT_EQ(box->count(), 3);
    // The item data holds the locale code. Comparing it keeps the test independent of the language
    // names shown in the box.
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("en"));
    box->setCurrentIndex(box->findData(QStringLiteral("de")));
    Press(*dialog, QDialogButtonBox::Cancel);
    EXPECT_FALSE(product->Contains("locale"));

    // The box still stands on "de" after Cancel, because the same widget is reused. Loading must
    // move it back to "en", or the next OK would store a choice the user had dropped.
    dialog->LoadSettings(SettingsDialog::GeneralTab);
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("en"));
    box->setCurrentIndex(box->findData(QStringLiteral("fr")));
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(product->GetString("locale", ""), "fr");
}

// The spy counts across three showings of one dialog: OK without a change gives 0, a change
// followed by Cancel still 0, and a change followed by OK gives 1.
TEST_F(SettingsDialogTest, OpenglRequestOnlyWhenTheOptionChanged)
{
    auto dialog = Open();
    QSignalSpy requests(dialog.get(), &SettingsDialog::OpenglImplementationChangeRequested);
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(requests.count(), 0);

    dialog->LoadSettings(SettingsDialog::GeneralTab);
    Find<QAbstractButton>(*dialog, "softwareOpenglCheckBox")->click();
    Press(*dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(requests.count(), 0);

    dialog->LoadSettings(SettingsDialog::GeneralTab);
    Find<QAbstractButton>(*dialog, "softwareOpenglCheckBox")->click();
    Press(*dialog, QDialogButtonBox::Ok);
    ASSERT_EQ(requests.count(), 1);
    // The argument is the newly wanted state. softwareOpenglActive answers false, so one click
    // asks for true.
    EXPECT_TRUE(requests.at(0).at(0).toBool());
}

TEST_F(SettingsDialogTest, LoadSettingsOpensTheAskedTab)
{
    auto dialog = Open();
    auto* tabs = Find<QTabWidget>(*dialog, "tabWidget");
    // The map is walked in ascending order, so 7, which is no tab, comes right after the
    // acceleration page. Landing on generalFrame shows that an unknown number selects the first
    // page and does not just leave the current one.
    for (const auto& [tab, page] : std::map<int, const char*> {
             { 0, "generalFrame" }, { 1, "convertFrame" }, { 2, "accelerationFrame" }, { 7, "generalFrame" } }) {
        dialog->LoadSettings(tab);
        EXPECT_EQ(tabs->currentWidget()->objectName(), QLatin1String(page)) << tab;
    }
}

// The click alone must leave the policy as it was; the change happens on OK. Checking before and
// after the press keeps the two apart.
TEST_F(SettingsDialogTest, UncheckedAccelerationDisablesItsCodecsOnOk)
{
    auto dialog = Open(SettingsDialog::AccelerationTab);
    auto* amd = Find<QCheckBox>(*dialog, "amdConversionCheckBox");
    EXPECT_TRUE(amd->isChecked());
    amd->click();
    EXPECT_FALSE(encoderPolicy->IsImplementationDisabled("h264", ImplNames::AMF));
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(encoderPolicy->IsImplementationDisabled("h264", ImplNames::AMF));
    // Besides changing the live policy, OK stores the encoder choices as text under this key, and
    // the text has to name the implementation that was switched off.
    EXPECT_NE(settings->GetString(App::CodecPolicyController::PREFIX_ENCODER, "").find("amf"), std::string::npos);
}

TEST_F(SettingsDialogTest, CancelRestoresThePoliciesTheDialogTouched)
{
    // Some NVIDIA decoders on: loading the page switches them all on, in place.
    decoderPolicy->SetImplementationDisabled("h264", ImplNames::NVDEC, true);
    auto dialog = Open(SettingsDialog::AccelerationTab);
    // Proves that loading changed the shared policy. Without this check the one after Cancel could
    // pass simply because nothing had been touched.
    EXPECT_FALSE(decoderPolicy->IsImplementationDisabled("h264", ImplNames::NVDEC));
    Find<QCheckBox>(*dialog, "amdConversionCheckBox")->click();
    Press(*dialog, QDialogButtonBox::Cancel);
    // Cancel has to bring back the exact mix from before loading, h264 off and hevc on. Switching
    // the whole implementation on or off would fail one of these two lines.
    EXPECT_TRUE(decoderPolicy->IsImplementationDisabled("h264", ImplNames::NVDEC));
    EXPECT_FALSE(decoderPolicy->IsImplementationDisabled("hevc", ImplNames::NVDEC));
    EXPECT_FALSE(encoderPolicy->IsImplementationDisabled("h264", ImplNames::AMF));
    EXPECT_FALSE(settings->Contains(App::CodecPolicyController::PREFIX_DECODER));
}

// Some of an implementation's encoders enabled shows as a ticked box, and OK applies every box:
// as ticked, all of them; once unticked, none.
TEST_F(SettingsDialogTest, APartlyEnabledAccelerationShowsTickedAndOkAppliesEveryBox)
{
    // QSV has two encoders, h264 and hevc. Disabling one of them makes the partly enabled state.
    encoderPolicy->SetImplementationDisabled("hevc", ImplNames::QSV, true);
    auto dialog = Open(SettingsDialog::AccelerationTab);
    auto* intel = Find<QCheckBox>(*dialog, "intelHWConversionCheckBox");
    EXPECT_EQ(intel->checkState(), Qt::Checked);
    // With a third state a click could stop at partly checked. Without it, the single click
    // further down goes straight from ticked to unticked.
    EXPECT_FALSE(intel->isTristate());
    // The box was not touched, yet hevc must come out enabled, because OK applies what the box
    // shows and not what the policy held before.
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_FALSE(encoderPolicy->IsImplementationDisabled("h264", ImplNames::QSV));
    EXPECT_FALSE(encoderPolicy->IsImplementationDisabled("hevc", ImplNames::QSV));

    dialog->LoadSettings(SettingsDialog::AccelerationTab);
    intel->click();
    // Stops here if the click did not untick the box, since the checks below would then say
    // nothing about an unticked one.
    ASSERT_FALSE(intel->isChecked());
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(encoderPolicy->IsImplementationDisabled("hevc", ImplNames::QSV));
    EXPECT_TRUE(encoderPolicy->IsImplementationDisabled("h264", ImplNames::QSV));
    // None enabled shows unticked.
    dialog->LoadSettings(SettingsDialog::AccelerationTab);
    EXPECT_EQ(intel->checkState(), Qt::Unchecked);
}

TEST_F(SettingsDialogTest, EachVendorLinksToItsOwnPage)
{
    auto dialog = Open(SettingsDialog::AccelerationTab);
    // Must build the same text as FakeLinks::GetUrl(), so change the two together.
    const auto url = [](URLKeys key) { return QStringLiteral("https://example.org/%1").arg(int(key)); };
    const QString amd = Find<QLabel>(*dialog, "amdConversionLinkLabel")->text();
    EXPECT_TRUE(amd.contains(url(URLKeys::AMD_ENCODING_MORE_URL_settings))) << amd.toStdString();
    // The negative check catches a label that carries another vendor's link as well as its own.
    EXPECT_FALSE(amd.contains(url(URLKeys::NVIDIA_ENCODING_MORE_URL_settings))) << amd.toStdString();
    EXPECT_TRUE(Find<QLabel>(*dialog, "nvidiaConversionLinkLabel")
                    ->text()
                    .contains(url(URLKeys::NVIDIA_ENCODING_MORE_URL_settings)));
    EXPECT_TRUE(Find<QLabel>(*dialog, "intelMediaConversionLinkLabel")
                    ->text()
                    .contains(url(URLKeys::INTELMEDIA_ENCODING_MORE_URL_settings)));
}

TEST_F(SettingsDialogTest, WithoutPoliciesOkStillStoresAndCloses)
{
    // The policies are cleared in a copy of the services before the dialog is built, so Open()
    // cannot be used here.
    SettingsDialogServices services = Services();
    services.encoderPolicy = nullptr;
    services.decoderPolicy = nullptr;
    SettingsDialog dialog(services, nullptr);
    dialog.LoadSettings(SettingsDialog::GeneralTab);
    Find<QAbstractButton>(dialog, "losslessConversionCheckBox")->click();
    // OK has to get past the missing policies, store the options and close. Calling
    // ApplyCodecPolicy() directly in the same state, as the last line does, is reported with
    // std::logic_error.
    EXPECT_NO_THROW(Press(dialog, QDialogButtonBox::Ok));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(settings->GetBool(Settings::losslessConversion, true));
    EXPECT_TRUE(product->Contains("locale"));
    EXPECT_THROW(dialog.ApplyCodecPolicy(), std::logic_error);
}

// Empty settings stand for a new user, for whom the row is hidden. Once the two flags are stored,
// the next LoadSettings() on the same dialog brings the row up.
TEST_F(SettingsDialogTest, TutorialRowFollowsItsSettingOnceTheUserIsNotNew)
{
    auto dialog = Open();
    auto* row = Find<QWidget>(*dialog, "showTutorialFrame");
    EXPECT_TRUE(row->isHidden());

    settings->SetBool(Settings::isWasStartedConvert, true);
    settings->SetBool(Settings::showSettingsIntroTutorialCheckbox, true);
    dialog->LoadSettings(SettingsDialog::GeneralTab);
    EXPECT_FALSE(row->isHidden());
    EXPECT_TRUE(dialog->IsShowTutorialChecked());
    // No button is pressed in this test, so this flag is written without waiting for OK.
    EXPECT_TRUE(settings->GetBool(Settings::isTutorialPanelShowed, false));
}

// The options the dialog writes, sorted by whether the program wrote them on its own behalf.
class WriteRecordingSettings : public InMemorySettingsManager {
public:
    // Stores the value first, then files the key by whether a ProgramSettingWrite is in progress
    // at that moment. Only SetBool is recorded, so options stored as text, such as the locale,
    // appear in neither set.
    void SetBool(const std::string& key, bool value) override
    {
        InMemorySettingsManager::SetBool(key, value);
        (Ostrel::ProgramSettingWrite::InProgress() ? programs : users).insert(key);
    }
    // Sets, so a key written twice still counts once. A key written in both ways would appear in
    // both.
    std::set<std::string> users;
    std::set<std::string> programs;
};

// The name becomes the test's suffix, so it has to be unique and made of letters and digits.
struct TutorialWriteCase {
    const char* name;
    bool newUser; // the tutorial row is hidden from a new user
};

class SettingsDialogTutorialWriteTest : public SettingsDialogTest,
                                        public ::testing::WithParamInterface<TutorialWriteCase> { };

// OK writes every option; the tutorial option counts as the user's only where the user saw it.
TEST_P(SettingsDialogTutorialWriteTest, TheTutorialOptionIsTheUsersOnlyWhereItWasShown)
{
    auto recording = std::make_shared<WriteRecordingSettings>();
    // Must come before Open(), which hands this pointer to the dialog. The typed pointer is kept
    // because the two sets cannot be reached through the base class.
    settings = recording;
    // Makes a returning user. The first two flags bring the row up, and the third is the one the
    // dialog itself leaves behind after showing it.
    if (!GetParam().newUser) {
        settings->SetBool(Settings::isWasStartedConvert, true);
        settings->SetBool(Settings::showSettingsIntroTutorialCheckbox, true);
        settings->SetBool(Settings::isTutorialPanelShowed, true);
    }
    auto dialog = Open();
    // If the row's visibility does not match the case, the checks below would test the wrong user,
    // so the test stops here.
    ASSERT_EQ(Find<QWidget>(*dialog, "showTutorialFrame")->isHidden(), GetParam().newUser);
    // The flags set above and whatever loading wrote went through the recorder too. Clearing here
    // leaves only the writes made from the clicks onwards.
    recording->users.clear();
    recording->programs.clear();
    Find<QAbstractButton>(*dialog, "detectVolumeCheckBox")->click();
    Find<QAbstractButton>(*dialog, "playSoundCheckBox")->click();
    Press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(recording->users.count(Settings::detectLowVolume), 1u);
    EXPECT_EQ(recording->users.count(Settings::playSoundAfterConversion), 1u);
    EXPECT_EQ(recording->users.count(Settings::showIntroTutorial), GetParam().newUser ? 0u : 1u);
    // Compares the whole set, so any other option filed as the program's own write fails as well.
    // For a new user it holds the tutorial option alone, for a returning user it is empty.
    EXPECT_EQ(recording->programs,
        GetParam().newUser ? std::set<std::string> { Settings::showIntroTutorial } : std::set<std::string> {});
}

INSTANTIATE_TEST_SUITE_P(Users, SettingsDialogTutorialWriteTest,
    ::testing::Values(TutorialWriteCase { "NewUser", true }, TutorialWriteCase { "ReturningUser", false }),
    [](const ::testing::TestParamInfo<TutorialWriteCase>& info) { return std::string(info.param.name); });

} // namespace
