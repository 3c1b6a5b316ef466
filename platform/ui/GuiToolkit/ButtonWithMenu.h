#pragma once

#include <QList>
#include <QToolButton>

class QAction;
class QActionGroup;
class QMenu;

namespace Zelmar {
namespace GUI {

// A button with a drop-down menu of checkable entries, at most one checked. Entries are found by
// their text. The button owns every entry it made, also one taken out of the menu, which stays
// alive so that it can be put back.
class ButtonWithMenu : public QToolButton {
    Q_OBJECT
public:
    explicit ButtonWithMenu(QWidget* parent = nullptr);
    ~ButtonWithMenu() override;

    // Appends a checkable entry.
    QAction* AddAction(const QString& text);
    // The first entry in the menu with that text, or null.
    QAction* FindAction(const QString& text) const;
    // Puts action into the menu before `before` (at the end when before is null or not in the menu).
    void InsertAction(QAction* before, QAction* action);
    // Takes the entry out of the menu without deleting it.
    void RemoveAction(QAction* action);
    // The entry shown in bold as the default choice.
    void SetDefaultAction(QAction* action);
    QAction* GetDefaultAction() const { return m_defaultAction; }
    // Checks (or unchecks) the entry with that text; false when there is none.
    bool SetCheckedAction(const QString& text, bool checked);
    void SetCheckedAction(QAction* action);
    QAction* GetCheckedAction() const;
    // Takes every entry out of the menu; they are deleted once control returns to the event loop,
    // so an entry may clear the menu from inside its own triggered() signal.
    void Clear();

    QList<QAction*> GetActions() const;
    QMenu* GetMenu() const { return m_menu; }

private:
    QMenu* m_menu;
    QActionGroup* m_group;
    QAction* m_defaultAction = nullptr;
};

} // namespace GUI
} // namespace Zelmar
