#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;

namespace Zelmar {
namespace Gui {

class IZelmarIdLogic;

// The account panel: a pop-up under the account button that follows the account's state while it
// is open. Signed out it offers "Sign In" (and tells why the last attempt did not sign in);
// signing in it shows the code to enter on the page that opened in the browser, with a way to open
// that page again and "Cancel"; signed in it greets the user and offers "Sign Out".
class ZelmarIdPanel : public QFrame {
    Q_OBJECT
public:
    ZelmarIdPanel(std::shared_ptr<IZelmarIdLogic> logic, QWidget* parent);
    ~ZelmarIdPanel() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Update();

    std::shared_ptr<IZelmarIdLogic> m_logic;
    QLabel* m_title;
    QLabel* m_state;
    QLabel* m_notice;
    QPushButton* m_openPage;
    QPushButton* m_button;
};

// The panel widget for the logic, to be placed and shown by the caller, who does not own it: it
// deletes itself when it closes. Null without a logic.
QWidget* createZelmarId(const std::shared_ptr<IZelmarIdLogic>& logic, QWidget* parent);

} // namespace Gui
} // namespace Zelmar
