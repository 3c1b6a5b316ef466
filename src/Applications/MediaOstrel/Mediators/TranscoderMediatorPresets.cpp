#include "Mediators/TranscoderMediator.h"

#include "Constants/ProgramConstants.h"
#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "FileList/FileListRows.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListModel.h"
#include "Mediators/StatisticsRelays.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/DefaultPresetInitializer.h"
#include "Presets/PresetsController.h"
#include "Presets/PresetsWidget.h"
#include "Statistics/StatisticsHandler.h"
#include "Utils/TranscoderFeaturesAdapter.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "app/UsbDevices/UsbDeviceWatcher.h"
#include "base/AppPaths/AppLocations.h"
#include "base/Exception/Exception.h"
#include "base/FilePath/FileHelpers.h"
#include "base/FilePath/RegularFile.h"
#include "base/Version/Version.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {
// The user's last choice of preset.
const std::string CurrentPresetKey = "currentPresetId";
// The installer's file name, which may name an output format.
const std::string InstallerNameKey = "InstallerName";
} // namespace

boost::intrusive_ptr<ClientAPI::PresetStorage> TranscoderMediator::GetPresetStorage() const
{
    return m_presetStorage;
}

void TranscoderMediator::LoadPresets()
{
    m_presetStorage = ClientAPI::PresetStorage::Create();
    try {
        m_presetStorage->LoadPresets(Settings::StandardPresetsPath(), Settings::UserPresetsPath());
    } catch (const Core::IOException& e) {
        // Without the catalogue nothing can be converted: the user is told what is missing, and
        // the start ends here.
        LOG(ERROR) << "Cannot load the presets: " << boost::diagnostic_information(e);
        m_mainWindow.ShowErrorMessage(QString(),
            tr("The program can't start because %1 is missing from your computer. Try reinstalling the program "
               "to fix the problem.")
                .arg(QString::fromStdString(Settings::standardPresetsFilenameDefault)));
        throw;
    }
    if (m_presetStorage->GetDamagedUserFile().empty()) {
        return;
    }
    // The damaged file goes aside now (the storage keeps a copy) and a readable empty one takes
    // its place, so the user hears of it once, not at every start.
    try {
        m_presetStorage->SavePresets(ioPath(), Settings::UserPresetsPath());
    } catch (const std::exception& e) {
        LOG(ERROR) << "Cannot put the damaged user presets aside: " << boost::diagnostic_information(e);
        return;
    }
    // After the window is up, not in the middle of building it.
    QTimer::singleShot(0, this, [this] {
        m_mainWindow.ShowErrorMessage(QString(),
            tr("Your own presets could not be read, so only the standard presets are offered. A copy of the "
               "damaged file was kept beside it."));
    });
}

QStringList TranscoderMediator::PopularPresetIds()
{
    // The popular presets, in the catalogue's order for them.
    QStringList ids;
    QByteArray order;
    if (Core::ReadRegularFile(
            QString::fromStdString(Settings::PresetsOrderFilePath().ToUtf8()), 16 * 1024 * 1024, order)
            .status
        == Core::RegularFileRead::Status::Read) {
        for (const QJsonValue& value : QJsonDocument::fromJson(order).object().value("presets").toArray()) {
            ids.append(value.toString());
        }
    }
    return ids;
}

