#pragma once

#include "ui/MediaExport/ExporterTask.h"

#include "base/FilePath/ioPath.h"

namespace Zelmar {
namespace MediaExporter {

// Told how exporting one file through one module goes. Modules may call it from threads of their
// own; listeners that touch widgets forward the call to the GUI thread.
class IExportModuleEventListener {
public:
    virtual ~IExportModuleEventListener() = default;
    virtual void OnExportStateChanged(const Zelmar::ioPath& file, int moduleId, ExporterTask::State state) = 0;
};

} // namespace MediaExporter
} // namespace Zelmar
