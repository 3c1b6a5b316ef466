#pragma once

#include "app/IdleWatch/IIdleManager.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>

namespace Zelmar { namespace App {

// An event filter on the application object: every user input event restarts the idle clock.
// Made on the GUI thread after the application object exists; reads may come from any thread.
class IdleManager : public QObject, public IIdleManager {
    Q_OBJECT
public:
    IdleManager();
    ~IdleManager() override;

    std::int64_t GetIdleTimeMs() const override;
    bool IsIdle(std::int64_t thresholdMs) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer m_sinceInput;
    std::atomic<std::int64_t> m_lastInputMs { 0 };
};

}} // namespace Zelmar::App
