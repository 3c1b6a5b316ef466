#pragma once

class QObject;

namespace Zelmar::Util {

// Blocks an object's signals for a scope and restores the state it had before.
class SignalBlockGuard {
public:
    explicit SignalBlockGuard(QObject* object);
    ~SignalBlockGuard();
    SignalBlockGuard(const SignalBlockGuard&) = delete;
    SignalBlockGuard& operator=(const SignalBlockGuard&) = delete;

private:
    QObject* m_object;
    bool m_previous;
};

} // namespace Zelmar::Util
