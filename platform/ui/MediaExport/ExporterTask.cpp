/*
 * Folds the export states that modules report for one file into a single state. SetState keeps the
 * latest report of each module id, and the GetState without arguments works its answer out from
 * those reports on each call.
 */
#include "ui/MediaExport/ExporterTask.h"

#include <utility>

namespace Zelmar {
namespace MediaExporter {

ExporterTask::ExporterTask(std::string text, ioPath file)
    : m_text(std::move(text))
    , m_file(std::move(file))
{
}

void ExporterTask::SetState(int moduleId, State state)
{
    m_states[moduleId] = state;
}

ExporterTask::State ExporterTask::GetState(int moduleId) const
{
    // A lookup with find leaves the map unchanged for an unknown id.
    const auto found = m_states.find(moduleId);
    return found == m_states.end() ? None : found->second;
}

ExporterTask::State ExporterTask::GetState() const
{
    bool failed = false;
    bool done = false;
    for (const auto& entry : m_states) {
        switch (entry.second) {
        case Exporting:
            // Exporting outranks a failure already seen: Failed from module 1 and Exporting from
            // module 2 give Exporting.
            return Exporting;
        case Failed:
            failed = true;
            break;
        case Done:
            done = true;
            break;
        case None:
            break;
        }
    }
    if (failed) {
        return Failed;
    }
    return done ? Done : None;
}

} // namespace MediaExporter
} // namespace Zelmar
