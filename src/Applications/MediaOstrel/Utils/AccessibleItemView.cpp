/*
 * Replaces Qt's accessible interfaces for item views that are marked in one of two ways: views
 * covered with row widgets, and views whose items act on a click. Each mark is a dynamic property
 * on the view, and one shared factory reads the marks to choose the interface to build.
 * RowWidgetList works its children out anew from the model at each call and relies on the
 * interfaces Qt caches for the widgets, while ClickableItemList makes and keeps a ClickableItem
 * per item. A press on either kind of child ends in Click, which selects the item and emits the
 * view's clicked signal.
 */
#include "Utils/AccessibleItemView.h"

#include "Utils/AccessibleViewItem.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>

#include <mutex>

namespace Zelmar::Util {

namespace {

const char* const RowWidgetsProperty = "accessibleRowWidgets";
const char* const ClickableItemsProperty = "accessibleClickableItems";

bool ShowsRowWidgets(const QObject* object)
{
    auto* view = qobject_cast<const QAbstractItemView*>(object);
    return view && view->property(RowWidgetsProperty).toBool();
}

bool HasClickableItems(const QObject* object)
{
    auto* view = qobject_cast<const QAbstractItemView*>(object);
    return view && view->property(ClickableItemsProperty).toBool();
}

// What a mouse click on the item does: the view makes it current (and, as a click, selected) and
// reports the click, on which its owner acts.
void Click(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid() || !(index.flags() & Qt::ItemIsEnabled) || !view->isEnabled()) {
        return;
    }
    // The item becomes current before the signal goes out, so a slot that reads the view's current
    // index or selection already finds this item there. ClearAndSelect leaves it as the one
    // selected item.
    if (view->selectionModel()) {
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    emit view->clicked(index);
}

// The items of the view's top level that it shows, in their order.
QList<QPersistentModelIndex> ShownItems(const QAbstractItemView* view)
{
    QList<QPersistentModelIndex> items;
    const QAbstractItemModel* model = view->model();
    if (!model) {
        return items;
    }
    const auto* list = qobject_cast<const QListView*>(view);
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        // Hidden rows can be recognised in a QListView; other views give all their rows. Positions
        // in the result are therefore not model rows: with five rows and row 1 hidden, the list
        // holds rows 0, 2, 3 and 4, and position 1 stands for row 2.
        if (!list || !list->isRowHidden(row)) {
            items.append(QPersistentModelIndex(model->index(row, 0, root)));
        }
    }
    return items;
}

QAbstractItemView* ViewOfRow(const QWidget* row)
{
    // A row widget is a direct child of the viewport, and the viewport a direct child of the view.
    // Buttons and labels deeper inside a row fail this test and keep their ordinary interfaces.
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
    // Rows without a widget leave no gap in the result. If row 1 is hidden and row 2 has no
    // widget, rows 0 to 3 give two entries, and entry 1 is the widget of row 3.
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
    // The widget's geometry is relative to the viewport, as indexAt expects, so its centre
    // normally finds the index without a search. The hit counts only if that index really holds
    // this widget.
    const QModelIndex at = view->indexAt(widget->geometry().center());
    if (at.isValid() && view->indexWidget(at) == widget) {
        return at;
    }
    // When the centre misses, for instance because the row is scrolled out of sight, the rows are
    // searched one by one. A widget that belongs to none of them gives an invalid index, whose
    // data reads as empty text.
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
        // The list was built just now, so a position a screen reader remembers from before a row
        // went away may lie past its end; that gives null.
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
            // isVisible also takes the parents into account, unlike the isHidden test in
            // RowWidgets, so no row is hit while the view itself is not shown.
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
        // A name or description set on the widget itself wins. The index's roles fill in when it
        // is empty, and for a name the display text comes last.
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
        // The widget's own state is the base, to which the view's knowledge of the row is added.
        // Selected and active are separate: a row can be current without being selected.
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
        // The widget's real parent is the viewport. Naming the view instead keeps this in step
        // with RowWidgetList, which lists the row as its direct child.
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : QAccessibleWidget::parent();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (HasClickableItems(m_view)) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && HasClickableItems(m_view)) {
            // The index is looked up at the moment of the press, so it is right even if rows were
            // added or moved since the interface was made. If the row is gone, Click gets an
            // invalid index and does nothing.
            Click(m_view, Index());
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QPointer<QAbstractItemView> m_view;
};

class ClickableItemList;

// One item of a view with clickable items, drawn by the view itself (no widget of its own).
class ClickableItem : public AccessibleViewItem {
public:
    using AccessibleViewItem::AccessibleViewItem;

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        if (m_view->selectionModel()) {
            state.selected = m_view->selectionModel()->isSelected(m_index);
        }
        // Keyboard focus belongs to the view, as the item has no widget; the current item counts
        // as focused while the view has it.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        state.disabled = !(m_index.flags() & Qt::ItemIsEnabled) || !m_view->isEnabled();
        // A tile scrolled out of the strip is there, but not on screen.
        const QRect shown = m_view->visualRect(m_index);
        // visualRect is in viewport coordinates. In a viewport 300 pixels wide, a tile spanning x
        // 320 to 420 does not meet the viewport's rectangle, so it is offscreen but not invisible.
        state.offscreen = !m_view->isVisible() || !m_view->viewport()->rect().intersects(shown);
        state.invisible = !m_view->isVisible();
        return state;
    }

