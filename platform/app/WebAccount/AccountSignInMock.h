#pragma once

#include "app/WebAccount/IAccountSignIn.h"

#include <QTimer>

#include <memory>
#include <optional>

namespace Zelmar {
namespace App {
namespace Web {

// A sign-in that sends nothing anywhere: after a moment it gives a code with no page to open, and
// after another it signs in as "Test User" with a token of its own making, or fails, by a fixed
// result or, without one, succeeding and failing in turn. For trying the account panel where no
// account service exists.
class AccountSignInMock : public IAccountSignIn {
    Q_OBJECT
public:
    AccountSignInMock(std::optional<bool> fixedResult, int delayMs, QObject* parent = nullptr);
    ~AccountSignInMock() override;

    // Nothing is sent, so there is nothing to configure.
    ServiceResult GetAddressState() const override { return ServiceResult::Success; }
    void Start() override;
    void Cancel() override;
    bool IsRunning() const override { return m_step != Idle; }

    // The sign-in the account panel gets in place of the account service's: this one when the
    // environment asks for it (MEDIAOSTREL_ACCOUNT_TEST "success", "failure" or "alternate"), else none.
    static std::unique_ptr<AccountSignInMock> FromEnvironment();

private:
    enum Step { Idle, Coding, Confirming };
    void Next();

    const std::optional<bool> m_fixedResult;
    QTimer m_timer;
    Step m_step = Idle;
    int m_completions = 0;
};

} // namespace Web
} // namespace App
} // namespace Zelmar
