#pragma once

#include "base/FilePath/ioPath.h"

#include <map>
#include <string>

namespace Zelmar {
namespace MediaExporter {

// The export of one file through every module that takes it, with the state of each module.
class ExporterTask {
public:
    enum State : int { None = 0, Exporting = 1, Failed = 2, Done = 3 };

    ExporterTask() = default;
    ExporterTask(std::string text, ioPath file);

    const std::string& GetText() const { return m_text; }
    const ioPath& GetFile() const { return m_file; }

    void SetState(int moduleId, State state);
    // None for a module that has not reported.
    State GetState(int moduleId) const;
    // Exporting while any module still works; else Failed when any module failed; else Done when
    // every module that reported is done; None before the first report.
    State GetState() const;

private:
    std::string m_text;
    ioPath m_file;
    std::map<int, State> m_states;
};

} // namespace MediaExporter
} // namespace Zelmar
