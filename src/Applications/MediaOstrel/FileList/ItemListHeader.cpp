/*
 * Builds and updates the strip of controls above the list as two stacked pages of one widget. Each
 * setter stores its value in the private part and rebuilds the label text that shows it, so that a
 * change of language or caption style can produce the same texts again from the stored values.
 * User actions leave as signals, while state pushed in from outside goes straight to the widgets.
 * The private constructor makes the whole widget tree, and the captions stay empty until the first
 * Retranslate, which the public constructor runs right after it.
 */
#include "FileList/ItemListHeader.h"

#include "FileList/ItemTableContainer.h"
#include "FileList/StatusWidget.h"
#include "Statistics/MainWindowStatistics.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

// Object names come from the field names by stringizing, so renaming a field also renames its
// widget for style sheets and findChild lookups.
#define ZELMAR_MEMBER_NAME(member) Util::Details::removeClassMemberPrefix(#member)

namespace Zelmar {

namespace {

// The context here must match the one in the QT_TRANSLATE_NOOP marks below, otherwise the lookup
// misses and Qt returns the source text.
QString Tr(const char* text)
{
    return QCoreApplication::translate("ItemListHeader", text);
}

// Hands back the same pointer with its concrete type, so that a widget can be created, named and
// stored or added in one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QHBoxLayout* Row()
{
    return Util::NewCompactHBoxLayout();
}

} // namespace

// Holds the last pushed values beside the widgets that show them. The widgets are plain pointers
// because the Qt parent tree owns them: they are created under the header and move under the page
// frames when the layouts are installed.
class ItemListHeader::Private {
public:
    explicit Private(ItemListHeader* owner);

    // Wraps a caption in a styled div; style "color:gray" and caption "Duration:" give <div
    // style="color:gray">Duration:</div>. The caption goes in unescaped, so it must be valid rich
    // text, and the style must not contain a double quote, which would end the attribute.
    QString Styled(const QString& caption) const
    {
        return QStringLiteral("<div style=\"%1\">%2</div>").arg(descriptionTextStyle, caption);
    }
    void UpdateFilesCounter();
    void FitFilesCounterWidth();
    void UpdateOutputSizeLabel();
    void UpdateJoinedOutputSizeLabel();
    void UpdateDurationLabel();
    void Retranslate();

    ItemListHeader* owner;
    std::uint64_t selectedCount = 0;
    std::uint64_t totalCount = 0;
    QString outputSize;
    QString joinedOutputSize;
    QString duration;
    QString descriptionTextStyle;
    // Translated captions, filled by Retranslate and reused by each label update without another
    // lookup.
    QString selectedFilesCaption;
    QString outputSizeCaption;
    QString durationCaption;

