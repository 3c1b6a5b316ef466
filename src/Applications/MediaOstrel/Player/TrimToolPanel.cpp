/*
 * Stacks the trim page over a row with Reset on the left and Apply on the right, and passes the
 * button clicks on as the panel's own signals. The panel decides nothing about the buttons: both
 * start disabled and then follow ChangeApplyState and ChangeResetState, so whoever emits those
 * signals controls when a click is possible.
 */
#include "Player/TrimToolPanel.h"

#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {

TrimToolPanel::TrimToolPanel(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_page(new TrimSettingsWidget(this))
    , m_apply(new QPushButton(this))
    , m_reset(new QPushButton(this))
{
    setObjectName("trimToolPanel");
    SetSettingsClassList({ Proc::SettingsFilterCutController::CLASS_ID });
    m_apply->setObjectName("applyButton");
    m_reset->setObjectName("resetButton");
    m_apply->setEnabled(false);
    m_reset->setEnabled(false);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_reset);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The segment list takes the column's height; the page's own spacer gives way to it.
    layout->addWidget(m_page, 1);
    // The cast gives null when the page has no layout or one that is not a box layout, and the
    // stretch is then left alone.
    if (auto* pageLayout = qobject_cast<QBoxLayout*>(m_page->layout())) {
        pageLayout->setStretch(0, 1);
    }
    layout->addLayout(buttons);

    connect(this, &AbstractItemEditor::ChangeApplyState, m_apply, &QPushButton::setEnabled);
    connect(this, &AbstractItemEditor::ChangeResetState, m_reset, &QPushButton::setEnabled);
    connect(m_apply, &QPushButton::clicked, this, &TrimToolPanel::ApplyClicked);
    connect(m_reset, &QPushButton::clicked, this, &TrimToolPanel::ResetClicked);
    // Sets the first captions; changeEvent sets them again when the language changes.
    Retranslate();
}

TrimToolPanel::~TrimToolPanel() = default;

void TrimToolPanel::Retranslate()
{
    m_apply->setText(tr("Apply"));
    m_reset->setText(tr("Reset"));
}

void TrimToolPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    // The base class gets every event, the language change included.
    AbstractItemEditor::changeEvent(event);
}

} // namespace Zelmar
