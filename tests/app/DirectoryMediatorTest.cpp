/*
 * Checks how the output-folder and watch-folder choosers validate, remember and restore
 * directories, with no real dialog or window. Each chooser writes to an in-memory settings store
 * and reports to a fake provider that records error messages. A restart is played by building a
 * second chooser on the same store, so what it restores has to come from the settings. Folders are
 * mostly made under a temporary directory that lives as long as the test.
 */
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/WatchFolderDirectoryMediator.h"
#include "media/OstrelCore/Settings.h"
#include "support/InMemorySettingsManager.h"
#include "support/LogCapture.h"
#include "ui/GuiToolkit/ButtonWithMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <map>

namespace Zelmar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using FakeSettings = InMemorySettingsManager;

// Tests declare the provider before the chooser that points to it, so the chooser is destroyed
// first and the button outlives it.
class FakeProvider : public IWidgetProvider {
public:
    // The watch-folder tests pass false and so run with a null button; the output-folder tests
    // pass true because their choices sit in a menu.
    explicit FakeProvider(bool withButton)
        : button(withButton ? new GUI::ButtonWithMenu() : nullptr)
    {
    }
    ~FakeProvider() override { delete button; }
    GUI::ButtonWithMenu* GetDirectoryButton() override { return button; }
    // Title and text are joined into one string, so a single comparison such as "Cannot open
    // folder: Invalid destination path..." covers both.
    void ShowErrorMessage(const QString& title, const QString& text) override
    {
        messages.push_back((title + ": " + text).toStdString());
    }

    GUI::ButtonWithMenu* button;
    std::vector<std::string> messages;
};

// The watch-folder chooser with the folder dialog answered by the test.
class TestWatchFolderMediator : public WatchFolderDirectoryMediator {
public:
    using WatchFolderDirectoryMediator::WatchFolderDirectoryMediator;
    // Stays null until a test sets it, which plays the user closing the dialog without a choice.
    QString answer;

protected:
    QString ChooseFolder(const QString&) override { return answer; }
};

class DirectoryMediatorTest : public ::testing::Test {
protected:
    // Creates the directory on every call, not just the first. Calling it again for a deleted
    // folder brings that folder back, so a test that needs a folder to stay missing must keep the
    // path in a variable.
    QString Folder(const QString& name) const
    {
        const QString path = temp.path() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    // Gives an empty string when the key has never been written.
    std::string Stored(const std::string& key) { return settings->GetString(key, std::string()); }

    QTemporaryDir temp;
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
};

struct ValidationCase {
    const char* name;
    const char* folder; // "$" stands for the test's temporary folder
    const char* message; // empty when the folder is accepted
};

class DirectoryValidationTest : public DirectoryMediatorTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(DirectoryValidationTest, RefusesWithTheMatchingMessage)
{
    FakeProvider provider(false);
    TestWatchFolderMediator chooser(nullptr, &provider, settings);
    // With a temporary folder of /tmp/x, "$/ab?/c" becomes "/tmp/x/ab?/c"; entries without "$"
    // pass through unchanged.
    const QString folder = QString(GetParam().folder).replace("$", temp.path());

    const bool accepted = chooser.ValidateDirectory(folder);

