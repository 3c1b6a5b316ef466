/*
 * Checks how the program's start fills a context with services, in steps that build on each other:
 * the settings managers, the look and feel made from the product settings, then the links manager.
 * A step taken without a service it requires throws std::logic_error and leaves its own service
 * unset. The StartupInitialization fixture holds the context and the customization, and the other
 * fixtures derive from it to add parameters or a prepared context. Stored settings and the
 * application's style sheet outlive a single test, so the fixtures clear or restore them.
 */
#include "LinksInitialization.h"
#include "LookAndFeelInitialization.h"
#include "SettingsInitialization.h"

#include "app/AppCore/CustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "app/SettingsStore/ApplicationSettingsManager.h"
#include "app/SettingsStore/InstallerSettingsManager.h"
#include "app/SettingsStore/MailSettingsManager.h"
#include "app/SettingsStore/ProductSettingsManager.h"
#include "app/SettingsStore/UserSettingsManager.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>

#include <cstdlib>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Zelmar::App;
using ::testing::ElementsAre;

namespace {

// Records which service of the context was set, in order.
class SetOrder : public TemplateTopManagerObserver<SetOrder> {
public:
    // The base class calls this with the type of the service that was set. The pointer itself is
    // of no interest, so it stays unnamed.
    template <class S> void OnServiceSet(const std::shared_ptr<S>&)
    {
        // The text of a type name differs between compilers, so it is fit just for comparison with
        // NameOf, which forms it by the same expression.
        names.push_back(typeid(std::shared_ptr<S>).name());
    }
    std::vector<std::string> names;
};

template <class S> std::string NameOf()
{
    return typeid(std::shared_ptr<S>).name();
}

class StartupInitialization : public ::testing::Test {
protected:
    std::shared_ptr<ICustomizationManager> customization
        = std::make_shared<CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
    // The settings files outlive a test when the whole suite runs in one process; what one test
    // stored must not decide the next.
    void MakeSettings()
    {
        // The managers come first, because the product settings have to exist before their keys
        // can be removed. Without a stored locale and theme, each test starts from the defaults
        // whatever ran before it.
        InitializeSettingsManagers(context, customization);
        context.GetProductSettingsManager()->Remove("locale");
        context.GetProductSettingsManager()->Remove("ThemeName");
    }

