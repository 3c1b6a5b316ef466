/*
 * Defines two nested types that SettingsDialog declares in its own header: a bundle of raw widget
 * pointers and a record of codec policy flags. A source that only holds them by pointer can do
 * with the forward declaration, while code that reads or fills their fields needs this definition.
 * Neither type has behaviour of its own; the dialog's sources fill them and keep them consistent.
 * A small logging helper sits beside them so that the sources can write the same message.
 */
#pragma once

// Shared by the settings dialog's source files only: its widgets and what they log.

#include "Dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <glog/logging.h>

#include <map>

namespace Zelmar {

namespace SettingsDialogInternal {

// Inline because several sources may include this header: a plain function defined here would be a
// duplicate symbol at link time.
inline void LogDriverUpdateNeeded()
{
    // The first piece ends in a space because the two are streamed with nothing between them; glog
    // writes them as one entry when the statement ends.
    LOG(INFO) << "It is necessary to update the driver for the NVIDIA graphics card "
              << "IFormatCodecVideo: NVENC";
}

} // namespace SettingsDialogInternal

// The widgets of the dialog, by the names the style sheets and tests use.
struct SettingsDialog::Form {
    // Each pointer starts null and must be assigned before use. Destroying a Form deletes no
    // widget: lifetime has to come from elsewhere, in Qt usually from the parent widget.
    QTabWidget* tabWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QFrame* generalFrame = nullptr;
    QFrame* convertFrame = nullptr;
    QFrame* accelerationFrame = nullptr;
    QLabel* languageLabel = nullptr;
    QComboBox* languageComboBox = nullptr;
    QCheckBox* autoUpdateCheckBox = nullptr;
    QLabel* autoUpdateLabel = nullptr;
    QCheckBox* autoDownloadUpdateCheckBox = nullptr;
    QLabel* autoDownloadUpdateLabel = nullptr;
    QLabel* autoDownloadUpdateComment = nullptr;
    QCheckBox* statisticsCheckBox = nullptr;
    QLabel* statisticsLabel = nullptr;
    QLabel* statisticsLearnMore = nullptr;
    QCheckBox* detectVolumeCheckBox = nullptr;
    QLabel* detectVolumeLabel = nullptr;
    QPushButton* lowVolumeInfo = nullptr;
    QCheckBox* autoDetectCheckBox = nullptr;
    QLabel* autoDetectLabel = nullptr;
    QCheckBox* softwareOpenglCheckBox = nullptr;
    QLabel* softwareOpenglLabel = nullptr;
    QCheckBox* extendedLogsEnabledCheckBox = nullptr;
    QLabel* extendedLogsEnabledLabel = nullptr;
    QFrame* showTutorialFrame = nullptr;
    QCheckBox* showTutorialCheckbox = nullptr;
    QLabel* showTutorialLabel = nullptr;

    QLabel* convertLabel = nullptr;
    QCheckBox* multicoreCheckBox = nullptr;
    QLabel* multicoreLabel = nullptr;
    QLabel* label_2 = nullptr;
    QRadioButton* fileOverwriteRadioButton = nullptr;
    QRadioButton* fileAutoRenameRadioButton = nullptr;
    QFrame* lineFirst = nullptr;
    QLabel* label_3 = nullptr;
    QCheckBox* openFolderCheckBox = nullptr;
    QLabel* openFolderLabel = nullptr;
    QCheckBox* playSoundCheckBox = nullptr;
    QLabel* playSoundLabel = nullptr;
    QFrame* lineSecond = nullptr;
    QFrame* deinterlaceFrame = nullptr;
    QCheckBox* automaticDeinterlaceCheckbox = nullptr;
    QLabel* automaticDeinterlaceLabel = nullptr;
    QFrame* deinterlaceOptionsFrame = nullptr;
    // Radio buttons under one parent exclude each other by default, so this pair and the file
    // overwrite/rename pair need separate parents or button groups to stay independent choices.
    QRadioButton* standardDeinterlace = nullptr;
    QRadioButton* doubleFpsDeinterlace = nullptr;

    QCheckBox* losslessConversionCheckBox = nullptr;
    QLabel* losslessConversionLabel = nullptr;
    QLabel* losslessConversionPicture = nullptr;
    QLabel* losslessConversionLinkLabel = nullptr;
    QFrame* accelerationWidget = nullptr;
    QCheckBox* intelHWConversionCheckBox = nullptr;
    QLabel* intelHWConversionLabel = nullptr;
    QLabel* intelHWConversionPicture = nullptr;
    QCheckBox* intelSWConversionCheckBox = nullptr;
    QLabel* intelSWConversionLabel = nullptr;
    QLabel* intelSWConversionPicture = nullptr;
    QLabel* intelMediaConversionLinkLabel = nullptr;
    QCheckBox* amdConversionCheckBox = nullptr;
    QLabel* amdConversionLabel = nullptr;
    QLabel* amdConversionPicture = nullptr;
    QLabel* amdConversionLinkLabel = nullptr;
    QCheckBox* nvidiaConversionCheckBox = nullptr;
    QLabel* nvidiaConversionLabel = nullptr;
    QLabel* nvidiaConversionPicture = nullptr;
    QLabel* nvidiaConversionLinkLabel = nullptr;
};

// What the policies held before this showing of the dialog touched them.
struct SettingsDialog::PolicySnapshot {
    // A key that is absent differs from one stored as false. Look keys up with find, since
    // operator[] would insert false and blur the two.
    std::map<Proc::IPolicyEx::ImplementationKey, bool> encoder;
    // Kept apart from the encoder map because both use the same key type: in a merged map, equal
    // keys would overwrite each other.
    std::map<Proc::IPolicyEx::ImplementationKey, bool> decoder;
};

} // namespace Zelmar
