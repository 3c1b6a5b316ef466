/*
 * Builds the panel's widget tree, fills in its texts and turns button clicks into signals, leaving
 * it to a host to decide what a click leads to. The texts come from two sources. Retranslate sets
 * the panel's own and runs again on a language change, while the tooltips of the clear and help
 * buttons and the header and body of the pop-up tooltip come from the caller, who has to set them
 * again. AskToResetEffects differs from the setters in that it hands the person's answer straight
 * back to its caller.
 */
#include "Effect/SettingsWidgets/ItemLosslessSaverWidget.h"

#include "Utils/ProgressButton.h"
#include "Utils/ToolTipWidget.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace Zelmar::Ostrel {

ItemLosslessSaverWidget::ItemLosslessSaverWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    auto* content = new ZFrame(this);
    content->setObjectName(QStringLiteral("mainContentFrame"));
    mainLayout->addWidget(content);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("mainContentLayout"));

    auto* buttons = new ZFrame(content);
    buttons->setObjectName(QStringLiteral("losslessSaveAndClearAllEffectsButtonsFrame"));
    auto* buttonsLayout = new QHBoxLayout(buttons);
    auto* saveFrame = new ZFrame(buttons);
    saveFrame->setObjectName(QStringLiteral("losslessSaveFrame"));
    auto* saveLayout = new QHBoxLayout(saveFrame);
    m_save = new ProgressButton(saveFrame);
    m_save->setObjectName(QStringLiteral("losslessSaveButton"));
    saveLayout->addWidget(m_save, 0, Qt::AlignLeft);
    auto* clearFrame = new ZFrame(buttons);
    clearFrame->setObjectName(QStringLiteral("clearAllEffectsFrame"));
    auto* clearLayout = new QHBoxLayout(clearFrame);
    m_clear = new QPushButton(clearFrame);
    m_clear->setObjectName(QStringLiteral("clearAllEffectsButton"));
    m_clear->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    m_clear->setFixedSize(32, 28);
    clearLayout->addWidget(m_clear, 0, Qt::AlignRight);
    // The stretch of 1 gives the save frame all spare width, which pushes the clear button to the
    // right edge. The hint row below uses the same split for its text and question mark.
    buttonsLayout->addWidget(saveFrame, 1);
    buttonsLayout->addWidget(clearFrame);

    auto* hintRow = new ZFrame(content);
    hintRow->setObjectName(QStringLiteral("losslessSaveHintLabelAndQuestionMarkFrame"));
    auto* hintRowLayout = new QHBoxLayout(hintRow);
    auto* hintFrame = new ZFrame(hintRow);
    hintFrame->setObjectName(QStringLiteral("losslessSaveHintFrame"));
    auto* hintLayout = new QHBoxLayout(hintFrame);
    m_hint = new QLabel(hintFrame);
    m_hint->setObjectName(QStringLiteral("losslessSaveHintLabel"));
    m_hint->setWordWrap(true);
    hintLayout->addWidget(m_hint);
    auto* questionFrame = new ZFrame(hintRow);
    questionFrame->setObjectName(QStringLiteral("losslessSaveHintQuestionMarkFrame"));
    auto* questionLayout = new QHBoxLayout(questionFrame);
    m_question = new QPushButton(QStringLiteral("?"), questionFrame);
    m_question->setObjectName(QStringLiteral("losslessSaveHintQuestionMark"));
    Util::ApplyWidgetStyle(m_question, QStringLiteral("helpButton"), "styleHint");
    m_question->setFixedSize(24, 24);
    questionLayout->addWidget(m_question, 0, Qt::AlignTop);
    hintRowLayout->addWidget(hintFrame, 1);
    hintRowLayout->addWidget(questionFrame);

    contentLayout->addWidget(buttons);
    contentLayout->addWidget(hintRow);
    // All eight layouts built above are handed over. A layout added to the panel later has to join
    // this list to be treated like the others.
    SetMarginLayouts({ mainLayout, contentLayout, saveLayout, clearLayout, hintLayout, questionLayout, buttonsLayout,
        hintRowLayout });

    m_tooltip = new ToolTipWidget(this, true);
    m_tooltip->SetShowOnce(true);
    // The box is reused for every question, and unlike the widgets above it is held by a
    // unique_ptr instead of a Qt parent.
    m_resetQuestion = std::make_unique<Util::AlertBox>(Util::AlertBox::Question, QString(), QString(),
        QMessageBox::Ok | QMessageBox::Cancel, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    m_resetQuestion->setObjectName(QStringLiteral("resetEffectsForItemAlertBox"));

    // Retranslate writes to the buttons, the hint, the tooltip and the question box without null
    // checks, so all of them must exist by now.
    Retranslate();
    // QWidget does not take ownership of a style, so the shared style has to outlive the panel.
    setStyle(Util::SharedFusionStyle());
    connect(m_save, &QPushButton::clicked, this, &ItemLosslessSaverWidget::LosslessSaveRequested);
    connect(m_save, &ProgressButton::Canceled, this, &ItemLosslessSaverWidget::LosslessSaveAborted);
    connect(m_clear, &QPushButton::clicked, this, &ItemLosslessSaverWidget::ClearAllEffectsRequested);
    // The text is read at the moment of the click, so it is the one last given to SetHintToolTip.
    // While that is empty, no tip appears.
    connect(m_question, &QPushButton::clicked, this, [this] {
        QToolTip::showText(m_question->mapToGlobal(QPoint(0, 0)), m_question->toolTip(), m_question);
    });
}

