#include "Tutorials/IntroTutorialPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace Zelmar {
namespace Ostrel {

IntroTutorialPanel::IntroTutorialPanel(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("tutorialText"));
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_label);
    Retranslate();
}

void IntroTutorialPanel::SetText(const QString& text)
{
    m_label->setText(text);
}

QString IntroTutorialPanel::GetText() const
{
    return m_label->text();
}

void IntroTutorialPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

void IntroTutorialPanel::Retranslate()
{
    m_label->setText(tr("Add videos, audio or images, choose an output format and press Convert."));
}

} // namespace Ostrel
} // namespace Zelmar
