#include "Presets/MinimizePanelButton.h"

#include <QEvent>
#include <QStyle>

namespace Zelmar {

MinimizePanelButton::MinimizePanelButton(QWidget* parent, QWidget* watched, QWidget* panel)
    : QToolButton(parent)
    , m_panel(panel)
    , m_watched(watched)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setIconSize(QSize(12, 12));
    // It floats outside any layout, so nothing else gives it a size.
    resize(36, 18);
    if (m_watched) {
        m_watched->installEventFilter(this);
    }
    connect(this, &QToolButton::clicked, this, &MinimizePanelButton::Toggle);
    Retranslate();
    UpdatePosition();
}

void MinimizePanelButton::Retranslate()
{
    // The style sheet may draw its own picture; the arrow says the same where it does not.
    setIcon(QIcon::fromTheme(m_minimized ? QStringLiteral("go-up") : QStringLiteral("go-down")));
    const QString text = m_minimized ? tr("Show output formats") : tr("Hide output formats");
    setToolTip(text);
    setAccessibleName(text);
}

void MinimizePanelButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QToolButton::changeEvent(event);
}

void MinimizePanelButton::Toggle()
{
    m_minimized = !m_minimized;
    Apply();
}

void MinimizePanelButton::setIsMinimized(bool minimized)
{
    if (minimized == m_minimized) {
        return;
    }
    m_minimized = minimized;
    Apply();
}

void MinimizePanelButton::Apply()
{
    if (m_panel) {
        m_panel->setVisible(!m_minimized);
    }
    Retranslate();
    UpdatePosition();
    emit isMinimizedChanged();
}

void MinimizePanelButton::UpdatePosition()
{
    if (m_watched) {
        const QPoint origin = m_watched->pos();
        const int x = origin.x() + m_watched->width() - width();
        const int y = m_minimized ? origin.y() - height() : origin.y() + 1;
        move(x, y);
        raise();
    }
    // Style-sheet rules on isMinimized only take effect after a new polish.
    style()->unpolish(this);
    style()->polish(this);
}

bool MinimizePanelButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        UpdatePosition();
    }
    return QToolButton::eventFilter(watched, event);
}

} // namespace Zelmar