    ITopManager context;
};

TEST_F(StartupInitialization, SettingsManagersAreSetInOrderEachMadeFromThoseBefore)
{
    SetOrder order;
    context.RegisterContextObserver(&order);
    InitializeSettingsManagers(context, customization);
    // The observer is a local object and the context belongs to the fixture, so it has to be taken
    // out before it goes out of scope.
    context.UnregisterContextObserver(&order);

    EXPECT_THAT(order.names,
        ElementsAre(NameOf<IApplicationSettingsManager>(), NameOf<IProductSettingsManager>(),
            NameOf<IUserSettingsManager>(), NameOf<IMailSettingsManager>(), NameOf<IInstallerSettingsManager>()));
    // The casts check that the real managers were made and not some other implementation of the
    // interfaces.
    EXPECT_NE(std::dynamic_pointer_cast<ApplicationSettingsManager>(context.GetSettingsManager()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ProductSettingsManager>(context.GetProductSettingsManager()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<UserSettingsManager>(context.GetUserSettingsManager()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MailSettingsManager>(context.GetMailSettingsManager()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<InstallerSettingsManager>(context.GetInstallerSettingsManager()), nullptr);
}

// A stored locale that no translation offers, or none at all, lets the manager choose; the
// choice is what is written back.
class ChosenLocale : public StartupInitialization, public ::testing::WithParamInterface<const char*> { };

TEST_P(ChosenLocale, IsReplacedByTheManagersAndWrittenBack)
{
    MakeSettings();
    const auto product = context.GetProductSettingsManager();
    // A null parameter stands for no stored locale at all: the key stays removed, as MakeSettings
    // left it.
    if (GetParam()) {
        product->SetString("locale", GetParam());
    }
    InitializeLookAndFeelManager(context, customization);

    const auto manager = context.GetLookAndFeel();
    ASSERT_NE(manager, nullptr);
    const std::string locale = manager->GetCurrentLocale();
    // Which locale is chosen depends on the manager, so the test names none. It asks for one that
    // is neither empty nor the refused value.
    EXPECT_FALSE(locale.empty());
    EXPECT_NE(locale, "unknown");
    EXPECT_NE(locale, "xx");
    // The choice must reach two places, the product settings for the next start and the
    // customization for this one.
    EXPECT_EQ(product->GetString("locale", ""), locale);
    EXPECT_EQ(customization->GetCurrentLocale(), locale);
}

INSTANTIATE_TEST_SUITE_P(Stored, ChosenLocale, ::testing::Values(nullptr, "unknown", "xx"));

TEST_F(StartupInitialization, OfferedLocaleIsKeptAndTheDarkThemeIsTheDefault)
{
    MakeSettings();
    context.GetProductSettingsManager()->SetString("locale", "en");
    InitializeLookAndFeelManager(context, customization);

    const auto manager = context.GetLookAndFeel();
    EXPECT_EQ(manager->GetCurrentLocale(), "en");
    EXPECT_EQ(context.GetProductSettingsManager()->GetString("locale", ""), "en");
    EXPECT_EQ(manager->GetCurrentTheme(), "Dark");
    // The style sheet is set on the application as a whole and must be the manager's united one,
    // not merely some text.
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(qApp->styleSheet().toStdString(), manager->GetUnitedStylesheet());
}

TEST_F(StartupInitialization, StoredThemeWinsOverDark)
{
    MakeSettings();
    context.GetProductSettingsManager()->SetString("ThemeName", "Light");
    InitializeLookAndFeelManager(context, customization);
    EXPECT_EQ(context.GetLookAndFeel()->GetCurrentTheme(), "Light");
}

// Each theme draws a check box's square so that it stands out from the window, and a mark in it
// once checked.
class ThemeCheckBox : public StartupInitialization, public ::testing::WithParamInterface<const char*> {
protected:
    // The theme is applied to the whole application, so the sheet from before has to be put back
    // or it would colour later tests in the same process.
    void TearDown() override { qApp->setStyleSheet(previousSheet); }
    // Read while the fixture is constructed, which is before the test body applies a theme.
    QString previousSheet = qApp->styleSheet();
};

// Gives the picture of the check box's square alone. The style is asked where the square lies, so
// the result does not depend on a theme's sizes or margins.
QImage IndicatorOf(QCheckBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    return box.grab().toImage().copy(indicator);
}

TEST_P(ThemeCheckBox, TheSquareStandsOutAndTheCheckedOneCarriesAMark)
{
    MakeSettings();
    context.GetProductSettingsManager()->SetString("ThemeName", GetParam());
    InitializeLookAndFeelManager(context, customization);
    ASSERT_EQ(context.GetLookAndFeel()->GetCurrentTheme(), GetParam());

    QWidget window;
    auto* box = new QCheckBox(QStringLiteral("Apply to all files"), &window);
    window.resize(200, 40);
    window.show();
    // A pixel near the bottom right corner of the 200 by 40 window gives the background colour;
    // the box sits at the top left.
    const QColor background = window.grab().toImage().pixelColor(190, 35);

    const QImage unchecked = IndicatorOf(*box);
    ASSERT_FALSE(unchecked.isNull());
    int outline = 0;
    for (int y = 0; y < unchecked.height(); ++y) {
        for (int x = 0; x < unchecked.width(); ++x) {
            // Counts the pixels that differ from the background by more than 40 of 255 steps in
            // lightness. The absolute difference makes this work for a light square on a dark
            // window and the other way round.
            outline += std::abs(unchecked.pixelColor(x, y).lightness() - background.lightness()) > 40 ? 1 : 0;
        }
    }
    // One side of an outline has as many pixels as the square is wide, so more than that is asked:
    // a square 16 wide needs at least 17.
    EXPECT_GT(outline, unchecked.width()) << "the unchecked square hardly shows";

    box->setChecked(true);
    const QImage checked = IndicatorOf(*box);
    int mark = 0;
    for (int y = 0; y < checked.height(); ++y) {
        for (int x = 0; x < checked.width(); ++x) {
            // The mark is expected to be light in both themes, hence a fixed limit and no
            // comparison with the background.
            mark += checked.pixelColor(x, y).lightness() > 220 ? 1 : 0;
        }
    }
    EXPECT_GT(mark, 3) << "no light mark in the checked square";
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeCheckBox, ::testing::Values("Dark", "Light"));

// MakeSettings is left out on purpose here, so the context has no product settings to read the
// locale and theme from.
TEST_F(StartupInitialization, LookAndFeelNeedsTheProductSettings)
{
    EXPECT_THROW(InitializeLookAndFeelManager(context, customization), std::logic_error);
    EXPECT_EQ(context.GetLookAndFeel(), nullptr);
}

TEST(LookAndFeelModules, BeginWithQtAndCarryTheOrganizationInTheOpenglModule)
{
    const auto modules = LookAndFeelModules("Org");
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules.front(), "qt");
    EXPECT_EQ(modules.back(), "MediaOstrel_AIUpscaling_ActionsPanel");
    // The organization's name is appended to the module's name: "Org" gives "GlSwitchOrg".
    EXPECT_NE(std::find(modules.begin(), modules.end(), "GlSwitchOrg"), modules.end());
    const auto base = std::find(modules.begin(), modules.end(), "MediaOstrel_ThemeBase");
    const auto form = std::find(modules.begin(), modules.end(), "MediaOstrel_MainForm");
    ASSERT_NE(form, modules.end());
    // The base theme must come before the form that builds on it. A missing base would give the
    // end iterator, which lies behind the form, and so fail here too.
    EXPECT_LT(base, form);
}

class FixedHardware : public IHardwareInfo {
public:
    // A constant identifier keeps the tests independent of the machine they run on.
    std::string GetHardwareId() const override { return "0123456789abcdef0123456789abcdef"; }
};

class NormalLaunch : public ILaunchTypeProcessor {
public:
    int getApplicationLaunchType() const override { return LaunchTypeNormal; }
    std::string getPreviousVersion() const override { return "1.0.0"; }
    std::int64_t getFirstLaunchTime() const override { return 0; }
};

class LinksInitialization : public StartupInitialization {
protected:
    // Prepares what the links manager needs except the launch-type processor, which one test adds
    // and the other leaves out. The locale is stored before the look and feel is made, because it
    // is read at that moment.
    void SetUp() override
    {
        MakeSettings();
        context.GetProductSettingsManager()->SetString("locale", "en");
        InitializeLookAndFeelManager(context, customization);
        context.SetCustomizationManager(customization);
        context.SetHardwareInfo(std::make_shared<FixedHardware>());
    }
};

TEST_F(LinksInitialization, LinksManagerIsSetWithoutTheOptionalServices)
{
    context.SetLaunchTypeProcessor(std::make_shared<NormalLaunch>());
    InitializeLinksManager(context);
    EXPECT_NE(context.GetLinksManager(), nullptr);
}

TEST_F(LinksInitialization, MissingRequiredServiceThrowsAndSetsNothing)
{
    // Written out as a try block because the message is checked as well as the type.
    try {
        InitializeLinksManager(context);
        FAIL() << "made without a launch-type processor";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "NotNull can not initialized by null");
    }
    EXPECT_EQ(context.GetLinksManager(), nullptr);
}

TEST(StartupInitializationWithoutApplicationObject, NeedsTheProgramsApplicationObject)
{
    // The overload without a context takes it from the program's own application object, which the
    // test process does not have.
    EXPECT_THROW(InitializeLinksManager(), std::logic_error);
}

} // namespace