    QCheckBox* m_selectAllFilesCheckBox;
    QLabel* m_textFileTotalNormalModeLabel;
    QLabel* m_imageOutputSizeNormalModeLabel;
    QLabel* m_textOutputSizeNormalModeLabel;
    QPushButton* m_removeAllFilesButton;
    QLabel* m_textFileTotalJoinModeLabel;
    QLabel* m_imageOutputSizeJoinModeLabel;
    QLabel* m_textOutputSizeJoinModeLabel;
    QLabel* m_textDurationLabel;
    Ostrel::StatusWidget* m_statusWidget;
    GUI::DropDownButton* m_joinFileNameButton;
    Gui::ExtendedLabel* m_joinFileNameLabel;
    QStackedWidget* m_stackedWidget;
    // Works on m_statusWidget without being part of the widget tree. The private part is destroyed
    // before the QWidget base deletes its children, so this object goes while the status widget
    // still exists.
    std::unique_ptr<ConversionStatusInformator> informator;
};

ItemListHeader::Private::Private(ItemListHeader* header)
    : owner(header)
    , m_selectAllFilesCheckBox(Named(new QCheckBox(header), ZELMAR_MEMBER_NAME(m_selectAllFilesCheckBox)))
    , m_textFileTotalNormalModeLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_textFileTotalNormalModeLabel)))
    , m_imageOutputSizeNormalModeLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_imageOutputSizeNormalModeLabel)))
    , m_textOutputSizeNormalModeLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_textOutputSizeNormalModeLabel)))
    , m_removeAllFilesButton(Named(new QPushButton(header), ZELMAR_MEMBER_NAME(m_removeAllFilesButton)))
    , m_textFileTotalJoinModeLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_textFileTotalJoinModeLabel)))
    , m_imageOutputSizeJoinModeLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_imageOutputSizeJoinModeLabel)))
    , m_textOutputSizeJoinModeLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_textOutputSizeJoinModeLabel)))
    , m_textDurationLabel(Named(new QLabel(header), ZELMAR_MEMBER_NAME(m_textDurationLabel)))
    , m_statusWidget(Named(new Ostrel::StatusWidget(header), ZELMAR_MEMBER_NAME(m_statusWidget)))
    , m_joinFileNameButton(Named(new GUI::DropDownButton(header), ZELMAR_MEMBER_NAME(m_joinFileNameButton)))
    , m_joinFileNameLabel(Named(new Gui::ExtendedLabel(header), ZELMAR_MEMBER_NAME(m_joinFileNameLabel)))
    , m_stackedWidget(Named(new QStackedWidget(header), ZELMAR_MEMBER_NAME(m_stackedWidget)))
{
    // Without a focus policy of NoFocus, a click or Tab would move keyboard focus from the current
    // widget to these controls.
    m_selectAllFilesCheckBox->setFocusPolicy(Qt::NoFocus);
    m_removeAllFilesButton->setFocusPolicy(Qt::NoFocus);
    m_removeAllFilesButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    Util::ApplyWidgetStyle(m_removeAllFilesButton, QStringLiteral("smallButton"), "styleHint");
    m_joinFileNameButton->setFocusPolicy(Qt::NoFocus);
    Util::ApplyWidgetStyle(m_joinFileNameButton, QStringLiteral("smallButton"), "styleHint");
    // Dropping the middle of a long name keeps both its beginning and its extension readable.
    m_joinFileNameLabel->SetElideMode(Qt::ElideMiddle);
    m_joinFileNameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // These labels receive the div markup from Styled, so the format is fixed instead of being
    // guessed by Qt from each text. It also means that the pushed values are read as HTML.
    for (QLabel* label : { m_textFileTotalNormalModeLabel, m_textOutputSizeNormalModeLabel,
             m_textFileTotalJoinModeLabel, m_textOutputSizeJoinModeLabel, m_textDurationLabel }) {
        label->setTextFormat(Qt::RichText);
    }

    // Normal page: the same columns as the rows below it.
    auto* normal = Named(new ItemTableContainer(header), QStringLiteral("normalModeFrame"));
    auto* checkBoxFrame = Named(new ZFrame(normal), QStringLiteral("selectAllFilesCheckBoxFrame"));
    QHBoxLayout* checkBoxLayout = Row();
    checkBoxLayout->addWidget(m_selectAllFilesCheckBox);
    checkBoxFrame->setLayout(checkBoxLayout);
    QHBoxLayout* left = Row();
    left->addWidget(checkBoxFrame);
    left->addWidget(Named(new QLabel(normal), QStringLiteral("imageFileTotalLabel")));
    left->addWidget(m_textFileTotalNormalModeLabel);
    left->addWidget(m_removeAllFilesButton);
    left->addStretch();
    normal->SetLeftFrameLayout(left);
    QHBoxLayout* middleLabel = Row();
    auto* emptyLabel = Named(new QLabel(normal), QStringLiteral("emptyLabel"));
    emptyLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    middleLabel->addWidget(emptyLabel);
    normal->SetMiddleLabelFrameLayout(middleLabel);
    QHBoxLayout* middle = Row();
    auto* spacer = Named(new QWidget(normal), QStringLiteral("imageOutpuSizeSpacer"));
    spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    middle->addWidget(spacer);
    middle->addWidget(m_imageOutputSizeNormalModeLabel);
    middle->addWidget(m_textOutputSizeNormalModeLabel);
    // Makes the layout's minimum size the minimum of the frame it is installed on, so the size
    // text cannot be squeezed below what it needs.
    middle->setSizeConstraint(QLayout::SetMinimumSize);
    normal->SetMiddleFrameFirstLayout(middle);

    // Join page: one line of cells about the joined output.
    auto* join = Named(new ZFrame(header), QStringLiteral("joinModeFrame"));
    QHBoxLayout* joinLayout = Row();
    // The cells are texts side by side: without a gap the duration runs into the file name.
    joinLayout->setSpacing(16);
    // Puts the given widgets side by side in a named frame. Installing the layout reparents them
    // to that frame, so labels created under the header or the join page end up inside their cell.
    auto cell = [join](const QString& name, std::initializer_list<QWidget*> widgets) {
        auto* frame = Named(new ZFrame(join), name);
        QHBoxLayout* layout = Row();
        for (QWidget* widget : widgets) {
            layout->addWidget(widget);
        }
        frame->setLayout(layout);
        return frame;
    };
    joinLayout->addWidget(cell(QStringLiteral("filesTotalCell"),
        { Named(new QLabel(join), QStringLiteral("imageFileTotalLabel")), m_textFileTotalJoinModeLabel }));
    joinLayout->addWidget(
        cell(QStringLiteral("filesOutputSizeCell"), { m_imageOutputSizeJoinModeLabel, m_textOutputSizeJoinModeLabel }));
    joinLayout->addWidget(cell(QStringLiteral("durationCell"),
        { Named(new QLabel(join), QStringLiteral("imageDurationLabel")), m_textDurationLabel }));
    auto* nameCell = Named(new ZFrame(join), QStringLiteral("fileNameCell"));
    QHBoxLayout* nameLayout = Row();
    nameLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Stretch 1 offers the spare width to the name before the button; SetJoinedFileName limits how
    // much of it the label may take.
    nameLayout->addWidget(m_joinFileNameLabel, 1);
    nameLayout->addWidget(m_joinFileNameButton);
    nameCell->setLayout(nameLayout);
    joinLayout->addWidget(nameCell, 1);
    joinLayout->addStretch();
    joinLayout->addWidget(cell(QStringLiteral("errorInfoCell"), { m_statusWidget }));
    join->setLayout(joinLayout);

    // The order of these two calls fixes the page numbers that SetJoinMode uses: 0 is the normal
    // page, 1 the join page.
    m_stackedWidget->addWidget(normal);
    m_stackedWidget->addWidget(join);
    m_stackedWidget->setCurrentIndex(0);
    QHBoxLayout* own = Row();
    own->addWidget(m_stackedWidget);
    header->setLayout(own);

    informator = std::make_unique<ConversionStatusInformator>(m_statusWidget);
}

