/*
 * Lays out a pop-up with one item's input name and an editable output name, and hands the accepted
 * name to the transcoder model. SetItemUid fills both names from the model and belongs before the
 * pop-up is shown, because showEvent sizes the window from the input name. Typing runs
 * CheckFileName and ShowProblem for an early message; Accept runs the check again, writes the name
 * to the model and hides. Hiding the visible pop-up, by whatever way, ends in hideEvent, which
 * emits Closed.
 */
#include "FileList/OutputPathEditor.h"

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/FilenameValidator.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {

// The longest name, in bytes, that Linux file systems take for one path component.
constexpr int MaximumNameBytes = 255;

QFrame* Frame(QWidget* parent, const char* name)
{
    auto* frame = new ZFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

} // namespace

// The widgets belong to their Qt parents, so destroying this struct deletes none of them; it holds
// the pointers that the methods need once the constructor has laid out the form.
struct OutputPathEditor::Form {
    QLabel* outputNameLabel = nullptr;
    QLabel* inputNameLabel = nullptr;
    Gui::ExtendedLabel* inputFilename = nullptr;
    QLineEdit* outputFilename = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* errorLabel = nullptr;
};

OutputPathEditor::OutputPathEditor(TranscoderModel* model, QWidget* parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
    , m_model(model)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("outputPathEditor"));
    }
    Form& form = *m_form;
    QFrame* container = Frame(this, "container");
    QFrame* inputOutputNamesFrame = Frame(container, "inputOutputNamesFrame");
    QFrame* inputNamesFrame = Frame(inputOutputNamesFrame, "inputNamesFrame");
    QFrame* outputNamesFrame = Frame(inputOutputNamesFrame, "outputNamesFrame");
    QFrame* buttonsFrame = Frame(container, "buttonsFrame");

    form.outputNameLabel = new QLabel(outputNamesFrame);
    form.outputNameLabel->setObjectName(QStringLiteral("outputNameLabel"));
    form.inputNameLabel = new QLabel(inputNamesFrame);
    form.inputNameLabel->setObjectName(QStringLiteral("inputNameLabel"));
    form.inputFilename = new Gui::ExtendedLabel(inputNamesFrame);
    form.inputFilename->setObjectName(QStringLiteral("inputFilename"));
    form.inputFilename->SetElideMode(Qt::ElideMiddle);
    form.outputFilename = new QLineEdit(outputNamesFrame);
    form.outputFilename->setObjectName(QStringLiteral("outputFilename"));
    form.outputFilename->setMinimumWidth(240);
    form.cancelButton = new QPushButton(buttonsFrame);
    form.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    form.okButton = new QPushButton(buttonsFrame);
    form.okButton->setObjectName(QStringLiteral("okButton"));
    form.errorLabel = new QLabel(container);
    form.errorLabel->setObjectName(QStringLiteral("errorLabel"));
    form.errorLabel->setWordWrap(true);
    form.errorLabel->hide();
    // The buttons take no focus, so a click on one leaves the keyboard in the name field.
    form.cancelButton->setFocusPolicy(Qt::NoFocus);
    form.okButton->setFocusPolicy(Qt::NoFocus);
    form.cancelButton->setAutoDefault(false);
    form.okButton->setDefault(true);

    QVBoxLayout* own = Util::NewCompactVBoxLayout();
    own->addWidget(container);
    setLayout(own);
    QVBoxLayout* containerLayout = Util::NewCompactVBoxLayout();
    containerLayout->addStretch();
    containerLayout->addWidget(inputOutputNamesFrame);
    containerLayout->addWidget(form.errorLabel);
    containerLayout->addWidget(buttonsFrame);
    container->setLayout(containerLayout);
    QVBoxLayout* namesLayout = Util::NewCompactVBoxLayout();
    namesLayout->addStretch();
    namesLayout->addWidget(inputNamesFrame);
    namesLayout->addWidget(outputNamesFrame);
    inputOutputNamesFrame->setLayout(namesLayout);
    QHBoxLayout* inputLayout = Util::NewCompactHBoxLayout();
    inputLayout->addWidget(form.inputNameLabel);
    inputLayout->addStretch();
    inputLayout->addWidget(form.inputFilename);
    inputNamesFrame->setLayout(inputLayout);
    QHBoxLayout* outputLayout = Util::NewCompactHBoxLayout();
    outputLayout->addWidget(form.outputNameLabel);
    outputLayout->addStretch();
    outputLayout->addWidget(form.outputFilename);
    outputNamesFrame->setLayout(outputLayout);
    QHBoxLayout* buttonsLayout = Util::NewCompactHBoxLayout();
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(form.okButton);
    buttonsLayout->addWidget(form.cancelButton);
    buttonsFrame->setLayout(buttonsLayout);

    Retranslate();
    // A pop-up window closes on a click outside it; that hides it just as Cancel does, and the
    // typed name is dropped.
    setWindowFlags(Qt::Popup);
    setStyle(::Zelmar::Util::SharedFusionStyle());
    setProperty("rounded", true);
    connect(form.okButton, &QPushButton::clicked, this, &OutputPathEditor::Accept);
    connect(form.cancelButton, &QPushButton::clicked, this, &QWidget::hide);
    // The field has no validator installed: with one, QLineEdit would hold back returnPressed for
    // an unacceptable name, and Accept could not show its message.
    connect(form.outputFilename, &QLineEdit::returnPressed, this, &OutputPathEditor::Accept);
    // The name is checked as it is typed, and stays as typed: a character the file system
    // refuses is named in the message rather than dropped without a word, and OK refuses it.
    // An empty field is where the user starts typing anew: that is said only on OK.
    connect(form.outputFilename, &QLineEdit::textEdited, this,
        [this](const QString& name) { ShowProblem(name.isEmpty() ? QString() : CheckFileName(name)); });
    Util::ApplyWidgetStyle(form.cancelButton, QStringLiteral("rejectButton"), "styleHint");
    Util::ApplyWidgetStyle(form.okButton, QStringLiteral("activeButton"), "styleHint");
}