    EXPECT_EQ(accepted, std::string(GetParam().message).empty());
    if (accepted) {
        EXPECT_TRUE(provider.messages.empty());
        // Accepting a path includes creating it: "new/deeper folder" does not exist before the
        // call, and both levels must be there afterwards.
        EXPECT_TRUE(QFileInfo(folder).isDir());
    } else {
        // ElementsAre with one matcher also demands that exactly one message was shown, so a path
        // that breaks several rules may not report twice.
        EXPECT_THAT(provider.messages, ElementsAre(std::string("Cannot open folder: ") + GetParam().message));
    }
}

// A blank is refused at the end of a path component ("ab /c") but accepted inside one ("deeper
// folder"). The /proc case relies on Linux, where ordinary directories cannot be created there.
// Case names become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Folders, DirectoryValidationTest,
    ::testing::Values(ValidationCase { "Empty", "", "Invalid destination path. The path can't be empty" },
        ValidationCase { "Relative", "videos/out", "Invalid destination path. Can't access the specified output folder" },
        ValidationCase { "Root", "/", "Invalid destination path. Can't access the specified output folder" },
        ValidationCase { "QuestionMark", "$/ab?/c",
            "Invalid destination path. The path can't contain the following characters: *?\"<>|" },
        ValidationCase { "TrailingBlank", "$/ab /c",
            "Invalid destination path. The path can't contain the following characters: *?\"<>|" },
        ValidationCase { "NotCreatable", "/proc/no-such-folder",
            "Invalid destination path. Can't access the specified output folder" },
        ValidationCase { "MissingButCreatable", "$/new/deeper folder", "" }),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.name); });

TEST_F(DirectoryMediatorTest, SameAsInputNeedsNoFolder)
{
    FakeProvider provider(true);
    // Set before the chooser is built, because the history is restored during construction.
    settings->SetString(Settings::targetHistory, "");
    DestinationDirectoryMediator chooser(nullptr, &provider, settings);
    chooser.OnActionSelected(chooser.GetSameAsInputAction()->text());
    EXPECT_TRUE(chooser.IsSameAsInput());
    EXPECT_TRUE(chooser.GetDirectory().isEmpty());
    // An empty path passes here because outputs go beside the input; the watch-folder chooser
    // refuses the same path.
    EXPECT_TRUE(chooser.ValidateDirectory(QString()));
    EXPECT_TRUE(provider.messages.empty());
}

// Applying a, b, a leaves the list as a, b, since a repeated folder keeps its place. The current
// folder is therefore stored separately: after a reload it is a, although b is last in the list.
TEST_F(DirectoryMediatorTest, HistoryKeepsFirstUseOrderAndEndsWithTheCurrentFolder)
{
    FakeProvider provider(false);
    {
        TestWatchFolderMediator chooser(nullptr, &provider, settings);
        chooser.ApplyDirectory(Folder("a"));
        chooser.ApplyDirectory(Folder("b"));
        chooser.ApplyDirectory(Folder("a"));
        EXPECT_EQ(chooser.GetHistory(), (QStringList { Folder("a"), Folder("b") }));
    }
    const std::string stored = Stored(Settings::watchFolderTargetHistory);
    EXPECT_THAT(stored, HasSubstr("lastDestinationDirectories"));
    // Pins the order within the stored text: the first history entry comes before the current
    // selection.
    EXPECT_LT(stored.find("\"path\""), stored.rfind("currentSelectedPath"));

    TestWatchFolderMediator reloaded(nullptr, &provider, settings);
    EXPECT_EQ(reloaded.GetHistory(), (QStringList { Folder("a"), Folder("b") }));
    EXPECT_EQ(reloaded.GetDirectory(), Folder("a"));
}

struct LengthCase {
    const char* name;
    int stored; // -1000 for no setting
    // How many of the twelve applied folders remain after storing.
    int kept;
};

class DirectoryHistoryLengthTest : public DirectoryMediatorTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DirectoryHistoryLengthTest, StoringTrimsTheOldestEntries)
{
    FakeProvider provider(false);
    TestWatchFolderMediator chooser(nullptr, &provider, settings);
    if (GetParam().stored != -1000) {
        // Written after the chooser exists, so the length has to be read when it is needed and not
        // cached at construction.
        settings->SetInt(Settings::watchFolderTargetHistoryLength, GetParam().stored);
    }
    QStringList all;
    for (int i = 0; i < 12; ++i) {
        all << Folder(QString("f%1").arg(i));
        chooser.ApplyDirectory(all.last());
    }
    chooser.StoreDirectoryHistory();
    // The newest entries survive: keeping 3 of 12 gives mid(9), which is f9, f10 and f11, while
    // keeping 0 gives mid(12), an empty list. The default length must stay below twelve, or the
    // cases that fall back to it no longer trim anything.
    EXPECT_EQ(chooser.GetHistory(), all.mid(all.size() - GetParam().kept));
}

