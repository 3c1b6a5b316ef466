#include "Effect/SettingsWidgets/PreviewChangeThrottle.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace Zelmar {

namespace {

constexpr int DragNotifyMs = 150;

} // namespace

PreviewChangeThrottle::PreviewChangeThrottle(std::function<void()> notify, QObject* parent)
    : QObject(parent)
    , m_notify(std::move(notify))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(DragNotifyMs);
    connect(m_timer, &QTimer::timeout, this, &PreviewChangeThrottle::Flush);
}

void PreviewChangeThrottle::Report(bool dragging)
{
    if (dragging) {
        m_pending = true;
        if (!m_timer->isActive()) {
            m_timer->start();
        }
        return;
    }
    Cancel();
    m_notify();
}

void PreviewChangeThrottle::Flush()
{
    if (m_pending) {
        m_pending = false;
        m_notify();
    }
}

void PreviewChangeThrottle::Cancel()
{
    m_timer->stop();
    m_pending = false;
}

void ShowAsHelpButton(QAbstractButton* button)
{
    button->setIcon(QIcon::fromTheme(QStringLiteral("help-contextual"), QIcon::fromTheme(QStringLiteral("help-about"))));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(QSize(22, 22));
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setFlat(true);
    } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
        tool->setAutoRaise(true);
    }
}

} // namespace Zelmar
