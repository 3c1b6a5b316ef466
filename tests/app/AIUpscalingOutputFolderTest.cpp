/*
 * Checks how the upscaling tool remembers folders: the one files are added from, kept by the
 * settings manager, and the output folder, kept by the directory mediator. Settings live in
 * memory, and a restart is played by building a second mediator on the same settings. The
 * mediator's folder dialog is replaced by a preset answer, and its change signals are collected in
 * a list the tests compare. Temporary folders that go out of scope supply paths that no longer
 * exist.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingSettingsManager.h"
#include "Features/AIUpscaling/Utils/AIUpscalingDirectoryMediator.h"
#include "Utils/IWidgetProvider.h"
#include "support/InMemorySettingsManager.h"
#include "ui/GuiToolkit/AddDestinationButton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Ostrel::AIUpscaling;

namespace {

// The tests read and write this key directly in the settings, so it has to match the one the
// manager uses.
const std::string AddFileKey = "addFileToAIUpscalingPath";

TEST(AIUpscalingSettingsManager, StoresOnlyFoldersThatExist)
{
    QTemporaryDir folder;
    const std::string existing = folder.path().toStdString();
    struct Case {
        std::string set;
        std::string stored; // after the set, starting from "/earlier"
    };
    // An empty path and a missing subfolder must both leave "/earlier" in place, while the
    // existing folder replaces it. Each case gets new settings, so none sees the result of
    // another.
    for (const Case& c :
        { Case { existing, existing }, Case { "", "/earlier" }, Case { existing + "/missing", "/earlier" } }) {
        auto settings = std::make_shared<InMemorySettingsManager>();
        // Written past the manager, so its check for existing folders does not apply to this
        // starting value.
        settings->SetString(AddFileKey, "/earlier");
        Adapters::AIUpscalingSettingsManager manager(settings);
        manager.SetAddFileFolder(ioPath(c.set));
        EXPECT_EQ(settings->GetString(AddFileKey, ""), c.stored) << c.set;
    }
}

TEST(AIUpscalingSettingsManager, AStoredFolderThatIsGoneReadsAsNone)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    Adapters::AIUpscalingSettingsManager manager(settings);
    EXPECT_TRUE(manager.GetAddFileFolder().empty());
    QString gone;
    {
        // The folder is deleted at the end of this block. The same manager returned it a moment
        // before and must then return an empty path, so existence is checked on reading as well as
        // on storing.
        QTemporaryDir folder;
        gone = folder.path();
        manager.SetAddFileFolder(ioPath(gone.toStdString()));
        EXPECT_EQ(manager.GetAddFileFolder(), ioPath(gone.toStdString()));
    }
    EXPECT_TRUE(manager.GetAddFileFolder().empty());
}

// Hands out a pointer to its own button, so it must outlive whoever keeps that pointer. The
// fixture holds it as a member, while the choosers are locals of the test bodies. The button is a
// widget and needs a running QApplication.
class Provider : public IWidgetProvider {
public:
    Provider() { button.resize(300, 30); }
    GUI::ButtonWithMenu* GetDirectoryButton() override { return &button; }
    void ShowErrorMessage(const QString&, const QString& text) override { errors.append(text); }
    GUI::AddDestinationButton button;
    QStringList errors;
};

// The folder dialog answers what the test says.
class Chooser : public Utils::AIUpscalingDirectoryMediator {
public:
    Chooser(Provider& provider, std::shared_ptr<InMemorySettingsManager> settings)
        : AIUpscalingDirectoryMediator(nullptr, &provider, std::move(settings))
    {
        // Connected after the base constructor has finished, so the list starts with what later
        // calls such as Initialize emit. Using this object as context ends the connection with it.
        connect(this, &AIUpscalingDirectoryMediator::DestinationDirectoryChanged, this,
            [this](const QString& folder, bool same) {
                reports.push_back({ folder, same });
            });
    }
    QString answer;
    std::vector<std::pair<QString, bool>> reports;

protected:
    // Keeps a real dialog from opening and blocking the test; an empty string plays the user
    // cancelling.
    QString ChooseFolder(const QString&) override { return answer; }
};

// Both members are new for each test but shared by the choosers within it, which is what lets a
// second chooser find what the first one stored.
class OutputFolder : public ::testing::Test {
protected:
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    Provider provider;
};

TEST_F(OutputFolder, FirstStartReportsTheDefaultFolder)
{
    Chooser chooser(provider, settings);
    chooser.Initialize();
    ASSERT_EQ(chooser.reports.size(), 1u);
    // With nothing stored yet, the single report carries the default folder and false for "same as
    // input".
    EXPECT_EQ(chooser.reports[0], std::make_pair(chooser.GetDefaultDirectory(), false));
}

TEST_F(OutputFolder, SameAsInputIsAnEmptyFolderAndSurvivesARestart)
{
    {
        Chooser chooser(provider, settings);
        chooser.Initialize();
        ASSERT_TRUE(chooser.GetSameAsInputAction());
        // The choice is passed by the action's text, as the mediator identifies menu entries by
        // it.
        chooser.OnActionSelected(chooser.GetSameAsInputAction()->text());
        ASSERT_FALSE(chooser.reports.empty());
        EXPECT_EQ(chooser.reports.back(), std::make_pair(QString(), true));
    }
    // The first chooser is gone by now, so the choice has to come back from the shared settings.
    Chooser restarted(provider, settings);
    restarted.Initialize();
    ASSERT_EQ(restarted.reports.size(), 1u);
    EXPECT_EQ(restarted.reports[0], std::make_pair(QString(), true));
    EXPECT_TRUE(restarted.IsSameAsInput());
}

TEST_F(OutputFolder, AFolderPickedInTheDialogIsReportedAndRestored)
{
    QTemporaryDir folder;
    // Reports use native separators, whereas QTemporaryDir gives forward slashes; on Windows the
    // two would not compare equal.
    const QString picked = QDir::toNativeSeparators(folder.path());
    {
        Chooser chooser(provider, settings);
        chooser.Initialize();
        chooser.answer = folder.path();
        chooser.OnDestinationBrowseClicked();
        EXPECT_EQ(chooser.reports.back(), std::make_pair(picked, false));
        // Cancelling the dialog changes nothing.
        chooser.answer.clear();
        const std::size_t reports = chooser.reports.size();
        chooser.OnDestinationBrowseClicked();
        EXPECT_EQ(chooser.reports.size(), reports);
    }
    Chooser restarted(provider, settings);
    restarted.Initialize();
    EXPECT_EQ(restarted.reports.back(), std::make_pair(picked, false));
}

TEST_F(OutputFolder, HistoryKeepsOnlyFoldersThatCanStillBeUsed)
{
    QTemporaryDir kept;
    QString gone;
    {
        QTemporaryDir temporary;
        gone = temporary.path();
    }
    Chooser probe(provider, settings);
    // This folder does not exist either, but unlike the deleted one it lies inside the default
    // folder and so counts as acceptable.
    const QString insideDefault = probe.GetDefaultDirectory() + QStringLiteral("/not made yet");
    struct Case {
        QString folder;
        bool acceptable;
    };
    for (const Case& c : { Case { kept.path(), true }, Case { gone, false }, Case { insideDefault, true } }) {
        EXPECT_EQ(probe.IsDirectoryAcceptable(c.folder), c.acceptable) << c.folder.toStdString();
    }
    {
        Chooser chooser(provider, settings);
        // The deleted folder is applied too, so its absence after the reload shows that it was
        // filtered out and not merely never offered.
        for (const QString& folder : { kept.path(), gone, insideDefault }) {
            chooser.ApplyDirectory(folder);
        }
    }
    Chooser restarted(provider, settings);
    // Loads the history alone, without the rest of Initialize.
    restarted.LoadHistory();
    const QStringList history = restarted.GetHistory();
    EXPECT_TRUE(history.contains(QDir::toNativeSeparators(kept.path())));
    EXPECT_FALSE(history.contains(QDir::toNativeSeparators(gone)));
    EXPECT_TRUE(history.contains(QDir::toNativeSeparators(insideDefault)));
}

TEST_F(OutputFolder, HistoryIsTheToolsOwn)
{
    QTemporaryDir folder;
    Chooser chooser(provider, settings);
    chooser.ApplyDirectory(folder.path());
    EXPECT_EQ(chooser.GetHistorySettingKey(), "targetHistoryAIUpscaling");
    EXPECT_EQ(chooser.GetHistoryLengthSettingKey(), "targetHistoryLenghtDefaultAIUpscaling");
    // Checked while the chooser is still alive: applying a folder must write the history at once,
    // under the tool's own key and not under the plain "targetHistory".
    EXPECT_TRUE(settings->Contains("targetHistoryAIUpscaling"));
    EXPECT_FALSE(settings->Contains("targetHistory"));
}

} // namespace
