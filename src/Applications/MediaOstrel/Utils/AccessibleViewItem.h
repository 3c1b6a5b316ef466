#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

namespace Zelmar::Util {

// One item of a view that the view draws itself (no widget of its own), as screen readers see
// it: a leaf under the view's interface, named and described by the item's roles (its display
// text and tool tip unless it has accessible ones), placed where the view shows it. What it is
// and does (role, state, actions) is the subclass's.
class AccessibleViewItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleViewItem(QAbstractItemView* view, const QPersistentModelIndex& index)
        : m_view(view)
        , m_index(index)
    {
    }

    const QPersistentModelIndex& Index() const { return m_index; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) {
            return QString();
        }
        if (kind == QAccessible::Name) {
            const QString name = m_index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
        }
        if (kind == QAccessible::Description) {
            const QString description = m_index.data(Qt::AccessibleDescriptionRole).toString();
            return description.isEmpty() ? m_index.data(Qt::ToolTipRole).toString() : description;
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid()) {
            return QRect();
        }
        const QRect shown = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }

protected:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};

} // namespace Zelmar::Util