void TranscoderMediator::FillPresetsPanel()
{
    PresetsWidget* panel = m_mainWindow.GetPresetsPanel();
    if (!panel || !m_presetStorage) {
        return;
    }
    if (!m_presetsController) {
        m_presetsController = std::make_shared<PresetsController>(panel, m_presetStorage, m_settings);
        PresetsController* controller = m_presetsController.get();
        connect(
            &m_mainWindow, &IMainWindowSignals::NeedToDetectDevice, controller, &PresetsController::DetectDevicePreset);
        connect(&m_mainWindow, &IMainWindowSignals::ConfigurePresetClicked, controller,
            &PresetsController::OnConfigurePresetClicked);
        if (Usb::UsbDeviceWatcher* watcher = controller->GetDeviceWatcher()) {
            connect(
                watcher, &Usb::UsbDeviceWatcher::DevicesChanged, &m_mainWindow, &IMainWindowSignals::OnDevicesChanged);
        }
        connect(controller, &PresetsController::OnDevicesTabClicked, this,
            [this](int tab) { m_statistics->OnPresetsTabClicked(tab); });
        connect(controller, &PresetsController::NeedToTrackDeviceDetectClicked, this,
            [this] { m_statistics->OnDeviceDetectClicked(); });
        connect(controller, &PresetsController::NeedToTrackDeviceDetected, this,
            [this](bool found) { m_statistics->OnDeviceDetected(found); });
        connect(m_presetsController.get(), &PresetsController::CurrentPresetRemoved, this, [this] {
            // The user deleted the preset the list converts to: the list gets the preset a
            // start would choose.
            m_currentPreset = nullptr;
            SelectInitialPreset();
            if (m_currentPreset) {
                m_model.UpdateGeneralPreset(m_currentPreset);
                OnPresetApplied();
                emit PresetChanged();
            }
        });
    }
    m_presetsController->FillAllPresets();
}

void TranscoderMediator::CreateFeaturesManager()
{
    if (m_featuresManager || !m_presetStorage) {
        return;
    }
    // The badges of the preset lists and the rows follow what the core finds this machine can
    // accelerate or copy; a preset made later (the "+" of the browser) is learnt from the storage.
    m_featuresManager = TranscoderFeaturesManager::Create(m_model, m_presetStorage);
    m_presetStorage->GetEventPublisher().AddObserver(m_featuresManager.get());
    m_model.RegisterEventHandler(m_featuresManager.get());
    PresetsWidget* panel = m_mainWindow.GetPresetsPanel();
    if (AccelerationCapabilitiesHandler* handler = panel ? panel->GetAccelerationCapabilitiesHandler() : nullptr) {
        m_accelerationHandler = handler;
        m_featuresManager->AddHandler(handler);
        // A window that goes first takes its handler along: the core must stop calling it.
        connect(handler, &QObject::destroyed, this,
            [manager = m_featuresManager, handler] { manager->RemoveHandler(handler); });
    }
    m_featuresAdapter = std::make_unique<TranscoderFeaturesAdapter>(this);
    m_featuresManager->AddHandler(m_featuresAdapter.get());
    m_featuresManager->UpdateCapabilities();
}

void TranscoderMediator::OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures>)
{
    // The presets panel's own handler shows the badges.
}

void TranscoderMediator::OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available)
{
    if (m_model.GetItem(uid)) {
        m_model.SetTranscodingFeaturesCapabilitiesForItem(uid, features, available);
    }
}

void TranscoderMediator::UpdateCapabilities()
{
    if (m_featuresManager) {
        m_featuresManager->UpdateCapabilities();
    }
}

void TranscoderMediator::OnSettingsChanged()
{
    if (m_featuresManager) {
        m_featuresManager->RereadSettings();
    }
    m_model.SetLosslessConversionEnabled(Setting(Settings::losslessConversion, Settings::losslessConversionDefault));
}

void TranscoderMediator::OnPresetApplied()
{
    UpdateOutputSizeVisibility();
    ScrollToFailedJoinedItem();
    if (m_currentPreset) {
        m_exportManager->SetPreset(m_currentPreset);
    }
}

void TranscoderMediator::UpdateOutputSizeVisibility()
{
    ItemListHeader* header = m_mainWindow.GetItemListHeader();
    if (!header || !m_currentPreset) {
        return;
    }
    // A picture's size is not reckoned from rates, and the header would tell a guess.
    const std::string container = m_currentPreset->GetContainer();
    const bool shown = !OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages)
        && container != Conf::IFormatFile::FORMAT_GIF;
    header->SetOutputSizeVisible(shown);
}