// With 3 of 12 files checked, the normal page shows the caption with 3/12 and the join page the
// same caption with 12 alone. Both are rebuilt together, so switching pages needs no refresh.
void ItemListHeader::Private::UpdateFilesCounter()
{
    m_textFileTotalNormalModeLabel->setText(
        QStringLiteral("%1 %2/%3").arg(Styled(selectedFilesCaption)).arg(selectedCount).arg(totalCount));
    m_textFileTotalJoinModeLabel->setText(QStringLiteral("%1 %2").arg(Styled(selectedFilesCaption)).arg(totalCount));
}

// For a total of 120 it measures the caption followed by 120/120, and 5/120 then gets the same
// width. It has to run again whenever the total or the caption changes.
void ItemListHeader::Private::FitFilesCounterWidth()
{
    // The widest the counter gets for this total, so that checking files does not make it jump.
    const QString widest = QStringLiteral("%1 %2/%3").arg(selectedFilesCaption).arg(totalCount).arg(totalCount);
    // The measured string has the plain caption, because font metrics would count the div markup
    // as visible characters. The 16 pixels are slack on top of the text.
    const QFontMetrics metrics(m_textFileTotalNormalModeLabel->font());
    m_textFileTotalNormalModeLabel->setFixedWidth(metrics.horizontalAdvance(widest) + 16);
}

void ItemListHeader::Private::UpdateOutputSizeLabel()
{
    m_textOutputSizeNormalModeLabel->setText(QStringLiteral("%1 %2").arg(Styled(outputSizeCaption), outputSize));
}

void ItemListHeader::Private::UpdateJoinedOutputSizeLabel()
{
    m_textOutputSizeJoinModeLabel->setText(QStringLiteral("%1 %2").arg(Styled(outputSizeCaption), joinedOutputSize));
}

void ItemListHeader::Private::UpdateDurationLabel()
{
    m_textDurationLabel->setText(QStringLiteral("%1 %2").arg(Styled(durationCaption), duration));
}

