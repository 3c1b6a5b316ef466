#include "Presets/PresetsController.h"

#include "DeviceDetector/DeviceDetectionDialog.h"
#include "DeviceDetector/DeviceDetector.h"
#include "Presets/CustomPresetDialog.h"
#include "Presets/PresetsWidget.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "app/UsbDevices/UsbDeviceWatcher.h"
#include "media/OstrelCore/Settings.h"
#include "ui/QtUtil/TurnBudget.h"

#include <QElapsedTimer>
#include <QListWidget>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

namespace Zelmar {

namespace {

// Rows of the search pop-up built in one turn of the event loop: well under a frame. The turn
// may well be one that a large addition of files makes long already.
constexpr qint64 SearchFillSliceMs = 4;

} // namespace

PresetsController::CatalogueFiles PresetsController::DefaultCatalogueFiles()
{
    return { Settings::StandardPresetsPath(), Settings::UserPresetsPath() };
}

PresetsController::PresetsController(PresetsWidget* widget, boost::intrusive_ptr<ClientAPI::PresetStorage> storage,
    std::shared_ptr<App::ISettingsManager> settings, CatalogueFiles files, std::unique_ptr<DeviceDetector> detector)
    : m_widget(widget)
    , m_storage(storage)
    , m_files(std::move(files))
    , m_filler(storage, settings)
    , m_settings(settings)
    , m_detector(detector ? std::move(detector) : std::make_unique<DeviceDetector>(settings))
{
    m_widget->Initialize(m_storage);
    m_storage->GetEventPublisher().AddObserver(this);
    connect(m_widget, &PresetsWidget::GroupItemActivated, this, &PresetsController::OnGroupItemActivated);
    connect(m_widget, &PresetsWidget::RemoveFromFeaturedClicked, this, &PresetsController::OnRemoveFromFeatured);
    connect(m_widget, &PresetsWidget::CurrentPresetChanged, this, &PresetsController::OnCurrentPresetChanged);
    connect(m_widget, &PresetsWidget::NeedToRefillPresets, this, &PresetsController::FillAllPresets);
    connect(m_widget, &PresetsWidget::NewPresetClicked, this, &PresetsController::OpenCustomPresetDialog);
    connect(m_widget, &PresetsWidget::DevicesTabClicked, this, &PresetsController::OnDevicesTabClicked);
    connect(m_widget, &PresetsWidget::DeviceDetectButtonClicked, this, &PresetsController::DetectDevicePreset);
    connect(m_widget, &PresetsWidget::SearchListNeeded, this, &PresetsController::CompleteSearchList);
    m_searchFill.setInterval(0);
    connect(&m_searchFill, &QTimer::timeout, this, &PresetsController::FillSearchListSlice);

    // Without the database or USB access automatic detection is off for this run only: the
    // user's setting stays as it is for a run where both are there.
    m_autoDetectPossible = m_detector->LoadDeviceDatabase();
    m_deviceDialog = new DeviceDetectionDialog(m_storage, m_widget);
    connect(m_deviceDialog, &DeviceDetectionDialog::DontShowDeviceAgain, this,
        [this](const Device& device) { m_detector->DisableDevice(device); });
    if (m_autoDetectPossible) {
        m_deviceWatcher = std::make_unique<Usb::UsbDeviceWatcher>(m_detector->GetBackend());
        m_deviceWatcher->Start();
    }
}

PresetsController::~PresetsController()
{
    m_storage->GetEventPublisher().RemoveObserver(this);
    const QString current = m_widget ? m_widget->GetCurrentPresetId() : QString();
    if (!current.isEmpty()) {
        m_filler.History().SetLastUsedPresetId(current.toStdString());
    }
}

const PresetsFiller::GroupMap& PresetsController::GetGroups(int tab) const
{
    static const PresetsFiller::GroupMap none;
    return tab >= 0 && tab < static_cast<int>(m_groups.size()) ? m_groups[tab] : none;
}

void PresetsController::FillAllPresets()
{
    if (m_filling || !m_widget) {
        return;
    }
    m_filling = true;
    try {
        m_filler.FillRecentPresets(m_widget->GetListWidget(PresetsWidget::PopularTab), {});
        const auto all = [](const std::string&) { return true; };
        m_filler.FillTabList(m_widget->GetListWidget(PresetsWidget::DevicesTab), m_groups[PresetsWidget::DevicesTab],
            PresetsWidget::DevicesTab, all);
        m_filler.FillTabList(m_widget->GetListWidget(PresetsWidget::VideoTab), m_groups[PresetsWidget::VideoTab],
            PresetsWidget::VideoTab, &PresetsFiller::IsVideoGroup);
        m_filler.FillTabList(m_widget->GetListWidget(PresetsWidget::AudioTab), m_groups[PresetsWidget::AudioTab],
            PresetsWidget::AudioTab, &PresetsFiller::IsAudioGroup);
        m_filler.FillTabList(m_widget->GetListWidget(PresetsWidget::ImagesTab), m_groups[PresetsWidget::ImagesTab],
            PresetsWidget::ImagesTab, all);
        m_filler.FillTabList(m_widget->GetListWidget(PresetsWidget::UsersTab), m_groups[PresetsWidget::UsersTab],
            PresetsWidget::UsersTab, all);
        StartSearchListFill();
    } catch (const std::exception& e) {
        // A broken preset ends this fill; what was filled so far stays usable.
        LOG(ERROR) << "Cannot fill the preset lists: " << boost::diagnostic_information(e);
    }
    m_filling = false;
    m_widget->UpdateUserPresetsTab();
    m_widget->UpdateAccelerationMarks();
    m_widget->SelectCurrentPreset();
}

void PresetsController::StartSearchListFill()
{
    // Stale rows would offer presets that are gone: the list is empty until it is rebuilt.
    m_widget->GetSearchList()->clear();
    m_searchPresets = m_storage->GetPresets();
    m_searchFilled = 0;
    m_searchFill.start();
}

bool PresetsController::AppendSearchRows(std::size_t count)
{
    try {
        m_searchFilled = m_filler.AppendGroupRows(m_widget->GetSearchList(), m_searchPresets, m_searchFilled, count);
    } catch (const std::exception& e) {
        // A broken preset ends this fill; the rows built so far stay searchable.
        LOG(ERROR) << "Cannot fill the preset search list: " << boost::diagnostic_information(e);
        m_searchFilled = m_searchPresets.size();
    }
    if (m_searchFilled < m_searchPresets.size()) {
        return false;
    }
    m_searchFill.stop();
    m_searchPresets.clear();
    m_searchFilled = 0;
    m_widget->UpdateAccelerationMarks();
    return true;
}

void PresetsController::FillSearchListSlice()
{
    if (!m_widget) {
        m_searchFill.stop();
        return;
    }
    // The clock is read after every row: a row costs a millisecond or two on a loaded machine.
    // The turn's other slices count against it too.
    QElapsedTimer clock;
    Util::TurnBudget::StartSlice(clock);
    while (!AppendSearchRows(1) && !Util::TurnBudget::Spent(clock, SearchFillSliceMs)) { }
}

void PresetsController::CompleteSearchList()
{
    if (m_widget && m_searchFill.isActive()) {
        AppendSearchRows(m_searchPresets.size());
    }
}

void PresetsController::AddToHistory(const Conf::IPresetPtr& preset)
{
    if (!preset || !m_widget) {
        return;
    }
    m_filler.History().AddPreset(preset->GetId());
    m_filler.FillRecentPresets(m_widget->GetListWidget(PresetsWidget::PopularTab), {});
    m_widget->UpdateAccelerationMarks();
    m_widget->SelectCurrentPreset();
}

void PresetsController::OnConfigurePresetClicked()
{
    if (m_widget && m_storage->GetPreset(m_widget->GetCurrentPresetId().toStdString())) {
        OpenCustomPresetDialog();
    }
}

void PresetsController::OpenCustomPresetDialog()
{
    if (!m_widget) {
        return;
    }
    CustomPresetDialog dialog(
        m_storage, m_storage->GetPreset(m_widget->GetCurrentPresetId().toStdString()), m_widget->window());
    if (dialog.exec() != QDialog::Accepted || !m_widget) {
        return;
    }
    // The storage's notification has filled the Users tab; the new preset becomes the current one.
    if (const Conf::IPresetPtr created = m_storage->GetPreset(dialog.GetCreatedPreset()->GetId())) {
        m_widget->SetCurrentPreset(created, PresetsWidget::UsersTab);
        m_widget->SelectCurrentPreset();
    }
}

void PresetsController::DetectDevicePreset(bool detectAnyway)
{
    if (detectAnyway) {
        emit NeedToTrackDeviceDetectClicked();
    }
    const bool autoDetect = m_autoDetectPossible
        && (!m_settings || m_settings->GetBool(Settings::deviceAutoDetect, Settings::deviceAutoDetectDefault));
    // A change of devices while the dialog is open (its own event loop runs) waits for the next.
    if ((!autoDetect && !detectAnyway) || m_detecting || !m_widget || !m_deviceDialog) {
        return;
    }
    const std::vector<Device> devices = m_detector->DetectDevices(detectAnyway);
    if (devices.empty()) {
        LOG(INFO) << "Device detector hasn't found any devices";
        if (detectAnyway) {
            emit NeedToTrackDeviceDetected(false);
        }
        return;
    }
    emit NeedToTrackDeviceDetected(true);
    m_detecting = true;
    const int result = m_deviceDialog->ShowDialog(devices, !detectAnyway);
    m_detecting = false;
    if (result != QDialog::Accepted || !m_widget) {
        return;
    }
    if (const Conf::IPresetPtr preset = m_storage->GetPreset(m_deviceDialog->GetSelectedDevice().presetId)) {
        // The device's preset stands outside the tabs; the Devices tab is where the user looks.
        m_widget->SetCurrentTab(PresetsWidget::DevicesTab);
        m_widget->SetCurrentPreset(preset, PresetsWidget::NoTab);
        m_widget->SelectCurrentPreset();
    }
}

void PresetsController::OnGroupItemActivated(QListWidgetItem* item)
{
    const int tab = m_widget->GetCurrentTab();
    const auto& groups = GetGroups(tab);
    const auto found = groups.find(item->data(PresetsWidget::GroupTagRole).toString().toStdString());
    if (found == groups.end()) {
        return;
    }
    QListWidget* list = m_widget->GetListWidget(tab);
    m_widget->ShowGroupPresets(found->second, list->visualItemRect(item));
}

void PresetsController::OnRemoveFromFeatured(const std::string& id)
{
    if (!m_widget) {
        return;
    }
    m_filler.History().RemovePreset(id);
    m_filler.FillRecentPresets(m_widget->GetListWidget(PresetsWidget::PopularTab), {});
    m_widget->UpdateAccelerationMarks();
    m_widget->SelectCurrentPreset();
}

void PresetsController::OnCurrentPresetChanged(QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    // A device's preset stands outside the groups: no group is marked for it.
    if (item->data(PresetsWidget::ListKindRole).toInt() == PresetsWidget::NoTab) {
        m_widget->MarkCurrentGroup(std::string(), PresetsWidget::NoTab);
        return;
    }
    // The group that holds the current preset stays marked on its tab.
    const std::string id = item->data(PresetsWidget::PresetIdRole).toString().toStdString();
    for (int tab = PresetsWidget::DevicesTab; tab <= PresetsWidget::ImagesTab; ++tab) {
        for (const auto& [tag, ids] : m_groups[tab]) {
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
                m_widget->MarkCurrentGroup(tag, tab);
                return;
            }
        }
    }
}

void PresetsController::OnPresetAdded(const Conf::IPresetPtr&)
{
    Refill(false);
}

void PresetsController::OnPresetDeleted(const Conf::IPresetPtr&)
{
    Refill(true);
}

void PresetsController::Refill(bool deleted)
{
    if (m_filling) {
        return;
    }
    m_filling = true;
    try {
        // The user file is written at once, so a user preset survives a crash; the reload gives
        // every list the catalogue as it is now stored.
        m_storage->SavePresets(ioPath(), m_files.user);
        m_storage->LoadPresets(m_files.standard, m_files.user);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Cannot store the user presets: " << boost::diagnostic_information(e);
    }
    m_filling = false;
    if (!m_widget) {
        return;
    }
    FillAllPresets();
    if (deleted && !m_storage->GetPreset(m_widget->GetCurrentPresetId().toStdString())) {
        emit CurrentPresetRemoved();
    }
    emit UserPresetsChanged();
    m_widget->SetCurrentTab(PresetsWidget::UsersTab);
}

} // namespace Zelmar
