#pragma once

#include "DeviceDetector/DeviceDetectionDialog.h"
#include "DeviceDetector/DeviceDetector.h"
#include "Presets/PresetsFiller.h"
#include "media/MediaClient/IPresetStorageEvent.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class QListWidgetItem;

namespace Zelmar {

namespace Usb {
class UsbDeviceWatcher;
}

class PresetsWidget;

namespace App {
class ISettingsManager;
}

// Keeps the preset browser filled from the catalogue and answers its requests: a group tile opens
// its presets, "Remove" takes a preset out of the history, a change of the user presets rebuilds
// the lists. Choosing and applying the preset is the conversion mediator's; it tells this
// controller when a conversion starts, so the preset goes to the front of the Popular tab. It also
// runs the device detection: when a known phone or player is plugged in (or the user presses the
// detect button) it offers the preset made for the device.
class PresetsController : public QObject, public ClientAPI::IPresetStorageEvent {
    Q_OBJECT
public:
    // The catalogue files the storage is saved to and reloaded from when the user presets change.
    struct CatalogueFiles {
        ioPath standard;
        ioPath user;
    };
    static CatalogueFiles DefaultCatalogueFiles();

    PresetsController(PresetsWidget* widget, boost::intrusive_ptr<ClientAPI::PresetStorage> storage,
        std::shared_ptr<App::ISettingsManager> settings, CatalogueFiles files = DefaultCatalogueFiles(),
        std::unique_ptr<DeviceDetector> detector = nullptr);
    ~PresetsController() override;

    // Rebuilds every list of the browser; the current preset stays selected.
    void FillAllPresets();
    // The preset a conversion starts with goes to the front of the history.
    void AddToHistory(const Conf::IPresetPtr& preset);
    const PresetsFiller::GroupMap& GetGroups(int tab) const;
    // The dialog that makes a user preset from the current one.
    void OpenCustomPresetDialog();
    PresetsHistoryManager& History() { return m_filler.History(); }

    void OnPresetAdded(const Conf::IPresetPtr& preset) override;
    void OnPresetDeleted(const Conf::IPresetPtr& preset) override;

    // Tells when USB devices came or went (debounced); null without USB access.
    Usb::UsbDeviceWatcher* GetDeviceWatcher() const { return m_deviceWatcher.get(); }
    DeviceDetectionDialog* GetDeviceDialog() const { return m_deviceDialog; }

public slots:
    // "Customize": the dialog that makes a user preset, started from the current preset; nothing
    // without one.
    void OnConfigurePresetClicked();
    // Looks for known connected devices and offers the preset of the one found: detectAnyway is
    // true when the user asked (the detect button), false for a change of the connected devices.
    void DetectDevicePreset(bool detectAnyway);

signals:
    // For the usage statistics: a tab button was clicked; the user asked for device detection;
    // a detection ran and found a known device or not.
    void OnDevicesTabClicked(int tab);
    void NeedToTrackDeviceDetectClicked();
    void NeedToTrackDeviceDetected(bool found);
    // The current preset is gone from the catalogue; the owner chooses another.
    void CurrentPresetRemoved();
    // The user presets changed (a user preset was added or deleted).
    void UserPresetsChanged();

private:
    void OnGroupItemActivated(QListWidgetItem* item);
    void OnRemoveFromFeatured(const std::string& id);
    void OnCurrentPresetChanged(QListWidgetItem* item);
    void Refill(bool deleted);
    // The search pop-up holds a row widget per preset, the dearest part of the browser, and
    // nothing shows it before a search: its rows are built once the event loop runs, a slice per
    // turn so the window stays responsive, or all at once when a search comes first.
    void StartSearchListFill();
    void FillSearchListSlice();
    void CompleteSearchList();
    bool AppendSearchRows(std::size_t count);

    // The window may go before the conversion mediator that owns this controller.
    QPointer<PresetsWidget> m_widget;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_storage;
    CatalogueFiles m_files;
    PresetsFiller m_filler;
    std::array<PresetsFiller::GroupMap, 6> m_groups;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::unique_ptr<DeviceDetector> m_detector;
    // Automatic detection needs the device database and USB access; without them only the
    // detect button runs (and finds nothing).
    bool m_autoDetectPossible = false;
    std::unique_ptr<Usb::UsbDeviceWatcher> m_deviceWatcher;
    QPointer<DeviceDetectionDialog> m_deviceDialog;
    bool m_detecting = false;
    // Set while the lists are rebuilt: a storage notification raised by that work must not
    // rebuild them again underneath.
    bool m_filling = false;
    // What the search pop-up is being filled with, and how far it got.
    std::vector<Conf::IPresetPtr> m_searchPresets;
    std::size_t m_searchFilled = 0;
    QTimer m_searchFill;
};

} // namespace Zelmar
