#include "MainWindow/DragDropListView.h"

#include "ui/QtControls/IDragDropEventFilterObserver.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <memory>
#include <string>

namespace {

std::string LocalPath(const QUrl& url)
{
    return url.toLocalFile().toUtf8().toStdString();
}

} // namespace

DragDropListView::DragDropListView(QWidget* parent)
    : QListView(parent)
{
}

DragDropListView::~DragDropListView() = default;

void DragDropListView::AddObserver(Zelmar::Gui::IDragDropEventFilterObserver* observer)
{
    if (observer && !m_observers.contains(observer)) {
        m_observers.append(observer);
    }
}

void DragDropListView::RemoveObserver(Zelmar::Gui::IDragDropEventFilterObserver* observer)
{
    m_observers.removeAll(observer);
}

void DragDropListView::OnElementDropped(QModelIndex index)
{
    if (QItemSelectionModel* selection = selectionModel()) {
        selection->select(index, QItemSelectionModel::Select);
    }
    setCurrentIndex(index);
}

void DragDropListView::dataChanged(
    const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    // The list's rows are file rows, all as tall as the delegate's template row whatever they hold
    // (a join header is folded by its kind, which comes and goes with rows inserted and removed):
    // a change of data leaves the layout as it is. QListView would measure and lay out every row
    // again after each change, a thousand rows for every percent of every file converting. The
    // changed rows are still refreshed and drawn again.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

bool DragDropListView::OfferToObservers(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    for (auto url = urls.crbegin(); url != urls.crend(); ++url) {
        const std::string path = LocalPath(*url);
        for (Zelmar::Gui::IDragDropEventFilterObserver* observer : m_observers) {
            if (observer->IsAcceptable(path)) {
                event->acceptProposedAction();
                return true;
            }
        }
    }
    return false;
}

void DragDropListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && OfferToObservers(event)) {
        return;
    }
    QAbstractItemView::dragEnterEvent(event);
}

void DragDropListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() && OfferToObservers(event)) {
        return;
    }
    QListView::dragMoveEvent(event);
}

void DragDropListView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        QListView::dropEvent(event);
        return;
    }
    // An observer may change the list of observers while it takes a file.
    const QList<Zelmar::Gui::IDragDropEventFilterObserver*> observers = m_observers;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (auto url = urls.crbegin(); url != urls.crend(); ++url) {
        const std::string path = LocalPath(*url);
        for (Zelmar::Gui::IDragDropEventFilterObserver* observer : observers) {
            observer->OnDropped(path);
        }
    }
    event->acceptProposedAction();
}

QPixmap DragDropListView::MakeDragPixmap(QWidget* rowWidget) const
{
    QPixmap pixmap(rowWidget->size());
    pixmap.fill(m_backgroundColor);
    rowWidget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter painter(&pixmap);
    const QColor outline(255 - m_backgroundColor.red(), 255 - m_backgroundColor.green(), 255 - m_backgroundColor.blue(),
        m_backgroundColor.alpha() / 2);
    // Two pixels wide along every edge, drawn as bands so no pen geometry moves them inward.
    const int width = pixmap.width();
    const int height = pixmap.height();
    constexpr int band = 2;
    painter.fillRect(QRect(0, 0, width, band), outline);
    painter.fillRect(QRect(0, height - band, width, band), outline);
    painter.fillRect(QRect(0, band, band, height - 2 * band), outline);
    painter.fillRect(QRect(width - band, band, band, height - 2 * band), outline);
    return pixmap;
}

void DragDropListView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model()) {
        return;
    }
    std::unique_ptr<QMimeData> mimeData(model()->mimeData({ current }));
    if (!mimeData) {
        return;
    }
    auto* drag = new QDrag(this);
    if (QWidget* rowWidget = indexWidget(current)) {
        drag->setPixmap(MakeDragPixmap(rowWidget));
        drag->setHotSpot(m_pressPos - rowWidget->geometry().topLeft());
    }
    drag->setMimeData(mimeData.release());
    drag->exec(supportedActions, Qt::MoveAction);
}

void DragDropListView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(m_backgroundColor, Qt::SolidPattern));
        painter.drawRect(viewport()->rect());
    }
    const bool visible = verticalScrollBar()->isVisible();
    if (visible != m_scrollBarVisible) {
        m_scrollBarVisible = visible;
        emit ScrollBarVisibilityChanged(visible);
    }
    QListView::paintEvent(event);
}

void DragDropListView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->pos();
    QAbstractItemView::mousePressEvent(event);
}

void DragDropListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Space plays the selected item and the arrows seek in the player: the window handles them.
    if ((key == Qt::Key_Space && event->modifiers() == Qt::NoModifier) || key == Qt::Key_Left || key == Qt::Key_Right) {
        event->ignore();
        return;
    }
    const QPersistentModelIndex before = currentIndex();
    QAbstractItemView::keyPressEvent(event);
    // The view does not scroll on its own (a click on a row half in view must not make the list
    // jump), but the row the keyboard moved to is one the user wants to see.
    if (currentIndex().isValid() && currentIndex() != before) {
        scrollTo(currentIndex());
    }
}

void DragDropListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    emit Scrolled();
}

void DragDropListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    emit currentRowChanged(current.row());
    QListView::currentChanged(current, previous);
}

void DragDropListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (!currentIndex().isValid() && !selected.isEmpty()) {
        const QModelIndexList indexes = selected.indexes();
        if (!indexes.isEmpty() && selectionModel()) {
            selectionModel()->setCurrentIndex(indexes.first(), QItemSelectionModel::Current);
        }
    }
    QListView::selectionChanged(selected, deselected);
}