// Defined here, where Form is complete, because the unique_ptr must be able to delete it.
OutputPathEditor::~OutputPathEditor() = default;

void OutputPathEditor::Retranslate()
{
    m_form->outputNameLabel->setText(tr("Output file"));
    m_form->inputNameLabel->setText(tr("Input file: "));
    m_form->outputFilename->setPlaceholderText(tr("Enter output filename here"));
    m_form->outputFilename->setAccessibleName(tr("Output file"));
    setAccessibleName(tr("Rename output file"));
    m_form->cancelButton->setText(tr("Cancel"));
    m_form->okButton->setText(tr("OK"));
}

QString OutputPathEditor::CheckFileName(const QString& name)
{
    // validate takes its text by reference and may change it, so it gets a copy, and name stays as
    // typed for the messages.
    QString checked = name;
    int position = 0;
    const Util::FilenameValidator validator;
    const QValidator::State state = validator.validate(checked, position);
    // Tested before the validator's verdict is used, so that an empty name or one of spaces gets
    // its own message and not the list of forbidden characters.
    if (name.trimmed().isEmpty()) {
        return tr("Please enter a name for the output file.");
    }
    if (state != QValidator::Acceptable) {
        return tr("\"%1\" cannot be used as a file name. A name cannot contain any of / \\ : * ? \" < > | "
                  "and cannot be \".\" or \"..\".")
            .arg(name);
    }
    // The limit counts UTF-8 bytes, not characters: 255 ASCII letters pass, while 200 Cyrillic
    // letters take 400 bytes and are refused.
    if (name.toUtf8().size() > MaximumNameBytes) {
        return tr("The name is too long for the file system: a file name takes at most %1 bytes, and this one has "
                  "%2. Please shorten it.")
            .arg(MaximumNameBytes)
            .arg(name.toUtf8().size());
    }
    return QString();
}

void OutputPathEditor::ShowProblem(const QString& problem)
{
    if (problem.isEmpty()) {
        m_form->errorLabel->hide();
        return;
    }
    m_form->errorLabel->setText(problem);
    m_form->errorLabel->show();
    // The label has to be visible by now: a layout leaves hidden widgets out of its size, and the
    // pop-up would not grow to fit the message.
    adjustSize();
}

void OutputPathEditor::SetItemUid(std::uint32_t uid)
{
    // Stored before the lookup, so GetItemUid returns this uid even when the model has no such
    // item.
    m_uid = uid;
    m_form->errorLabel->hide();
    const std::shared_ptr<DataItem> item = m_model ? m_model->GetItem(uid) : nullptr;
    if (!item) {
        LOG(ERROR) << "Data item with uid " << uid << " is ivalid";
        // Closed is emitted once either way: hiding a visible pop-up emits it through hideEvent,
        // while a pop-up not yet shown gets no hide event and has to emit it here.
        if (isVisible()) {
            hide();
        } else {
            emit Closed();
        }
        return;
    }
    m_form->inputFilename->SetOriginalText(QString::fromStdString(item->GetTitle()));
    // setText does not emit textEdited, so the name filled in here is first checked when the user
    // edits it or presses OK.
    m_form->outputFilename->setText(QString::fromStdString(item->GetDestinationPath().filename().ToUtf8()));
}

void OutputPathEditor::Accept()
{
    // The check while typing lets an empty field pass without a message and blocks nothing, so
    // this one decides whether the name is taken.
    const QString name = m_form->outputFilename->text();
    const QString problem = CheckFileName(name);
    if (!problem.isEmpty()) {
        ShowProblem(problem);
        return;
    }
    if (m_model) {
        // Only the file name goes to the model, without a folder.
        m_model->UpdateDestFilePathForItem(m_uid, ioPath::FromUtf8(name.toStdString()));
    }
    hide();
}

void OutputPathEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_form->outputFilename->setFocus();
    const QFontMetrics metrics(m_form->inputFilename->font());
    const int textWidth = metrics.horizontalAdvance(m_form->inputFilename->GetOriginalText());
    // Widens the pop-up until the input name fits without being elided: the width outside the
    // label stays, and the label gets its text width plus 20. With a pop-up of 400, a label of 150
    // and a text of 300 that makes 400 + 300 - 150 + 20 = 570. The minimum size hint is the lower
    // bound.
    resize(std::max(minimumSizeHint().width(), width() + textWidth - m_form->inputFilename->width() + 20), height());
}

void OutputPathEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // OK, Cancel and a click outside all arrive here, so a listener needs no other signal to learn
    // that the pop-up is gone.
    emit Closed();
}

void OutputPathEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

} // namespace Zelmar