// Captions are fetched first, since the width and label updates at the end read them. The NOOP
// marks let lupdate find the strings, which Tr receives only as a variable.
void ItemListHeader::Private::Retranslate()
{
    selectedFilesCaption = Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Selected Files:"));
    outputSizeCaption = Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Output size:"));
    durationCaption = Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Duration:"));
    m_removeAllFilesButton->setToolTip(Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Remove selected files")));
    m_removeAllFilesButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Remove selected files")));
    m_selectAllFilesCheckBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Select all files")));
    m_joinFileNameButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemListHeader", "Edit output file name")));
    FitFilesCounterWidth();
    UpdateFilesCounter();
    UpdateOutputSizeLabel();
    UpdateJoinedOutputSizeLabel();
    UpdateDurationLabel();
}

ItemListHeader::ItemListHeader(QWidget* parent)
    : ZFrame(parent)
    , d(std::make_unique<Private>(this))
{
    d->Retranslate();
    connect(d->m_selectAllFilesCheckBox, &QCheckBox::stateChanged, this, &ItemListHeader::OnSelectAllStateChanged);
    // Signal to signal: the button removes nothing itself, it only passes the request on.
    connect(d->m_removeAllFilesButton, &QPushButton::clicked, this, &ItemListHeader::RemoveSelectedItems);
    // The button goes along as the requester, so the receiver knows which widget asked.
    connect(d->m_joinFileNameButton, &QPushButton::clicked, this,
        [this]() { emit EditJoinedFileNameRequested(d->m_joinFileNameButton); });
}

// Defined here because unique_ptr needs the complete Private type to delete it, and the header
// only declares it.
ItemListHeader::~ItemListHeader() = default;

// The blocker keeps stateChanged from firing. Otherwise a state pushed in from the model would run
// OnSelectAllStateChanged, emit SelectAllFiles back and be counted in the statistics like a user's
// click.
void ItemListHeader::SetSelectAllChecked(bool checked)
{
    const QSignalBlocker blocker(d->m_selectAllFilesCheckBox);
    d->m_selectAllFilesCheckBox->setChecked(checked);
}

void ItemListHeader::SetSelectedFilesCount(std::uint64_t count)
{
    d->selectedCount = count;
    d->UpdateFilesCounter();
}

// The width depends on the total, so it is fitted again here but not in SetSelectedFilesCount.
void ItemListHeader::SetTotalFilesCount(std::uint64_t count)
{
    d->totalCount = count;
    d->UpdateFilesCounter();
    d->FitFilesCounterWidth();
}

void ItemListHeader::SetOutputSize(const QString& size)
{
    d->outputSize = size;
    d->UpdateOutputSizeLabel();
}

void ItemListHeader::SetJoinedOutputSize(const QString& size)
{
    d->joinedOutputSize = size;
    d->UpdateJoinedOutputSizeLabel();
}

void ItemListHeader::SetDuration(const QString& duration)
{
    d->duration = duration;
    d->UpdateDurationLabel();
}

// Covers icon and text on both pages, including the page not currently shown, so the choice still
// holds after a page switch.
void ItemListHeader::SetOutputSizeVisible(bool visible)
{
    for (QLabel* label : { d->m_imageOutputSizeNormalModeLabel, d->m_textOutputSizeNormalModeLabel,
             d->m_imageOutputSizeJoinModeLabel, d->m_textOutputSizeJoinModeLabel }) {
        label->setVisible(visible);
    }
}

// Only 1 selects the join page; other values, such as 2 or -1, fall back to the normal page.
void ItemListHeader::SetJoinMode(int page)
{
    d->m_stackedWidget->setCurrentIndex(page == 1 ? 1 : 0);
}

void ItemListHeader::SetJoinedFileName(const QString& name)
{
    d->m_joinFileNameLabel->SetOriginalText(name);
    const QFontMetrics metrics(d->m_joinFileNameLabel->font());
    // Caps the label at the text width plus 4 pixels: a name 180 pixels wide allows 184. This call
    // also caps the height to the text bounds, so the next line lifts that limit again.
    d->m_joinFileNameLabel->setMaximumSize(metrics.boundingRect(name).size() + QSize(4, 0));
    d->m_joinFileNameLabel->setMaximumHeight(QWIDGETSIZE_MAX);
}

void ItemListHeader::SetJoinedStatus(const DataItemStatus& status, const Proc::ProcessingError& error)
{
    d->informator->SetStatus(status, error);
}

void ItemListHeader::SetJoinedStatusDetails(const ConversionStatusInformator::StatusDetails& details)
{
    d->informator->SetStatusDetails(details);
}

void ItemListHeader::SetRemoveButtonEnabled(bool enabled)
{
    d->m_removeAllFilesButton->setEnabled(enabled);
}

QString ItemListHeader::GetDescriptionTextStyle() const
{
    return d->descriptionTextStyle;
}

// The style is baked into the HTML of each caption, so storing it is not enough and the texts must
// be rebuilt.
void ItemListHeader::SetDescriptionTextStyle(const QString& style)
{
    d->descriptionTextStyle = style;
    d->Retranslate();
}

void ItemListHeader::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        d->Retranslate();
    }
}

// Reached by user changes, since SetSelectAllChecked blocks the signal. A partially checked state
// counts as selected. Directly connected receivers of SelectAllFiles have finished before the
// remove button is set, so the value set here replaces one they pushed.
void ItemListHeader::OnSelectAllStateChanged(int state)
{
    const bool selected = state != Qt::Unchecked;
    emit SelectAllFiles(selected);
    d->m_removeAllFilesButton->setEnabled(selected);
    Ostrel::MainWindowStatistics& statistics = Ostrel::MainWindowStatistics::GetInstance();
    if (selected) {
        statistics.CountSelectAllChecked();
    } else {
        statistics.CountSelectAllUnchecked();
    }
}

} // namespace Zelmar
