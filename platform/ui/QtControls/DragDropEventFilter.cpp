/*
 * Filters drag enter, drag move and drop events and puts the file paths they carry to a list of
 * observers. While dragging, one acceptable path is enough to accept the whole drag; on the drop,
 * the paths are handed out one by one. Events handled this way stop here and do not reach the
 * watched widget.
 */
#include "ui/QtControls/DragDropEventFilter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace Zelmar::Gui {

DragDropEventFilter::DragDropEventFilter(QObject* parent)
    : QObject(parent)
{
}

DragDropEventFilter::~DragDropEventFilter() = default;

void DragDropEventFilter::InstallDragDropObserver(IDragDropEventFilterObserver* observer)
{
    // The list holds plain pointers and does not own them, so an observer must be removed before
    // it is destroyed.
    if (observer && !m_observers.contains(observer)) {
        m_observers.append(observer);
    }
}

void DragDropEventFilter::RemoveDragDropObserver(IDragDropEventFilterObserver* observer)
{
    m_observers.removeAll(observer);
}

std::vector<std::string> DragDropEventFilter::DroppedPaths(const QMimeData* mimeData)
{
    std::vector<std::string> paths;
    if (!mimeData || !mimeData->hasUrls()) {
        return paths;
    }
    const QList<QUrl> urls = mimeData->urls();
    paths.reserve(static_cast<size_t>(urls.size()));
    for (const QUrl& url : urls) {
        paths.push_back(url.toLocalFile().toUtf8().toStdString());
    }
    return paths;
}

bool DragDropEventFilter::IsAnyAcceptable(const std::vector<std::string>& paths) const
{
    for (const std::string& path : paths) {
        for (IDragDropEventFilterObserver* observer : m_observers) {
            // Empty paths are not skipped here as they are on a drop, so IsAcceptable must cope
            // with one.
            if (observer->IsAcceptable(path)) {
                return true;
            }
        }
    }
    return false;
}

bool DragDropEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_observers.isEmpty() || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)) {
        return QObject::eventFilter(watched, event);
    }
    // Holds for all three types, since Qt derives the enter and move events from QDropEvent.
    auto* dropEvent = static_cast<QDropEvent*>(event);
    const std::vector<std::string> paths = DroppedPaths(dropEvent->mimeData());
    if (paths.empty()) {
        return QObject::eventFilter(watched, event);
    }
    if (type != QEvent::Drop) {
        if (!IsAnyAcceptable(paths)) {
            dropEvent->ignore();
            return true;
        }
        dropEvent->acceptProposedAction();
        return true;
    }
    // The observer list may change while a drop is handed out (an observer that closes its
    // window); a copy keeps the loop on the list the drop started with.
    const QList<IDragDropEventFilterObserver*> observers = m_observers;
    bool taken = false;
    for (const std::string& path : paths) {
        if (path.empty()) {
            continue;
        }
        for (IDragDropEventFilterObserver* observer : observers) {
            // The first observer that takes the path ends its round; one that accepts it but
            // returns false from OnDropped leaves it to the next.
            if (observer->IsAcceptable(path) && observer->OnDropped(path)) {
                taken = true;
                break;
            }
        }
    }
    // One taken file is enough: if two of three paths find no taker, the drop still counts as
    // accepted.
    if (taken) {
        dropEvent->acceptProposedAction();
    } else {
        dropEvent->ignore();
    }
    return true;
}

} // namespace Zelmar::Gui
