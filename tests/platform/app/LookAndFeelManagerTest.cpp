/*
 * Checks theme and language handling against small style sheets written to a temporary directory.
 * Make builds a manager with a preprocessor and the shared settings, and the test then calls
 * Initialize to choose a locale and theme. Initialize prefers a theme name found in the settings
 * over the default it is given, so a second manager from Make acts as the next program start.
 * Changes made later through SetTheme or SetLocale are announced to registered observers.
 */
#include "support/InMemorySettingsManager.h"

#include "app/AppFramework/LookAndFeelManager.h"
#include "ui/StyleSheetPrep/QssPreprocessor.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Zelmar::App;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class RecordingObserver : public ILookAndFeelObserver {
public:
    void OnLocaleChanged(const std::string& locale) override { events.push_back("locale " + locale); }
    void OnThemeChanged(const std::string& theme) override { events.push_back("theme " + theme); }
    std::vector<std::string> events;
};

class LookAndFeelManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        // The variable is defined in Base only and used in MediaOstrel too, so it resolves there
        // only if the sheets are processed together.
        Write("Dark/Base.qss", "@bg: black;\nQWidget { background: @bg; }");
        Write("Dark/MediaOstrel.qss", "QPushButton { color: @bg; }");
        // Light has no MediaOstrel sheet, so its united sheet consists of the Base rule alone.
        Write("Light/Base.qss", "@bg: white;\nQWidget { background: @bg; }");
    }

    void Write(const QString& name, const QByteArray& text)
    {
        const QString path = data.path() + "/themes/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failed assertion leaves only this helper, not the SetUp that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    std::unique_ptr<LookAndFeelManager> Make()
    {
        // No "qt" sheet is ever written, so an absent module file has to be skipped. The second
        // list follows the first, which puts the MediaOstrel rules after those of Base.
        auto manager = std::make_unique<LookAndFeelManager>(data.path().toStdString(), "ThemeName",
            std::vector<std::string> { "qt", "Base" }, std::vector<std::string> { "MediaOstrel" });
        manager->SetQssPreprocessor(std::make_shared<QssPreprocessor>());
        manager->SetSettingsManager(settings);
        return manager;
    }

    QTemporaryDir data;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

TEST_F(LookAndFeelManagerTest, DefaultThemeJoinsModuleSheetsInOrderWithVariablesResolved)
{
    auto manager = Make();
    manager->Initialize("unknown", "Dark");
    EXPECT_THAT(manager->GetThemes(), ElementsAre("Dark", "Light"));
    EXPECT_EQ(manager->GetCurrentTheme(), "Dark");
    // The line that defines the variable disappears, and the two sheets are joined by a line
    // break.
    EXPECT_EQ(manager->GetUnitedStylesheet(), "QWidget { background: black; }\nQPushButton { color: black; }");
}

TEST_F(LookAndFeelManagerTest, SwitchedThemeIsAnnouncedStoredAndChosenNextTime)
{
    auto manager = Make();
    manager->Initialize("en", "Dark");
    RecordingObserver observer;
    // Registered after Initialize, so the first choice of theme is not among the events. The
    // observer is a local passed by address, and it is destroyed before the manager, so it has to
    // be unregistered first.
    manager->RegisterObserver(&observer);

    EXPECT_TRUE(manager->SetTheme("Light"));
    // There is no directory for this theme, so the call fails. It leaves the theme, the stored
    // name and the observer's list as they were.
    EXPECT_FALSE(manager->SetTheme("Sepia"));
    manager->UnregisterObserver(&observer);

    EXPECT_THAT(observer.events, ElementsAre("theme Light"));
    EXPECT_EQ(manager->GetUnitedStylesheet(), "QWidget { background: white; }");
    EXPECT_EQ(settings->GetString("ThemeName", ""), "Light");

    auto next = Make();
    // "Dark" is only the default here: the name stored by the first manager wins.
    next->Initialize("en", "Dark");
    EXPECT_EQ(next->GetCurrentTheme(), "Light");
}

TEST_F(LookAndFeelManagerTest, DescribedThemeReplacesTheFiles)
{
    auto manager = Make();
    manager->Initialize("en", "Dark");
    // The sheet comes from the text given here, not from a file, but its variables are still
    // resolved.
    manager->ApplyTheme({ "Custom", "@c: red;\nQLabel { color: @c; }" });
    EXPECT_EQ(manager->GetCurrentTheme(), "Custom");
    EXPECT_EQ(manager->GetUnitedStylesheet(), "QLabel { color: red; }");
}

TEST_F(LookAndFeelManagerTest, TranslationsFollowTheLocale)
{
    auto manager = Make();
    manager->Initialize("ru", "Dark");
    EXPECT_THAT(manager->GetLocale(), ::testing::IsSupersetOf({ "en", "ru" }));
    EXPECT_EQ(manager->GetCurrentLocale(), "ru");
    EXPECT_EQ(manager->GetLocalizedThemeName("Dark"), "Тёмная");

    RecordingObserver observer;
    manager->RegisterObserver(&observer);
    EXPECT_TRUE(manager->SetLocale("en"));
    // Refused because the locale is not offered, so the observer sees only the change to "en".
    EXPECT_FALSE(manager->SetLocale("xx"));
    manager->UnregisterObserver(&observer);
    EXPECT_THAT(observer.events, ElementsAre("locale en"));
    EXPECT_EQ(manager->GetLocalizedThemeName("Dark"), "Dark");
}

TEST_F(LookAndFeelManagerTest, UnknownLocaleFallsBackToAnOfferedOne)
{
    auto manager = Make();
    manager->Initialize("unknown", "Dark");
    const std::vector<std::string> offered = manager->GetLocale();
    // Which locale is chosen is left open. It must only be one that GetLocale lists.
    EXPECT_THAT(offered, ::testing::Contains(manager->GetCurrentLocale()));
}

TEST_F(LookAndFeelManagerTest, DestroyedManagerLeavesNoTranslator)
{
    // The temporary manager is destroyed at the end of this statement. A Russian translator left
    // installed would change the text looked up below.
    Make()->Initialize("ru", "Dark");
    EXPECT_EQ(QCoreApplication::translate("LookAndFeelManager", "Dark"), "Dark");
}

} // namespace
