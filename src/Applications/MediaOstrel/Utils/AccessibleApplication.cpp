/*
 * Gives the application object an accessibility interface whose children include the open pop-up
 * windows. ExposePopupWindows installs a factory that creates it and drops a plain interface Qt
 * may already hold. The child count, the index and the child itself all come from the same window
 * list.
 */
#include "Utils/AccessibleApplication.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <mutex>

namespace Zelmar::Util {

namespace {

// The list is built anew on each call, so an index holds only until a window opens or closes.
class ApplicationWithPopups : public QAccessibleApplication {
public:
    int childCount() const override { return Windows().size(); }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? Windows().indexOf(child->object()) : -1;
    }

    QAccessibleInterface* child(int index) const override
    {
        const QObjectList windows = Windows();
        return index >= 0 && index < windows.size() ? QAccessible::queryAccessibleInterface(windows.at(index))
                                                    : nullptr;
    }

private:
    // The top-level windows as Qt lists them, and the pop-ups that are open.
    static QObjectList Windows()
    {
        QObjectList list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Only pop-ups are tested for visibility; other hidden windows pass on to the test
            // below.
            if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible())) {
                continue;
            }
            if (QAccessibleInterface* root = window->accessibleRoot()) {
                // Windows can share a root object. Listed twice, it would have two indices, of
                // which indexOfChild could only return the first.
                if (root->object() && !list.contains(root->object())) {
                    list.append(root->object());
                }
            }
        }
        return list;
    }
};

QAccessibleInterface* ApplicationFactory(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name first and then with those of its base classes, so
    // this answers the first question. Null leaves all other objects to the remaining factories.
    if (object && object == QCoreApplication::instance()
        && className == QLatin1String(object->metaObject()->className())) {
        return new ApplicationWithPopups;
    }
    return nullptr;
}

} // namespace

void ExposePopupWindows()
{
    static std::once_flag installed;
    // Further calls, from whichever thread, do not install the factory a second time.
    std::call_once(installed, [] {
        QAccessible::installFactory(&ApplicationFactory);
        // The plain application interface may already be known (the accessibility bridge asks
        // for it as soon as it starts); the next question then gets this one.
        if (QCoreApplication::instance()) {
            // The query creates an interface if none is held yet, and the factory just installed
            // may supply it. The cast below keeps that one and discards only a different kind.
            if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(QCoreApplication::instance())) {
                if (!dynamic_cast<ApplicationWithPopups*>(known)) {
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
                }
            }
        }
    });
}

} // namespace Zelmar::Util
