/*
 * Guards tables of constants against slips that compile and run without complaint. The tests are
 * independent and share no state. The palette test collects colours and asks each for validity,
 * while the step and folder tests put names into sets, so that a repeated name shows up as a
 * failed insertion or a smaller count.
 */
#include "Constants/ProgramConstants.h"
#include "Constants/DelegatePalettes.h"
#include "Constants/TutorialSteps.h"

#include <gtest/gtest.h>

#include <QDir>

#include <set>

namespace {

using namespace Zelmar::Ostrel;

// A mistyped colour text gives an invalid QColor, which paints as black without complaint.
TEST(DelegatePalettes, EveryColourTextIsValid)
{
    const std::vector<QColor> colours = {
        PresetItemPalette::Text,
        PresetItemPalette::Fill,
        PresetItemPalette::Frame,
        PresetItemPalette::HoveredText,
        PresetItemPalette::HoveredFill,
        PresetItemPalette::HoveredFrame,
        PresetItemPalette::SelectedText,
        PresetItemPalette::SelectedFill,
        PresetItemPalette::SelectedFrame,
        PresetItemPalette::DisabledText,
        PresetGroupPalette::Background,
        PresetGroupPalette::HighlightedBackground,
        AppliedToolPalette::Text,
        AppliedToolPalette::Background,
        AppliedToolPalette::HoveredText,
        AppliedToolPalette::HoveredBackground,
        AppliedToolPalette::SelectedText,
    };
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_TRUE(colours[i].isValid()) << i;
    }
    // Validity says nothing about opacity, so the see-through fill of an idle item is checked on
    // its own.
    EXPECT_EQ(PresetItemPalette::Fill.alpha(), 0);
}

TEST(TutorialSteps, ReducedModeLeavesOutItemStepsOnly)
{
    std::set<QString> itemSteps;
    std::set<QString> widgets;
    for (const auto& step : TutorialSteps::ItemStepWidgets) {
        // The second member of the insertion result is false for a duplicate, so two entries
        // sharing a step or a widget fail here by name.
        EXPECT_TRUE(itemSteps.insert(step.first).second) << step.first.toStdString();
        EXPECT_TRUE(widgets.insert(step.second).second) << step.second.toStdString();
    }
    EXPECT_EQ(itemSteps.size(), 6u);
    for (const auto& step : TutorialSteps::ItemStepsLeftOutWhenReduced) {
        // A set counts 0 or 1, so 0 means a reduced-mode entry that names no item step.
        EXPECT_EQ(itemSteps.count(step), 1u) << step.toStdString();
    }
}

// The watch folder joins each subfolder name to the watched folder with one separator, so a
// name must stay a single path component.
TEST(WatchFolderNames, SubfoldersAndLogAreDistinctSingleComponents)
{
    const std::set<QString> names = { WatchFolder::ConvertedFolderName, WatchFolder::FailedFolderName,
        WatchFolder::OriginalFilesFolderName, WatchFolder::LogFileName };
    // Equal names collapse in the set: two folders sharing a name would leave 3.
    EXPECT_EQ(names.size(), 4u);
    for (const auto& name : names) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
        EXPECT_FALSE(name.contains(QDir::separator())) << name.toStdString();
        // This name has no separator and would pass the checks above, yet it leads out of the
        // watched folder.
        EXPECT_NE(name, QStringLiteral(".."));
    }
}

} // namespace
