/*
 * Swaps Qt's accessible interface for one whose actions click the button. ExposeAsTab and
 * ExposeAsClickableCheckBox store a role in a dynamic property on the button and drop the
 * interface Qt may have cached. At the next accessibility query ClickableFactory finds the
 * property and builds a ClickableButton with that role.
 */
#include "Utils/AccessibleTabButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include <mutex>

namespace Zelmar::Util {

namespace {

// The role the button is read as; a button without it keeps Qt's own interface.
const char* const ClickRoleProperty = "accessibleClickRole";

class ClickableButton : public QAccessibleWidget {
public:
    ClickableButton(QAbstractButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role)
    {
    }

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the widget wins; otherwise the button's text is read without
        // its mnemonic mark, so "&Video" is read as "Video".
        QString text = QAccessibleWidget::text(kind);
        if (text.isEmpty() && kind == QAccessible::Name) {
            text = Button()->text();
            text.remove(QLatin1Char('&'));
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        // A page tab reports its choice as selected as well as checked; a check box reports
        // checked alone.
        state.selected = role() == QAccessible::PageTab && Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return Button()->isEnabled() ? QStringList { pressAction(), toggleAction() } : QStringList();
    }

    void doAction(const QString& action) override
    {
        // Later, as Qt's own press does: what the click opens (a dialog with its own loop) must not
        // hold the answer to the screen reader back.
        if (Button()->isEnabled() && (action == pressAction() || action == toggleAction())) {
            QTimer::singleShot(0, Button(), &QAbstractButton::click);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }
};

QAccessibleInterface* ClickableFactory(const QString& className, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Qt asks the factories again for each base class of the object. Answering just for the
    // object's own class name settles it on the first round, and null passes the button on to Qt's
    // own interface.
    if (!button || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    const QVariant role = button->property(ClickRoleProperty);
    return role.isValid() ? new ClickableButton(button, QAccessible::Role(role.toInt())) : nullptr;
}

void ExposeAsClickable(QAbstractButton* button, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&ClickableFactory); });
    // A repeated call with the same role ends here, so an interface already in use is not thrown
    // away. An unset property is an invalid QVariant and never equals a role.
    if (!button || button->property(ClickRoleProperty) == QVariant(int(role))) {
        return;
    }
    // Set before the query below, because that query can itself build an interface through the
    // factory.
    button->setProperty(ClickRoleProperty, int(role));
    // An interface made before this would stay Qt's own.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(button)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

} // namespace

void ExposeAsTab(QAbstractButton* button)
{
    ExposeAsClickable(button, QAccessible::PageTab);
}

void ExposeAsClickableCheckBox(QAbstractButton* button)
{
    ExposeAsClickable(button, QAccessible::CheckBox);
}

} // namespace Zelmar::Util
