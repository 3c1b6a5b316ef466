/*
 * Lays out an invitation, a start button and a close button in one row and passes the two clicks
 * on as signals of the panel. It neither hides itself nor starts anything; whoever is connected
 * does that. The texts are set in Retranslate, which runs at the end of construction and again on
 * each language change.
 */
#include "Tutorials/IntroTutorialPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Zelmar {
namespace Ostrel {

IntroTutorialPanel::IntroTutorialPanel(QWidget* parent)
    : ZFrame(parent)
    , m_label(new QLabel(this))
    , m_startButton(new QPushButton(this))
    , m_closeButton(new QPushButton(this))
{
    m_label->setObjectName(QStringLiteral("startTutorialLabel"));
    m_startButton->setObjectName(QStringLiteral("startTutorialButton"));
    m_closeButton->setObjectName(QStringLiteral("closeTutorialPanelButton"));
    m_startButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // Without a theme the close button still shows what it does.
    m_closeButton->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    m_closeButton->setFlat(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the one after the start button share the spare width, which keeps the label
    // and the button together in the middle.
    layout->addStretch();
    layout->addWidget(m_label, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_startButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    layout->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);

    // Both clicks are connected signal to signal, so no slot of the panel runs in between.
    connect(m_startButton, &QPushButton::clicked, this, &IntroTutorialPanel::StartTutorial);
    connect(m_closeButton, &QPushButton::clicked, this, &IntroTutorialPanel::Close);
    Retranslate();
}

void IntroTutorialPanel::SetCloseButtonVisible(bool visible)
{
    // A hidden button takes no room in the layout, so the invitation is then centred over the full
    // width.
    m_closeButton->setVisible(visible);
}

void IntroTutorialPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    ZFrame::changeEvent(event);
}

void IntroTutorialPanel::Retranslate()
{
    m_label->setText(QCoreApplication::translate("Tutorial", "Learn how to use the program in a few simple steps."));
    m_startButton->setText(QCoreApplication::translate("Tutorial", "LET'S GO!"));
    // The button has an icon but no text, so assistive tools need this name to announce it.
    m_closeButton->setAccessibleName(QCoreApplication::translate("Tutorial", "Close"));
}

} // namespace Ostrel
} // namespace Zelmar
