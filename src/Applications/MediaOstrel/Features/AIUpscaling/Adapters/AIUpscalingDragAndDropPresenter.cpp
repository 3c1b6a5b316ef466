/*
 * Routes what the user does on the drop area to the observers: a dropped path goes straight on,
 * while a click first opens the dialog with the stored groups, functors and start folder. Both
 * routes end in the same OnFileChosen call, so observers cannot tell a drop from a pick. The
 * setters only store their values, and OnAreaClicked reads them at the time of the click.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingDragAndDropPresenter.h"

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropArea.h"
#include "Features/AIUpscaling/Utils/Utils.h"

#include <QStandardPaths>

#include <boost/filesystem.hpp>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

using Observer = IAIUpscalingDragAndDropPresenterObserver;

AIUpscalingDragAndDropPresenter::AIUpscalingDragAndDropPresenter(std::shared_ptr<IAIUpscalingDragAndDropArea> area)
    : m_area(std::move(area))
    , m_dialog(&Utils::ShowOpenFileDialog)
{
    if (m_area) {
        m_area->RegisterEventHandler(this);
    }
}

AIUpscalingDragAndDropPresenter::~AIUpscalingDragAndDropPresenter()
{
    // The area is shared and may outlive this presenter, so the raw pointer it was given has to be
    // taken back.
    if (m_area) {
        m_area->UnregisterEventHandler(this);
    }
}

void AIUpscalingDragAndDropPresenter::RegisterEventHandler(Observer* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingDragAndDropPresenter::UnregisterEventHandler(Observer* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingDragAndDropPresenter::SetFileGroups(const std::vector<std::string>& groups)
{
    if (&groups != &m_groups) {
        m_groups = groups;
    }
}

void AIUpscalingDragAndDropPresenter::SetTranslateFunctor(std::function<std::string(const std::string&)> translate)
{
    m_translate = std::move(translate);
}

void AIUpscalingDragAndDropPresenter::SetFormatExtensionListFunctor(
    std::function<std::vector<std::string>(const std::string&)> list)
{
    m_extensions = std::move(list);
}

void AIUpscalingDragAndDropPresenter::SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)> tip)
{
    m_tip = std::move(tip);
}

void AIUpscalingDragAndDropPresenter::SetAddFileFolder(const ioPath& folder)
{
    m_addFileFolder = folder;
}

void AIUpscalingDragAndDropPresenter::OnFileDropped(const ioPath& path)
{
    m_observers.Notify(&Observer::OnFileChosen, path);
}

void AIUpscalingDragAndDropPresenter::OnAreaClicked()
{
    // Until the groups and all the functors are set, a click does nothing; calling an empty
    // std::function would throw.
    if (m_groups.empty() || !m_translate || !m_extensions || !m_tip || !m_dialog) {
        return;
    }
    boost::system::error_code error;
    // A remembered folder that is gone, or cannot be checked, gives way to the user's movies
    // folder; the error_code overload reports file system errors without throwing.
    const QString start = (m_addFileFolder.empty() || !boost::filesystem::exists(m_addFileFolder.native(), error))
        ? QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)
        : QString::fromUtf8(m_addFileFolder.ToUtf8().c_str());
    const QString chosen = m_dialog(m_groups, start, m_extensions, m_tip, m_translate);
    if (!chosen.isEmpty()) {
        m_observers.Notify(&Observer::OnFileChosen, ioPath::FromUtf8(chosen.toUtf8().toStdString()));
    }
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