void TranscoderMediator::RefreshOutputNames()
{
    // A running batch names its outputs itself; the rows catch up after it.
    if (m_converting || (m_model.GetStatus() & TranscoderModel::STATUS_CONVERTING)) {
        return;
    }
    QStringList wanted;
    for (const ioPath& folder : m_model.RefreshTakenDestinations()) {
        QString path = QString::fromStdString(folder.ToUtf8());
        // An output folder not made yet is watched for through the nearest folder that is there:
        // a file that arrives with the folder must move the rows on as one arriving later does.
        while (!path.isEmpty() && !QFileInfo(path).isDir()) {
            const QString parent = QFileInfo(path).path();
            path = parent == path ? QString() : parent;
        }
        if (!path.isEmpty() && !wanted.contains(path)) {
            wanted.append(path);
        }
    }
    const QStringList watched = m_outputFolders->directories();
    for (const QString& path : watched) {
        if (!wanted.contains(path)) {
            m_outputFolders->removePath(path);
        }
    }
    for (const QString& path : wanted) {
        if (!watched.contains(path)) {
            m_outputFolders->addPath(path);
        }
    }
}

void TranscoderMediator::OnCurrentRowChanged(int row)
{
    const std::uint32_t uid = row >= 0 ? m_listModel->GetUidByRow(row) : 0;
    if (row >= 0) {
        Ostrel::Items::Details::ItemCollectionViewProxy::GetInstance().SetSelectedItem(uid);
    }
    m_mainWindow.SetCurrentItemUid(uid);
    emit CurrentItemChanged(uid);
}

void TranscoderMediator::SelectInitialPreset()
{
    Conf::IPresetPtr preset;
    const std::string last = m_settings ? m_settings->GetString(CurrentPresetKey, std::string()) : std::string();
    if (!last.empty()) {
        preset = m_presetStorage->GetPreset(last);
    }
    // A preset chosen for the user rather than by them starts the history of the Popular tab.
    const bool byDefault = !preset;
    if (!preset) {
        std::string fallback;
        if (App::Application* application = App::Application::Instance()) {
            if (auto customization = application->GetCustomizationManager()) {
                fallback = customization->GetValue(Ostrel::SettingsKeys::DefaultPresetId);
            }
        }
        const std::string installer
            = m_settings ? m_settings->GetString(InstallerNameKey, std::string()) : std::string();
        const Ostrel::DefaultPresetInitializer initializer(
            installer, fallback, Core::AppLocations::GetLocations().GetApplicationFolder());
        preset = m_presetStorage->GetPreset(initializer.GetDefaultPresetId());
    }
    // Then the first popular preset this FFmpeg can write, then any.
    for (const QString& id : PopularPresetIds()) {
        if (preset) {
            break;
        }
        preset = m_presetStorage->GetPreset(id.toStdString());
    }
    if (!preset) {
        const std::vector<Conf::IPresetPtr> all = m_presetStorage->GetPresets();
        if (!all.empty()) {
            preset = all.front();
        }
    }
    if (preset) {
        SetCurrentPreset(preset);
        if (byDefault && m_presetsController) {
            m_presetsController->AddToHistory(preset);
        }
    }
}

void TranscoderMediator::SetCurrentPreset(const Conf::IPresetPtr& preset)
{
    m_currentPreset = preset;
    if (!preset) {
        return;
    }
    if (PresetsWidget* panel = m_mainWindow.GetPresetsPanel()) {
        // The announcement reaches the bottom panel; this mediator already holds the preset.
        panel->SetCurrentPreset(preset, panel->GetCurrentTab());
        panel->SelectCurrentPreset();
    }
}

void TranscoderMediator::OnPresetChosen(const QString& id)
{
    const Conf::IPresetPtr preset = m_presetStorage->GetPreset(id.toStdString());
    if (!preset || preset == m_currentPreset) {
        return;
    }
    m_currentPreset = preset;
    if (m_settings) {
        m_settings->SetString(CurrentPresetKey, preset->GetId());
    }
    // Every listed item converts to the chosen preset.
    m_model.UpdateGeneralPreset(preset);
    OnPresetApplied();
    emit PresetChanged();
}

void TranscoderMediator::UpdateListHeader()
{
    if (m_fileListRows) {
        m_fileListRows->RefreshHeader();
    }
}

} // namespace Zelmar
