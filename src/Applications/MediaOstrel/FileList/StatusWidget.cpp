/*
 * Shows a short status in one of two children: a frame with an icon and a label, or a flat button.
 * SetState picks the visible child and restyles the whole widget, while SetText and GetText reach
 * only the child that the current state uses. A caller therefore sets the state first and the text
 * second, because text is not carried from one child to the other.
 */
#include "FileList/StatusWidget.h"

#include "ui/GuiToolkit/TableCell.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace Zelmar::Ostrel {

namespace {

// Indexed by StatusWidget::State, so the order of the names must match the enum. A value outside 1
// to 4, say 7 or -1, gets the default look instead of reading past the array.
const QString& StyleName(int state)
{
    static const QString names[] = { QStringLiteral("default"), QStringLiteral("processing"), QStringLiteral("success"),
        QStringLiteral("warning"), QStringLiteral("error") };
    return state >= 1 && state <= 4 ? names[state] : names[0];
}

} // namespace

StatusWidget::StatusWidget(QWidget* parent)
    : ZFrame(parent)
    , m_messageIcon(new QLabel(this))
    , m_message(new QLabel(this))
    , m_statusFrame(new ZFrame(this))
    , m_statusButton(new QPushButton(this))
{
    m_messageIcon->setObjectName(QStringLiteral("messageIcon"));
    m_messageIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_statusFrame->setObjectName(QStringLiteral("statusFrame"));
    m_statusFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* frameLayout = new QHBoxLayout(m_statusFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(4);
    frameLayout->setSizeConstraint(QLayout::SetMinimumSize);
    frameLayout->addWidget(m_messageIcon);
    frameLayout->addWidget(m_message);

    m_statusButton->setObjectName(QStringLiteral("statusButton"));
    m_statusButton->setFlat(true);
    m_statusButton->setFocusPolicy(Qt::NoFocus);
    m_statusButton->setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_statusFrame);
    layout->addWidget(m_statusButton);

    m_statusFrame->hide();
    m_statusButton->hide();
    m_messageIcon->hide();
    // SetState(Default) would return at once here, as m_state already starts as Default, so the
    // first style is applied directly.
    ApplyStateStyle(Default);
    connect(m_statusButton, &QPushButton::clicked, this, &StatusWidget::Clicked);
}

void StatusWidget::SetState(int state)
{
    if (state == m_state) {
        return;
    }
    const bool button = state == Warning || state == Error;
    m_statusButton->setVisible(button);
    m_statusFrame->setVisible(!button);
    m_messageIcon->setVisible(state == Success);
    m_state = state;
    ApplyStateStyle(state);
}

void StatusWidget::SetText(const QString& text)
{
    if (m_state == Warning || m_state == Error) {
        m_statusButton->setText(text);
        m_statusButton->setAccessibleName(text);
    } else {
        m_message->setText(text);
    }
}

QString StatusWidget::GetText() const
{
    return m_state == Warning || m_state == Error ? m_statusButton->text() : m_message->text();
}

Qt::Alignment StatusWidget::GetTextAlignment() const
{
    return m_alignment;
}

void StatusWidget::SetTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Only the button follows the alignment. Right is tested before centre, and vertical flags
    // play no part: AlignLeft | AlignVCenter matches neither test and ends as left.
    m_statusButton->setStyleSheet(alignment & Qt::AlignRight ? QStringLiteral("text-align: right;")
            : alignment & Qt::AlignHCenter                   ? QStringLiteral("text-align: center;")
                                                             : QStringLiteral("text-align: left;"));
}

void StatusWidget::ApplyStateStyle(int state)
{
    setProperty("statusMessageStyle", StyleName(state));
    // Qt does not evaluate style sheet selectors again when a dynamic property changes, so the
    // repolish has to follow the new value.
    GUI::RepolishStyle(this, true);
}

} // namespace Zelmar::Ostrel
