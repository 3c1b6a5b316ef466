#pragma once

#include "ui/QtControls/IDragDropEventFilterObserver.h"

#include <QList>
#include <QObject>

#include <string>
#include <vector>

class QMimeData;

namespace Zelmar::Gui {

// Turns drag-and-drop events of the widgets it is installed on into observer calls, so a widget
// that shows no list (a drop field, a window) can take files from a file manager. Drags that carry
// no file URLs, and every drag while no observer is installed, pass untouched to the widget.
class DragDropEventFilter : public QObject {
    Q_OBJECT
public:
    explicit DragDropEventFilter(QObject* parent = nullptr);
    ~DragDropEventFilter() override;

    // Adds an observer (once); observers are asked in the order they were installed.
    void InstallDragDropObserver(IDragDropEventFilterObserver* observer);
    void RemoveDragDropObserver(IDragDropEventFilterObserver* observer);

    // The local paths (UTF-8) of the URLs a drag carries, in the order of the drag; a URL that
    // names no local file gives an empty path. Empty when the drag carries no URLs.
    static std::vector<std::string> DroppedPaths(const QMimeData* mimeData);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsAnyAcceptable(const std::vector<std::string>& paths) const;

    QList<IDragDropEventFilterObserver*> m_observers;
};

} // namespace Zelmar::Gui
