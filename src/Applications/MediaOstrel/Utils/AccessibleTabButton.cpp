#include "Utils/AccessibleTabButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

#include <mutex>

namespace Zelmar::Util {

namespace {

const char* const TabProperty = "accessibleTab";

class TabButton : public QAccessibleWidget {
public:
    explicit TabButton(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::PageTab)
    {
    }

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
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
        state.selected = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return Button()->isEnabled() ? QStringList { pressAction(), toggleAction() } : QStringList();
    }

    void doAction(const QString& action) override
    {
        if (Button()->isEnabled() && (action == pressAction() || action == toggleAction())) {
            Button()->click();
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }
};

QAccessibleInterface* TabFactory(const QString& className, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && className == QLatin1String(object->metaObject()->className())
        && button->property(TabProperty).toBool()) {
        return new TabButton(button);
    }
    return nullptr;
}

} // namespace

void ExposeAsTab(QAbstractButton* button)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&TabFactory); });
    if (!button || button->property(TabProperty).toBool()) {
        return;
    }
    button->setProperty(TabProperty, true);
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(button)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

} // namespace Zelmar::Util
