#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace Zelmar {
namespace Gui {

// The account as the account panel shows it: signed out, signing in (waiting for the user to
// confirm in the browser) or signed in, with a notice of what went wrong last.
class IZelmarIdLogic : public QObject {
    Q_OBJECT
public:
    enum State { SignedOut, SigningIn, SignedIn };
    Q_ENUM(State)

    using QObject::QObject;
    ~IZelmarIdLogic() override = default;

    virtual State GetState() const = 0;
    // The signed-in user's name; empty otherwise.
    virtual QString GetUserName() const = 0;
    // While signing in: the code the sign-in page asks for (empty until the service gave it) and
    // that page (empty when there is none to open).
    virtual QString GetUserCode() const = 0;
    virtual QUrl GetSignInPage() const = 0;
    // Why the last sign-in did not happen or the session ended; empty when nothing went wrong.
    virtual QString GetNotice() const = 0;

    virtual void SignIn() = 0;
    virtual void CancelSignIn() = 0;
    virtual void SignOut() = 0;
    // Opens the sign-in page in the browser again.
    virtual void OpenSignInPage() = 0;

signals:
    void Changed();
};

} // namespace Gui
} // namespace Zelmar
