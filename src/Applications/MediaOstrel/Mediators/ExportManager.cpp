/*
 * Offers converted files to the registered export modules and folds their reports back into the
 * list item's status. ExportItem files a task under the destination path, with the item's uid as
 * its text. A module's report passes through the GUI adapter to OnExportStateChanged, which finds
 * the task by path and the item by that uid. The task therefore has to be stored before a module
 * starts.
 */
#include "Mediators/ExportManager.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "ui/MediaExport/ITunesExportModule.h"

#include <string>

namespace Zelmar {

using MediaExporter::ExporterTask;

ExportManager::ExportManagerGUIAdapter::ExportManagerGUIAdapter(MediaExporter::IExportModuleEventListener* target)
    : m_target(target)
{
}

void ExportManager::ExportManagerGUIAdapter::OnExportStateChanged(
    const Zelmar::ioPath& file, int moduleId, ExporterTask::State state)
{
    // The lambda takes copies of the target pointer and the path, so it depends neither on the
    // adapter nor on the caller's path reference when it runs.
    MediaExporter::IExportModuleEventListener* target = m_target;
    m_forwarder.Forward([target, file, moduleId, state] { target->OnExportStateChanged(file, moduleId, state); });
}

ExportManager::ExportManager(IDataItemSourceChangeable* items, QObject* parent)
    : QObject(parent)
    , m_items(items)
    , m_adapter(std::make_unique<ExportManagerGUIAdapter>(this))
{
}

ExportManager::~ExportManager()
{
    // Modules first, so none reports into a half-destroyed manager; then the adapter, whose
    // waiting reports are dropped.
    m_modules.clear();
    m_adapter.reset();
}

void ExportManager::AddExportModules()
{
    AddExportModule(std::make_shared<MediaExporter::ITunesExportModule>());
}

void ExportManager::AddExportModule(const std::shared_ptr<MediaExporter::IExportModule>& module)
{
    if (!module) {
        return;
    }
    // emplace leaves an existing entry alone and returns false, so a module with a taken id is not
    // initialised either.
    if (m_modules.emplace(module->GetId(), module).second) {
        module->Initialize(m_adapter.get());
    }
}

QList<QWidget*> ExportManager::GetExportWidgets() const
{
    QList<QWidget*> widgets;
    // The map is ordered by module id, so the widgets come in ascending id order; modules without
    // a widget are skipped.
    for (const auto& entry : m_modules) {
        if (QWidget* widget = entry.second->GetWidget()) {
            widgets.append(widget);
        }
    }
    return widgets;
}

QList<QWidget*> ExportManager::GetAvailableExportWidgets() const
{
    QList<QWidget*> widgets;
    for (const auto& entry : m_modules) {
        if (!entry.second->IsAvailable()) {
            continue;
        }
        if (QWidget* widget = entry.second->GetWidget()) {
            widgets.append(widget);
        }
    }
    return widgets;
}

bool ExportManager::IsReadyToExport()
{
    bool result = true;
    for (const auto& entry : m_modules) {
        const auto& module = entry.second;
        // Clean runs for each module, even after an earlier one has made the result false.
        module->Clean();
        // Once one offer is declined, result stays false and later modules make no offer. With no
        // modules the answer is true.
        if (result && module->IsEnabled() && !module->IsAvailable()) {
            result = module->OfferInstall();
        }
    }
    return result;
}

void ExportManager::ExportItem(std::uint32_t uid)
{
    const std::shared_ptr<DataItem> item = m_items ? m_items->GetItem(uid) : nullptr;
    // An item whose status is exporting or export failed is turned away here too, as only the
    // converted status passes.
    if (!item || item->GetStatus() != DataItemStatusConverted) {
        return;
    }
    const ioPath path = item->GetDestinationPath();
    // Stored before the modules are called, since a report for an unknown path is dropped.
    // Exporting to the same path again replaces the old task and its states. Uid 7 becomes the
    // text "7", which OnExportStateChanged parses back.
    m_tasks[path] = ExporterTask(std::to_string(uid), path);
    for (const auto& entry : m_modules) {
        if (entry.second->IsEnabled()) {
            entry.second->ExportFile(path);
        }
    }
}

void ExportManager::SetPreset(boost::intrusive_ptr<const Conf::IPreset> preset)
{
    for (const auto& entry : m_modules) {
        // Disabled modules get the preset too, so one that is enabled later already has it.
        entry.second->PresetChanged(preset);
    }
}

void ExportManager::OnAllTranscodingFinished()
{
    for (const auto& entry : m_modules) {
        entry.second->Flush();
    }
}

void ExportManager::OnExportStateChanged(const Zelmar::ioPath& file, int moduleId, ExporterTask::State state)
{
    const auto found = m_tasks.find(file);
    if (found == m_tasks.end()) {
        return;
    }
    ExporterTask& task = found->second;
    task.SetState(moduleId, state);
    const ExporterTask::State overall = task.GetState();

    std::uint32_t uid = 0;
    // std::stoul throws on text that is no number or is out of range; such a report is ignored.
    try {
        uid = static_cast<std::uint32_t>(std::stoul(task.GetText()));
    } catch (const std::exception&) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items->GetItem(uid);
    if (!item) {
        return;
    }

    const auto module = m_modules.find(moduleId);
    // Exported is emitted for this one module's final state, while the item's status below follows
    // the task as a whole. Two modules that finish the same file give two signals.
    if (module != m_modules.end() && (state == ExporterTask::Failed || state == ExporterTask::Done)) {
        std::string name;
        std::map<std::string, std::string> parameters;
        module->second->GetModuleSettings(name, parameters);
        emit Exported(name, state == ExporterTask::Done, parameters);
    }

    switch (overall) {
    case ExporterTask::Exporting:
        item->SetStatus(DataItemStatusExporting);
        break;
    case ExporterTask::Failed:
        // A failure of another module is still a failure: status 0 would put the finished item
        // back to analysing, and the row would hide that its export went wrong.
        item->SetStatus(task.GetState(MediaExporter::ITunesExportModule::iTunesExporterId) == ExporterTask::Failed
                ? DataItemStatusExportAppMissing
                : DataItemStatusExportFailed);
        break;
    case ExporterTask::Done:
        item->SetStatus(DataItemStatusConverted);
        break;
    case ExporterTask::None:
        break;
    }
    m_items->NotifyItemChanged(uid);
}

} // namespace Zelmar