// Zero is a valid length that empties the history; a missing, negative or huge value falls back to
// the default.
INSTANTIATE_TEST_SUITE_P(Lengths, DirectoryHistoryLengthTest,
    ::testing::Values(LengthCase { "Three", 3, 3 }, LengthCase { "Zero", 0, 0 },
        LengthCase { "Unset", -1000, Settings::targetHistoryLengthDefault },
        LengthCase { "Negative", -4, Settings::targetHistoryLengthDefault },
        LengthCase { "Absurd", 2000000000, Settings::targetHistoryLengthDefault }),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST_F(DirectoryMediatorTest, AFolderBesideTheDefaultFolderIsNotStored)
{
    FakeProvider provider(true);
    DestinationDirectoryMediator chooser(nullptr, &provider, settings);
    // For a default folder /home/u/Videos/Out this gives /home/u/Videos/Elsewhere, a sibling and
    // not a child.
    const QString beside = QFileInfo(chooser.GetDefaultDirectory()).absolutePath() + "/Elsewhere";
    QDir().mkpath(beside);
    chooser.OnActionSelected(beside);
    const std::string before = Stored(Settings::targetHistory);
    const int entries = provider.button->GetActions().size();
    // A length of zero would make a store that went ahead empty the history, so the unchanged text
    // and menu count below show that nothing was written.
    settings->SetInt(Settings::targetHistoryLength, 0);

    chooser.StoreDirectoryHistory();
    EXPECT_EQ(Stored(Settings::targetHistory), before);
    EXPECT_EQ(provider.button->GetActions().size(), entries);
}

TEST_F(DirectoryMediatorTest, FirstStartChoosesTheDefaultFolderAndLaterStartsRestoreTheChoice)
{
    FakeProvider provider(true);
    const QString kept = Folder("kept");
    {
        DestinationDirectoryMediator chooser(nullptr, &provider, settings);
        EXPECT_EQ(chooser.GetDirectory(), chooser.GetDefaultDirectory());
        EXPECT_FALSE(chooser.IsSameAsInput());
        chooser.SelectDirectory(kept);
        // Selected last, so the folder about to vanish is also the current choice.
        chooser.SelectDirectory(Folder("gone"));
    }
    QDir(Folder("gone")).removeRecursively();

    FakeProvider again(true);
    // Must be built before Folder("gone") is called again below, as that call recreates the
    // directory.
    DestinationDirectoryMediator chooser(nullptr, &again, settings);
    // The vanished folder outside the default folder drops out, the current choice with it.
    EXPECT_FALSE(chooser.GetHistory().contains(Folder("gone")));
    EXPECT_TRUE(chooser.GetHistory().contains(kept));
    // Losing the current choice falls back to same-as-input, unlike a first start, which picks the
    // default folder.
    EXPECT_TRUE(chooser.IsSameAsInput());
}

// The folder the user chose went: the next start tells them once, when the window is up, and says
// where outputs go now; the start after that says nothing more.
TEST_F(DirectoryMediatorTest, AChosenFolderThatIsGoneIsToldOnce)
{
    const QString gone = Folder("gone");
    {
        FakeProvider provider(true);
        DestinationDirectoryMediator chooser(nullptr, &provider, settings);
        chooser.SelectDirectory(gone);
        // Runs any queued message, which proves that a folder still in place causes none.
        QCoreApplication::processEvents();
        EXPECT_TRUE(provider.messages.empty());
    }
    QDir(gone).removeRecursively();
    {
        FakeProvider provider(true);
        // Starts capturing before the chooser is built, so warnings logged by the constructor are
        // counted.
        TestSupport::LogCapture log;
        DestinationDirectoryMediator chooser(nullptr, &provider, settings);
        EXPECT_TRUE(provider.messages.empty()) << "told only once the window runs its events";
        QCoreApplication::processEvents();
        ASSERT_EQ(provider.messages.size(), 1u);
        EXPECT_THAT(provider.messages.front(), HasSubstr(QDir::toNativeSeparators(gone).toStdString()));
        EXPECT_THAT(provider.messages.front(), HasSubstr("no longer exists"));
        EXPECT_EQ(log.Count(google::GLOG_WARNING, "is no folder now"), 1);
    }
    FakeProvider later(true);
    DestinationDirectoryMediator chooser(nullptr, &later, settings);
    QCoreApplication::processEvents();
    EXPECT_TRUE(later.messages.empty());
}

// A stored length outside what the history can hold is not silently replaced.
TEST_F(DirectoryMediatorTest, AnOutOfRangeHistoryLengthIsLogged)
{
    FakeProvider provider(false);
    TestWatchFolderMediator chooser(nullptr, &provider, settings);
    // Still fits a 32-bit int, so the value reaches the chooser unchanged and can be searched for
    // in the log by its digits.
    settings->SetInt(Settings::watchFolderTargetHistoryLength, 2000000000);
    TestSupport::LogCapture log;
    chooser.ApplyDirectory(Folder("one"));
    chooser.StoreDirectoryHistory();
    // At least one, because applying and storing may both run into the bad length.
    EXPECT_GE(log.Count(google::GLOG_WARNING, "2000000000"), 1);
}

TEST_F(DirectoryMediatorTest, JoinModeTakesSameAsInputOutOfTheMenu)
{
    FakeProvider provider(true);
    DestinationDirectoryMediator chooser(nullptr, &provider, settings);
    QAction* sameAsInput = chooser.GetSameAsInputAction();
    ASSERT_TRUE(sameAsInput);
    sameAsInput->trigger();
    ASSERT_TRUE(chooser.IsSameAsInput());
    // Attached after same-as-input was triggered, so only the signals caused by joining are
    // counted.
    QSignalSpy changed(&chooser, &DestinationDirectoryMediator::DestinationDirectoryChanged);

    chooser.SetJoin(true);
    chooser.OnJoin(true);
    // Joining signals twice: first with an empty path, then with the default folder, and with a
    // false flag both times. The assertion stops the test before at(1) could read past the end.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    EXPECT_FALSE(changed.at(0).at(1).toBool());
    EXPECT_EQ(changed.at(1).at(0).toString(), chooser.GetDefaultDirectory());
    EXPECT_FALSE(changed.at(1).at(1).toBool());
    EXPECT_FALSE(provider.button->GetActions().contains(sameAsInput));
    // Rebuilding while joined must not bring the entry back.
    chooser.RebuildMenu();
    EXPECT_FALSE(provider.button->FindAction("The output folder is the same as input"));

    chooser.SetJoin(false);
    chooser.OnJoin(false);
    chooser.RebuildMenu();
    EXPECT_TRUE(provider.button->FindAction("The output folder is the same as input"));
}

TEST_F(DirectoryMediatorTest, BrowsingOnTheWatchFolderChooserAppliesAndStoresWithoutAMenu)
{
    FakeProvider provider(false);
    TestWatchFolderMediator chooser(nullptr, &provider, settings);
    // A cancelled dialog must leave the chooser without a directory.
    chooser.answer = QString();
    chooser.OnDestinationBrowseClicked();
    EXPECT_TRUE(chooser.GetDirectory().isEmpty());

    chooser.answer = Folder("picked");
    chooser.OnDestinationBrowseClicked();
    EXPECT_EQ(chooser.GetDirectory(), Folder("picked"));
    // No explicit store call is made, so browsing itself has to write the history.
    EXPECT_THAT(Stored(Settings::watchFolderTargetHistory), HasSubstr(Folder("picked").toStdString()));
}

} // namespace
} // namespace Zelmar
