/*
 * Gives a marked item view an accessible list of its own in place of Qt's cells. ExposeItemRows
 * installs one factory for the process, marks the view with a dynamic property and drops the
 * interface Qt may already hold for it. The next lookup then builds an ItemRowList, which makes an
 * ItemRow the first time a row is asked for and later finds it again by persistent index. A row's
 * actions go to the view or its model, or to the combo box whose pop-up the view is.
 */
#include "Utils/AccessibleItemRows.h"

#include "Utils/AccessibleViewItem.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

#include <mutex>
#include <utility>
#include <vector>

namespace Zelmar::Util {

namespace {

const char* const ItemRowsProperty = "accessibleItemRows";

QModelIndex RowIndex(const QAbstractItemView* view, int row)
{
    const QAbstractItemModel* model = view->model();
    return model ? model->index(row, 0, view->rootIndex()) : QModelIndex();
}

// The combo box whose pop-up the view is, if it is one.
QComboBox* ComboOf(const QAbstractItemView* view)
{
    // A pop-up's view sits some levels below its combo box, so the climb goes up to the nearest
    // combo box and ends there. A view that merely lies inside a combo box, without being its
    // view(), gives null.
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget()) {
        if (auto* combo = qobject_cast<QComboBox*>(up)) {
            return combo->view() == view ? combo : nullptr;
        }
    }
    return nullptr;
}

class ItemRow : public AccessibleViewItem {
public:
    using AccessibleViewItem::AccessibleViewItem;

    bool Checkable() const { return isValid() && (m_index.flags() & Qt::ItemIsUserCheckable); }

    QAccessible::Role role() const override { return Checkable() ? QAccessible::CheckBox : QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = m_index.flags();
        state.disabled = !(flags & Qt::ItemIsEnabled) || !m_view->isEnabled();
        state.invisible = !m_view->isVisible();
        state.selectable = flags & Qt::ItemIsSelectable;
        state.focusable = state.selectable;
        if (QItemSelectionModel* selection = m_view->selectionModel()) {
            state.selected = selection->isSelected(m_index);
        }
        state.active = m_view->currentIndex() == m_index;
        if (Checkable()) {
            state.checkable = true;
            state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        if (state().disabled) {
            return QStringList();
        }
        QStringList names { pressAction() };
        if (Checkable()) {
            names << toggleAction();
        }
        return names;
    }

    void doAction(const QString& action) override
    {
        if (state().disabled) {
            return;
        }
        if (action == pressAction()) {
            if (QComboBox* combo = ComboOf(m_view)) {
                const int row = m_index.row();
                combo->setCurrentIndex(row);
                // setCurrentIndex reports no more than a changed index; Qt keeps the activated
                // signals for a user's choice, so they are sent by hand. Listeners hear them even
                // when the chosen row was already the current one.
                emit combo->activated(row);
                emit combo->textActivated(combo->itemText(row));
            } else {
                m_view->setCurrentIndex(m_index);
            }
        } else if (action == toggleAction() && Checkable()) {
            // Everything but Qt::Checked turns to checked, so a partially checked row becomes
            // checked on the first toggle and unchecked on the second.
            const bool checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m_view->model()->setData(m_index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
    }
};

// The view: a list of its rows. The rows' interfaces are kept while their rows are; those of a
// view that goes are left to Qt's cache, which may itself be going at that time.
class ItemRowList : public QAccessibleWidget {
public:
    explicit ItemRowList(QAbstractItemView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }

    int childCount() const override
    {
        const QAbstractItemModel* model = View()->model();
        return model ? model->rowCount(View()->rootIndex()) : 0;
    }

    QAccessibleInterface* child(int index) const override
    {
        const QModelIndex row = RowIndex(View(), index);
        if (!row.isValid()) {
            return nullptr;
        }
        // Clearing out removed rows on the way keeps m_rows from growing as the model changes.
        Forget();
        for (const auto& known : m_rows) {
            if (known.first == row) {
                return QAccessible::accessibleInterface(known.second);
            }
        }
        auto* made = new ItemRow(View(), row);
        // Qt's cache takes ownership of the interface, and this list keeps its id. The persistent
        // index follows the row: when a row is inserted above row 3, the entry reads 4 and the
        // same interface still answers for it.
        m_rows.emplace_back(QPersistentModelIndex(row), QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A row is found here once child() has handed it out; one not asked for yet gives -1.
        for (const auto& known : m_rows) {
            if (QAccessible::accessibleInterface(known.second) == child && known.first.isValid()) {
                return known.first.row();
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Screen readers pass screen coordinates, while indexAt expects those of the viewport.
        const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex row = View()->indexAt(at);
        return row.isValid() ? child(row.row()) : nullptr;
    }

private:
    // The interfaces of rows that are gone.
    void Forget() const
    {
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (it->first.isValid()) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it->second);
            it = m_rows.erase(it);
        }
    }

    mutable std::vector<std::pair<QPersistentModelIndex, QAccessible::Id>> m_rows;
};

QAccessibleInterface* ItemRowsFactory(const QString& className, QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    // Qt asks for the object's own class first, then for its base classes in turn. Answering for
    // the own class alone settles it at the first question, and null lets the lookup go on to
    // other factories.
    if (view && className == QLatin1String(object->metaObject()->className())
        && view->property(ItemRowsProperty).toBool()) {
        return new ItemRowList(view);
    }
    return nullptr;
}

} // namespace

void ExposeItemRows(QAbstractItemView* view)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&ItemRowsFactory); });
    if (!view || view->property(ItemRowsProperty).toBool()) {
        return;
    }
    // The mark has to come before the lookup below, which builds an interface when none exists
    // yet. Whatever it returns is dropped, and the next request builds the list of rows.
    view->setProperty(ItemRowsProperty, true);
    // An interface made before this would stay Qt's own cells.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(view)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

} // namespace Zelmar::Util