// Defined here because the header only forward declares AlertBox, and the unique_ptr needs the
// complete type to delete it.
ItemLosslessSaverWidget::~ItemLosslessSaverWidget() = default;

void ItemLosslessSaverWidget::Retranslate()
{
    // The text goes in first because the width below is measured from it. A text 130 pixels wide
    // gives a minimum width of 170, worked out again for each language.
    m_save->SetText(tr("Save without converting"));
    // The face draws its own text: the button is made wide enough for it.
    m_save->setMinimumWidth(m_save->fontMetrics().horizontalAdvance(m_save->GetText()) + 40);
    m_hint->setText(tr("Save to the original format: without quality loss and almost instantly"));
    m_tooltip->SetCheckBoxText(tr("Don't show again"));
    m_question->setAccessibleName(tr("Help on saving without converting"));
    m_resetQuestion->setWindowTitle(tr("Attention"));
    m_resetQuestion->setText(tr("Can't save to the original format because the following effects are applied:"));
    m_resetQuestion->SetButtonText(QMessageBox::Ok, tr("Reset effects"));
    m_resetQuestion->SetButtonText(QMessageBox::Cancel, tr("Cancel"));
}

void ItemLosslessSaverWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

// The same button starts and cancels a save, so the caller must leave it enabled while a save
// runs.
void ItemLosslessSaverWidget::SetLosslessSaveEnabled(bool enabled)
{
    m_save->setEnabled(enabled);
}

void ItemLosslessSaverWidget::SetProgress(int percent)
{
    m_save->SetProgress(percent);
}

void ItemLosslessSaverWidget::SetProgressEnabled(bool enabled)
{
    m_save->SetProgressEnabled(enabled);
}

void ItemLosslessSaverWidget::SetClearAllEffectsEnabled(bool enabled)
{
    m_clear->setEnabled(enabled);
}

void ItemLosslessSaverWidget::SetClearAllEffectsToolTip(const QString& text)
{
    // An icon button: a screen reader reads what the tooltip shows.
    m_clear->setToolTip(text);
    m_clear->setAccessibleName(text);
}

void ItemLosslessSaverWidget::SetHintToolTip(const QString& text)
{
    m_question->setToolTip(text);
}

// The caller passes texts that are already translated. A language change renews only the tooltip's
// check box text here, so the caller must call this again for the header and body.
void ItemLosslessSaverWidget::SetTooltipContent(
    const QString& header, const QString& body, const QString& contentObjectName, const QString& settingsKey)
{
    m_tooltip->SetHeaderText(header);
    m_tooltip->SetBodyText(body);
    m_tooltip->SetContentObjectName(contentObjectName);
    m_tooltip->SetSettingsKey(settingsKey.toUtf8().toStdString());
}

void ItemLosslessSaverWidget::ShowTooltip()
{
    if (isHidden()) {
        return;
    }
    // The tooltip's right edge is lined up with the button's and its bottom sits 4 pixels above
    // it. With the corner at (500, 300) and a tooltip of 200 by 80, it moves to (300, 216). Its
    // size is read after Show, once it has been laid out for its present content.
    const QPoint corner = m_save->mapToGlobal(m_save->rect().topRight());
    m_tooltip->Show();
    m_tooltip->move(corner.x() - m_tooltip->width(), corner.y() - (m_tooltip->height() + 4));
}

QMessageBox::StandardButton ItemLosslessSaverWidget::AskToResetEffects(const QStringList& appliedEffects)
{
    // Each effect gets a line of its own under the fixed question, and the new list replaces the
    // one from the previous call.
    m_resetQuestion->setInformativeText(appliedEffects.join(QLatin1Char('\n')));
    return m_resetQuestion->Exec();
}

} // namespace Zelmar::Ostrel
