/*
 * Names the steps of two tutorials as string constants and ties the item tutorial's steps to
 * widget names. ItemStepWidgets gives those steps their order, and ItemStepsLeftOutWhenReduced
 * picks some of them out by the same constants. The main-window steps are names alone, with no
 * widget table here.
 */
#pragma once

#include <QString>

#include <set>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Ostrel {
namespace TutorialSteps {

// Item tutorial: its area and its steps, each with the row widget it is attached to, in order.
inline const QString ItemArea = QStringLiteral("Item");
inline const QString Selection = QStringLiteral("Selection");
inline const QString Preview = QStringLiteral("Preview");
inline const QString InfoBefore = QStringLiteral("InfoBefore");
inline const QString OutputName = QStringLiteral("OutputName");
inline const QString SizeAndQuality = QStringLiteral("SizeAndQuality");
inline const QString EditFile = QStringLiteral("EditFile");

// A vector keeps the steps in the order written; a map would sort them by name. It copies the
// constants above, so it must stay below them: they are initialised in order of definition. In
// reduced mode Preview, InfoBefore and EditFile remain of the six.
inline const std::vector<std::pair<QString, QString>> ItemStepWidgets = {
    { Selection, QStringLiteral("selectItemCheckBox") },
    { Preview, QStringLiteral("videoPreview") },
    { InfoBefore, QStringLiteral("beforeConversionInfoFrame") },
    { OutputName, QStringLiteral("outputFileNameEditButton") },
    { SizeAndQuality, QStringLiteral("outputQualityWidget") },
    { EditFile, QStringLiteral("editItemButton") },
};

// Steps the item tutorial leaves out in its reduced mode.
inline const std::set<QString> ItemStepsLeftOutWhenReduced = { OutputName, Selection, SizeAndQuality };

// Main-window tutorial.
inline const QString AdvancedSettings = QStringLiteral("AdvancedSettings");
inline const QString CurrentPreset = QStringLiteral("CurrentPreset");
inline const QString JoinFiles = QStringLiteral("JoinFiles");
inline const QString OutputDestination = QStringLiteral("OutputDestination");
inline const QString StartConverting = QStringLiteral("StartConverting");
inline const QString BottomPanel = QStringLiteral("BottomPanel");
inline const QString DetectDevice = QStringLiteral("DetectDevice");
inline const QString Presets = QStringLiteral("Presets");
inline const QString PresetsSearch = QStringLiteral("PresetsSearch");
inline const QString PresetsTabs = QStringLiteral("PresetsTabs");
inline const QString PresetsPanel = QStringLiteral("PresetsPanel");
inline const QString TogglePresetsPanel = QStringLiteral("TogglePresetsPanel");

} // namespace TutorialSteps
} // namespace Ostrel
} // namespace Zelmar
