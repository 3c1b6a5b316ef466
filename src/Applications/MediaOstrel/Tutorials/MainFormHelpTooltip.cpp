/*
 * Builds a hint bubble from a framed column, with the close button above an image and a wrapped
 * text, and an arrow next to the frame. The constructor fills in the text through Retranslate, and
 * a language change runs it again. The close button only hides the widget, so its owner can show
 * it again.
 */
#include "Tutorials/MainFormHelpTooltip.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {

namespace {
// The row is created without a parent; the column it is added to takes ownership.
QHBoxLayout* FlatRow()
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}
} // namespace

MainFormHelpTooltip::MainFormHelpTooltip(QWidget* parent)
    : QWidget(parent)
{
    // MainWindowFiguresRects searches for this name, so hints placed with its list keep clear of
    // this one while it is visible.
    setObjectName(QStringLiteral("mainFormHelpHint"));
    auto* frame = new ZFrame(this);
    frame->setObjectName(QStringLiteral("hintFrame"));
    m_closeButton = new QPushButton(frame);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* image = new QLabel(frame);
    image->setObjectName(QStringLiteral("image"));
    m_text = new QLabel(frame);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    // The arrow is a child of the widget and not of the frame, so it lies outside the frame's
    // border.
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("arrow"));

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* top = FlatRow();
    // The stretch gives the button's cell the whole width of the row, and the alignment then puts
    // the button in its top corner.
    top->addWidget(m_closeButton, 1, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);
    QHBoxLayout* body = FlatRow();
    body->setSizeConstraint(QLayout::SetMinimumSize);
    body->addWidget(image, 0, Qt::AlignTop);
    body->addWidget(m_text, 1, Qt::AlignTop);
    column->addLayout(body);

    auto* own = new QHBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->setSpacing(0);
    own->addWidget(frame, 1, Qt::AlignTop);
    own->addWidget(arrow, 0, Qt::AlignTop);

    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    // Has to come after m_text is created, since Retranslate writes to it.
    Retranslate();
}

QString MainFormHelpTooltip::GetText() const
{
    return m_text->text();
}

void MainFormHelpTooltip::changeEvent(QEvent* event)
{
    // The base class handles the event first, whatever its type; only a language change needs
    // more.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
}

void MainFormHelpTooltip::Retranslate()
{
    m_text->setText(
        QCoreApplication::translate("Tutorial", "Click on the question button after adding files if you need help."));
}

} // namespace Ostrel
} // namespace Zelmar