    // The action is listed for disabled items too; Click refuses them.
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && isValid()) {
            Click(m_view, m_index);
        }
    }
};

// A view with clickable items: a list of them. It keeps one interface per item for as long as
// the item is there, so a screen reader's id of an item stays the same.
class ClickableItemList : public QAccessibleWidget {
public:
    explicit ClickableItemList(QAbstractItemView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    ~ClickableItemList() override
    {
        for (ClickableItem* item : std::as_const(m_items)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
        }
    }

    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }

    int childCount() const override { return ShownItems(View()).size(); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QPersistentModelIndex> items = ShownItems(View());
        // The position counts shown items, not model rows, and must match what indexOfChild
        // returns.
        return index >= 0 && index < items.size() ? Item(items.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The child is compared by address with the items already made, so an interface from
        // elsewhere gives -1. An item whose row has since been hidden also gives -1, as ShownItems
        // leaves it out.
        for (ClickableItem* item : std::as_const(m_items)) {
            if (item == child) {
                return ShownItems(View()).indexOf(item->Index());
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAbstractItemView* view = View();
        const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? Item(QPersistentModelIndex(at)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        // Without this the focus would seem to rest on the list as a whole, and moving the current
        // item would not lead a screen reader to it.
        const QModelIndex current = View()->currentIndex();
        return View()->hasFocus() && current.isValid() ? Item(QPersistentModelIndex(current)) : nullptr;
    }

private:
    QAccessibleInterface* Item(const QPersistentModelIndex& index) const
    {
        // Items that left the model go with their interfaces.
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (!(*it)->Index().isValid()) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(*it));
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
        for (ClickableItem* item : std::as_const(m_items)) {
            if (item->Index() == index) {
                return item;
            }
        }
        // Registering hands the interface to Qt's cache, which owns it from then on. That is why
        // items are removed through deleteAccessibleInterface and not with delete.
        auto* item = new ClickableItem(View(), index);
        QAccessible::registerAccessibleInterface(item);
        m_items.append(item);
        return item;
    }

    // Plain pointers to interfaces owned by Qt's cache. Whatever deletes one must take it out of
    // this list as well, as Item does. It is mutable because items are made on demand in const
    // lookups.
    mutable QList<ClickableItem*> m_items;
};

QAccessibleInterface* RowWidgetsFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // Row widgets are tested first, so a view with both marks gets a RowWidgetList and its clicks
    // arrive through RowWidget. The property tests include a cast to QAbstractItemView, which is
    // what makes the static_cast valid.
    if (ShowsRowWidgets(widget)) {
        return new RowWidgetList(static_cast<QAbstractItemView*>(widget));
    }
    if (HasClickableItems(widget)) {
        return new ClickableItemList(static_cast<QAbstractItemView*>(widget));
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

void InstallFactory()
{
    // Both public functions come through here, so the one factory is installed once whichever of
    // them runs first.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&RowWidgetsFactory); });
}

} // namespace

void ExposeClickableItems(QAbstractItemView* view)
{
    InstallFactory();
    if (!view || HasClickableItems(view)) {
        return;
    }
    view->setProperty(ClickableItemsProperty, true);
    // A view of row widgets keeps its own interfaces, which now offer the action.
    if (!ShowsRowWidgets(view)) {
        ForgetInterface(view);
        ForgetInterface(view->viewport());
    }
}

void ExposeRowWidgets(QAbstractItemView* view)
{
    InstallFactory();
    if (!view || ShowsRowWidgets(view)) {
        return;
    }
    // On a view already marked clickable, dropping the interface after this line lets the factory
    // replace the list of items with the list of row widgets. The two marks can thus be set in
    // either order.
    view->setProperty(RowWidgetsProperty, true);
    ForgetInterface(view);
    ForgetInterface(view->viewport());
}

} // namespace Zelmar::Util
