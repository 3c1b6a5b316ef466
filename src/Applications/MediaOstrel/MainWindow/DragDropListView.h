#pragma once

#include <QColor>
#include <QList>
#include <QListView>
#include <QPoint>

namespace Zelmar::Gui {
class IDragDropEventFilterObserver;
}

// The main window's list of input files. Files dragged in from outside go to the observers (the
// window adds them), not to the model; a row dragged inside the list moves through the model and
// is drawn as a picture of its row widget. The background colour comes from the theme's style
// sheet through the backgroundColor property.
class DragDropListView : public QListView {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ GetBackgroundColor WRITE SetBackgroundColor)
public:
    explicit DragDropListView(QWidget* parent = nullptr);
    ~DragDropListView() override;

    void AddObserver(Zelmar::Gui::IDragDropEventFilterObserver* observer);
    void RemoveObserver(Zelmar::Gui::IDragDropEventFilterObserver* observer);

    QColor GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    // The picture a dragged row shows: the row widget on the view's background, outlined in the
    // background's inverse colour.
    QPixmap MakeDragPixmap(QWidget* rowWidget) const;

signals:
    void currentRowChanged(int row);
    void ScrollBarVisibilityChanged(bool visible);
    void Scrolled();

public slots:
    // The list model moved a row here: it becomes the current and a selected row.
    void OnElementDropped(QModelIndex index);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void dataChanged(
        const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles = QVector<int>()) override;

private:
    // True when an observer accepts one of the dragged files; the event is then accepted.
    bool OfferToObservers(QDropEvent* event);

    QList<Zelmar::Gui::IDragDropEventFilterObserver*> m_observers;
    QColor m_backgroundColor;
    bool m_scrollBarVisible = false;
    QPoint m_pressPos;
};
