#pragma once

#include "app/WebService/WebServiceClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace Zelmar {
namespace App {
namespace Web {

// One way of signing in to the product's web account. The user confirms in the browser, on the
// account's own page: the program never sees a password. Start reports CodeIssued once, with the
// code the page asks for, then SignedIn or Failed.
class IAccountSignIn : public QObject {
    Q_OBJECT
public:
    enum Failure {
        NotConfigured, // no address is set: nothing was sent
        Insecure, // the address is not https: nothing was sent
        Refused, // the user or the service declined
        Expired, // the code ran out before the user confirmed
        Failed, // no usable answer
    };
    Q_ENUM(Failure)

    using QObject::QObject;
    ~IAccountSignIn() override = default;

    // Success when signing in can be tried; NotConfigured or Insecure when it cannot.
    virtual ServiceResult GetAddressState() const = 0;
    // Nothing happens while a sign-in runs.
    virtual void Start() = 0;
    // Stops a running sign-in; nothing more is reported for it.
    virtual void Cancel() = 0;
    virtual bool IsRunning() const = 0;

signals:
    // page is empty when there is no page to open (the stand-in of the test mode).
    void CodeIssued(const QString& userCode, const QUrl& page);
    // The account's token (a JSON Web Token).
    void SignedIn(const QString& token);
    void SignInFailed(Zelmar::App::Web::IAccountSignIn::Failure failure);
};

} // namespace Web
} // namespace App
} // namespace Zelmar
