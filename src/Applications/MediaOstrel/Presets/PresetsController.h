#pragma once

#include "Presets/PresetsFiller.h"
#include "media/MediaClient/IPresetStorageEvent.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QListWidgetItem;

namespace Zelmar {

class PresetsWidget;

namespace App {
class ISettingsManager;
}

// Keeps the preset browser filled from the catalogue and answers its requests: a group tile opens
// its presets, "Remove" takes a preset out of the history, a change of the user presets rebuilds
// the lists. Choosing and applying the preset is the conversion mediator's; it tells this
// controller when a conversion starts, so the preset goes to the front of the Popular tab.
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
        std::shared_ptr<App::ISettingsManager> settings, CatalogueFiles files = DefaultCatalogueFiles());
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

signals:
    // The current preset is gone from the catalogue; the owner chooses another.
    void CurrentPresetRemoved();
    // The user presets changed (a user preset was added or deleted).
    void UserPresetsChanged();

private:
    void OnGroupItemActivated(QListWidgetItem* item);
    void OnRemoveFromFeatured(const std::string& id);
    void OnCurrentPresetChanged(QListWidgetItem* item);
    void Refill(bool deleted);

    // The window may go before the conversion mediator that owns this controller.
    QPointer<PresetsWidget> m_widget;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_storage;
    CatalogueFiles m_files;
    PresetsFiller m_filler;
    std::array<PresetsFiller::GroupMap, 6> m_groups;
    // Set while the lists are rebuilt: a storage notification raised by that work must not
    // rebuild them again underneath.
    bool m_filling = false;
};

} // namespace Zelmar
