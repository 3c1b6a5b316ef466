#pragma once

#include "FileList/MediaFileListRoles.h"
#include "ui/MediaExport/ExporterTask.h"
#include "ui/MediaExport/IExportModule.h"
#include "ui/MediaExport/IExportModuleEventListener.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QList>
#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QWidget;

namespace Zelmar {

class IDataItemSourceChangeable;

// Hands every converted file to the enabled export modules and follows each module's progress,
// showing it in the item's status. Everything runs on the GUI thread; module reports arrive
// through the GUI adapter.
class ExportManager : public QObject, public virtual MediaExporter::IExportModuleEventListener {
    Q_OBJECT
public:
    ExportManager(IDataItemSourceChangeable* items, QObject* parent = nullptr);
    ~ExportManager() override;

    void AddExportModules();
    // Takes a module under its id; a second module with a taken id is dropped.
    void AddExportModule(const std::shared_ptr<MediaExporter::IExportModule>& module);
    QList<QWidget*> GetExportWidgets() const;
    // The widgets of the modules that can export on this system; the share menu offers these.
    QList<QWidget*> GetAvailableExportWidgets() const;
    bool IsReadyToExport();
    void ExportItem(std::uint32_t uid);
    void SetPreset(boost::intrusive_ptr<const Conf::IPreset> preset);
    void OnAllTranscodingFinished();

    void OnExportStateChanged(
        const Zelmar::ioPath& file, int moduleId, MediaExporter::ExporterTask::State state) override;

signals:
    void Exported(std::string moduleName, bool success, std::map<std::string, std::string> moduleParameters);

private:
    class ExportManagerGUIAdapter : public virtual MediaExporter::IExportModuleEventListener {
    public:
        explicit ExportManagerGUIAdapter(MediaExporter::IExportModuleEventListener* target);
        void OnExportStateChanged(
            const Zelmar::ioPath& file, int moduleId, MediaExporter::ExporterTask::State state) override;

    private:
        MediaExporter::IExportModuleEventListener* m_target;
        Util::FunctorExecutionForwarder m_forwarder;
    };

    std::map<int, std::shared_ptr<MediaExporter::IExportModule>> m_modules;
    IDataItemSourceChangeable* m_items;
    std::map<ioPath, MediaExporter::ExporterTask> m_tasks;
    std::unique_ptr<ExportManagerGUIAdapter> m_adapter;
};

} // namespace Zelmar

// The module parameters of Exported, for queued connections and signal spies.
using ExportModuleParameters = std::map<std::string, std::string>;
Q_DECLARE_METATYPE(ExportModuleParameters)
