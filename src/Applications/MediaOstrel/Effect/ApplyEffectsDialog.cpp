/*
 * Asks whether to apply pending changes and reports the answer through the dialog result together
 * with the cancelled flag. The constructor builds the widgets in code, connects the buttons and
 * takes its texts from Retranslate, which runs again on a language change. Callers should read
 * cancelled before the result, because Don't Apply and Escape both end in a rejected dialog.
 */
#include "Effect/ApplyEffectsDialog.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

ApplyEffectsDialog::ApplyEffectsDialog(QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_remember(new QCheckBox(this))
    , m_buttons(new QDialogButtonBox(this))
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("ApplyEffectsDialog"));
    }
    resize(482, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_label->setWordWrap(false);
    layout->addWidget(m_label);
    // Made without a parent: addLayout below hands it to the outer layout.
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    m_remember->setObjectName(QStringLiteral("remember"));
    m_remember->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_remember->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_remember);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttons->setFocusPolicy(Qt::NoFocus);
    // Creates the two buttons that the later button() calls fetch, so it must come before the
    // styling and Retranslate.
    m_buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    row->addWidget(m_buttons);
    layout->addLayout(row);
    // Only the label has a stretch factor, so spare height goes to it and not to the button row.
    layout->setStretch(0, 5);

    Zelmar::Util::ApplyWidgetStyle(m_buttons->button(QDialogButtonBox::Ok), QStringLiteral("activeButton"), "styleHint");
    Zelmar::Util::ApplyWidgetStyle(
        m_buttons->button(QDialogButtonBox::Cancel), QStringLiteral("rejectButton"), "styleHint");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ApplyEffectsDialog::OnApply);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ApplyEffectsDialog::OnDontApply);
    Retranslate();
}

ApplyEffectsDialog::~ApplyEffectsDialog() = default;

void ApplyEffectsDialog::Retranslate()
{
    setWindowTitle(tr("Attention"));
    m_label->setText(tr("You have unsaved effect changes. Do you want to apply them to the file?"));
    m_remember->setText(tr("Remember my choice and don't ask again."));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Don't Apply"));
}

bool ApplyEffectsDialog::IsRememberChecked() const
{
    return m_remember->isChecked();
}

void ApplyEffectsDialog::OnApply()
{
    // Cleared before accept, so that whoever reacts to the dialog finishing already sees a real
    // answer.
    cancelled = false;
    accept();
}

void ApplyEffectsDialog::OnDontApply()
{
    // Sets this press apart from Escape, which also rejects but leaves the flag set.
    cancelled = false;
    reject();
}

void ApplyEffectsDialog::resizeEvent(QResizeEvent* event)
{
    // Pins the dialog to the size it was just given, so it cannot be dragged larger or smaller.
    // Fixing the current size changes no geometry, so this does not recurse.
    setFixedSize(size());
    QDialog::resizeEvent(event);
}

void ApplyEffectsDialog::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed; the texts were set once and
    // would otherwise stay in the old language.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QDialog::changeEvent(event);
}
