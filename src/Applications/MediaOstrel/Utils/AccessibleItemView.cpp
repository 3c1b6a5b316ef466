#include "Utils/AccessibleItemView.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>

#include <mutex>

namespace Zelmar::Util {

namespace {

const char* const RowWidgetsProperty = "accessibleRowWidgets";

bool ShowsRowWidgets(const QObject* object)
{
    auto* view = qobject_cast<const QAbstractItemView*>(object);
    return view && view->property(RowWidgetsProperty).toBool();
}

QAbstractItemView* ViewOfRow(const QWidget* row)
{
    QWidget* viewport = row->parentWidget();
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport && ShowsRowWidgets(view) ? view : nullptr;
}

QList<QWidget*> RowWidgets(const QAbstractItemView* view)
{
    QList<QWidget*> rows;
    const QAbstractItemModel* model = view->model();
    if (!model) {
        return rows;
    }
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        QWidget* widget = view->indexWidget(model->index(row, 0, root));
        // A row the view keeps hidden (a header folded to no height) is not read.
        if (widget && !widget->isHidden()) {
            rows.append(widget);
        }
    }
    return rows;
}

QModelIndex IndexOfRow(const QAbstractItemView* view, QWidget* widget)
{
    const QModelIndex at = view->indexAt(widget->geometry().center());
    if (at.isValid() && view->indexWidget(at) == widget) {
        return at;
    }
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; model && row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (view->indexWidget(index) == widget) {
            return index;
        }
    }
    return QModelIndex();
}

// The view: a list whose children are its row widgets, top to bottom.
class RowWidgetList : public QAccessibleWidget {
public:
    explicit RowWidgetList(QAbstractItemView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }

    int childCount() const override { return RowWidgets(View()).size(); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> rows = RowWidgets(View());
        return index >= 0 && index < rows.size() ? QAccessible::queryAccessibleInterface(rows.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType()) {
            return -1;
        }
        return RowWidgets(View()).indexOf(static_cast<QWidget*>(child->object()));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QWidget* row : RowWidgets(View())) {
            if (row->isVisible() && QRect(row->mapToGlobal(QPoint(0, 0)), row->size()).contains(x, y)) {
                return QAccessible::queryAccessibleInterface(row);
            }
        }
        return nullptr;
    }
};

// One row widget: a list item of its view, read through its index's roles.
class RowWidget : public QAccessibleWidget {
public:
    RowWidget(QWidget* row, QAbstractItemView* view)
        : QAccessibleWidget(row, QAccessible::ListItem)
        , m_view(view)
    {
    }

    QModelIndex Index() const { return m_view ? IndexOfRow(m_view, widget()) : QModelIndex(); }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (!own.isEmpty() || (kind != QAccessible::Name && kind != QAccessible::Description)) {
            return own;
        }
        const QModelIndex index = Index();
        if (kind == QAccessible::Description) {
            return index.data(Qt::AccessibleDescriptionRole).toString();
        }
        const QString name = index.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index.data(Qt::DisplayRole).toString() : name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        const QModelIndex index = Index();
        if (m_view && index.isValid() && m_view->selectionModel()) {
            state.selected = m_view->selectionModel()->isSelected(index);
            state.active = m_view->currentIndex() == index;
        }
        return state;
    }

    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : QAccessibleWidget::parent();
    }

private:
    QPointer<QAbstractItemView> m_view;
};

QAccessibleInterface* RowWidgetsFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (ShowsRowWidgets(widget)) {
        return new RowWidgetList(static_cast<QAbstractItemView*>(widget));
    }
    if (QAbstractItemView* view = ViewOfRow(widget)) {
        return new RowWidget(widget, view);
    }
    return nullptr;
}

void ForgetInterface(QObject* object)
{
    // An interface made before the view was marked would stay the cells-only one.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(object)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

} // namespace

void ExposeRowWidgets(QAbstractItemView* view)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&RowWidgetsFactory); });
    if (!view || ShowsRowWidgets(view)) {
        return;
    }
    view->setProperty(RowWidgetsProperty, true);
    ForgetInterface(view);
    ForgetInterface(view->viewport());
}

} // namespace Zelmar::Util
