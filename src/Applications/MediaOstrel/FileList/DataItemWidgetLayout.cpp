/*
 * Builds the full row on demand and wires it to the row's slots and signals. BuildFullLayout fills
 * the left, middle and right frames of the container made by the constructor, keeping the widgets
 * in the shared Widgets struct. It then clears loading, creates the informator, calls
 * ConnectFullRow and turns the stack to the finished page. That order is needed, because the
 * connections use both the widgets and the informator. Apart from the fixed button texts no values
 * are set here; the update methods read them from the model afterwards.
 */
#include "FileList/DataItemWidget.h"
#include "FileList/DataItemWidgetInternal.h"

#include "FileList/ComboBoxForMediaStreams.h"
#include "FileList/ConversionStatusInformator.h"
#include "FileList/ItemTableContainer.h"
#include "FileList/StatusWidget.h"
#include "Statistics/MainWindowStatistics.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "ui/GuiToolkit/ComboBoxButton.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "ui/GuiToolkit/TableCell.h"
#include "ui/GuiToolkit/TailDotsLabel.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/TimeFormatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace Zelmar {

using namespace DataItemWidgetInternal;

void DataItemWidget::BuildFullLayout()
{
    // Lets UpdateWidget call this on each refresh. A second run would create the widgets again,
    // orphan the stored pointers and connect everything twice.
    if (!w->loading) {
        return;
    }
    Widgets& x = *w;
    ItemTableContainer* main = x.mainModeFrame;
    QWidget* left = main->GetLeftFrame();
    QWidget* middle = main->GetMiddleFrameFirst();
    QWidget* right = main->GetRightFrame();

    x.selectItemCheckBox = Named(new QCheckBox(left), "selectItemCheckBox");
    x.videoPreview = Named(new QLabel(left), "videoPreview");
    // The picture fills the preview: its size is the row's, not the picture's.
    x.videoPreview->setFixedSize(112, 64);
    x.videoPreview->setAlignment(Qt::AlignCenter);
    // The time, the buttons and the progress bar are children of the preview label, so they lie
    // over the picture and move with it.
    x.previewTimeFrame = Named(new ZFrame(x.videoPreview), "previewTimeFrame");
    x.clockLabel = Named(new QLabel(x.previewTimeFrame), "clockLabel");
    x.clockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    x.durationLabel = Named(new QLabel(x.previewTimeFrame), "durationLabel");
    x.durationLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    x.playButton = Named(new QPushButton(x.videoPreview), "playButton");
    x.playButton->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    x.starButton = Named(new GUI::DropDownButton(x.videoPreview), "starButton");
    x.starButton->setIcon(
        QIcon::fromTheme(QStringLiteral("starred-symbolic"), QIcon::fromTheme(QStringLiteral("starred"))));
    x.conversionProgress = Named(new QProgressBar(x.videoPreview), "conversionProgress");
    // The bar takes percentages and starts hidden, so a row that is not converting shows the bare
    // picture.
    x.conversionProgress->setRange(0, 100);
    x.conversionProgress->setTextVisible(false);
    x.conversionProgress->setMaximumHeight(6);
    x.conversionProgress->hide();
    x.beforeConversionInfoFrame = Named(new ZFrame(left), "beforeConversionInfoFrame");
    Stretching(x.beforeConversionInfoFrame);

    // Makes one "icon and text" cell of a grid. The icon and the label are handed back through
    // references to pointers, which write straight into Widgets, and the frame is returned so that
    // the caller can place it.
    auto labelled = [](QWidget* parent, const char* frameName, const char* iconName, const char* labelName,
                        QLabel*& icon, Gui::ExtendedLabel*& label) {
        auto* frame = Named(new ZFrame(parent), frameName);
        Stretching(frame);
        icon = Named(new QLabel(frame), iconName);
        label = Named(new Gui::ExtendedLabel(frame), labelName);
        Stretching(label);
        QHBoxLayout* layout = HRow();
        layout->setSpacing(4);
        layout->addWidget(icon);
        // With a factor of 1 against 0 for the icon and the closing stretch, the label gets the
        // free width; a long text is cut only when the whole cell is used up.
        layout->addWidget(label, 1);
        layout->addStretch();
        frame->setLayout(layout);
        return frame;
    };

    // 1. The arrow between input and output.
    x.transitionArrow = Named(new QLabel(main->GetMiddleLabelFrame()), "transitionArrow");
    // Fixed in both directions, so the arrow keeps the size of its 16 by 16 picture and leaves all
    // spare width to the columns beside it.
    x.transitionArrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    x.transitionArrow->setPixmap(QIcon::fromTheme(QStringLiteral("go-next")).pixmap(16, 16));
    QHBoxLayout* arrowLayout = Util::NewCompactHBoxLayout();
    arrowLayout->addWidget(x.transitionArrow);
    main->SetMiddleLabelFrameLayout(arrowLayout);

    // 2, 3. The input grid.
    auto* inputFileNameFrame = Named(new ZFrame(x.beforeConversionInfoFrame), "inputFileNameFrame");
    Stretching(inputFileNameFrame);
    x.inputFileName = Named(new Gui::ExtendedLabel(inputFileNameFrame), "inputFileName");
    Stretching(x.inputFileName);
    // Cutting the middle keeps both the start of the name and its extension readable.
    x.inputFileName->SetElideMode(Qt::ElideMiddle);
    QHBoxLayout* inputNameLayout = HRow();
    inputNameLayout->addWidget(x.inputFileName);
    inputFileNameFrame->setLayout(inputNameLayout);
    QWidget* info = x.beforeConversionInfoFrame;
    QFrame* inputContainer = labelled(info, "inputFileContainerFrame", "inputFileContainerIcon", "inputFileContainer",
        x.inputFileContainerIcon, x.inputFileContainer);
    QFrame* inputSize = labelled(
        info, "inputFileSizeFrame", "inputFileSizeIcon", "inputFileSize", x.inputFileSizeIcon, x.inputFileSize);
    QFrame* inputResolution = labelled(info, "inputFileResolutionFrame", "inputFileResolutionIcon",
        "inputFileResolution", x.inputFileResolutionIcon, x.inputFileResolution);
    QFrame* inputCodec = labelled(
        info, "inputFileCodecFrame", "inputFileCodecIcon", "inputFileCodec", x.inputFileCodecIcon, x.inputFileCodec);
    QGridLayout* inputGrid = new QGridLayout();
    inputGrid->setContentsMargins(0, 0, 0, 0);
    inputGrid->setHorizontalSpacing(8);
    inputGrid->setVerticalSpacing(2);
    inputGrid->setSizeConstraint(QLayout::SetMinimumSize);
    // The name spans both columns; below it come container and size, then resolution and codec. A
    // long name can thus use the width of two cells.
    inputGrid->addWidget(inputFileNameFrame, 0, 0, 1, 2);
    inputGrid->addWidget(inputContainer, 1, 0);
    inputGrid->addWidget(inputSize, 1, 1);
    inputGrid->addWidget(inputResolution, 2, 0);
    inputGrid->addWidget(inputCodec, 2, 1);
    x.beforeConversionInfoFrame->setLayout(inputGrid);

    // 4, 5. The controls over the preview picture.
    QHBoxLayout* timeLayout = Util::NewCompactHBoxLayout();
    // Equal stretches on both sides keep the clock and the duration together in the centre of
    // their frame.
    timeLayout->addStretch();
    timeLayout->addWidget(x.clockLabel);
    timeLayout->addWidget(x.durationLabel);
    timeLayout->addStretch();
    x.previewTimeFrame->setLayout(timeLayout);
    QVBoxLayout* previewLayout = Util::NewCompactVBoxLayout();
    QHBoxLayout* topLine = Util::NewCompactHBoxLayout();
    QVBoxLayout* topLeft = Util::NewCompactVBoxLayout();
    topLeft->addWidget(x.previewTimeFrame, 0, Qt::AlignLeft | Qt::AlignTop);
    topLeft->addWidget(x.playButton, 0, Qt::AlignLeft | Qt::AlignTop);
    topLeft->addStretch();
    topLine->addLayout(topLeft);
    // The stretch pushes the star button to the right edge, away from the time and the play button
    // on the left.
    topLine->addStretch();
    topLine->addWidget(x.starButton, 0, Qt::AlignRight | Qt::AlignTop);
    previewLayout->addLayout(topLine);
    // Takes up the height between the top line and the progress bar, which keeps the bar at the
    // bottom edge of the picture.
    previewLayout->addStretch();
    previewLayout->addWidget(x.conversionProgress);
    // A label may have a layout of its own: it still paints its picture, and the layout places the
    // children above it. The fixed size set earlier holds, so the contents cannot stretch the
    // preview.
    x.videoPreview->setLayout(previewLayout);

    // 6. The left column.
    QHBoxLayout* leftLayout = Util::NewCompactHBoxLayout();
    leftLayout->setSpacing(8);
    leftLayout->addWidget(x.selectItemCheckBox);
    leftLayout->addWidget(x.videoPreview);
    leftLayout->addWidget(x.beforeConversionInfoFrame);
    main->SetLeftFrameLayout(leftLayout);
    // Created after the preview got its layout and not added to it, so no layout gives this label
    // a place or a size.
    x.previewOverlayLabel = Named(new QLabel(x.videoPreview), "previewOverlayLabel");
    // The label lies above the play and star buttons; without this attribute it would take the
    // clicks meant for them.
    x.previewOverlayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    x.previewOverlayLabel->raise();

    // 7, 8. The output grid.
    auto* outputFileNameFrame = Named(new ZFrame(middle), "outputFileNameFrame");
    Stretching(outputFileNameFrame);
    x.outputFileName = Named(new GUI::TailDotsLabel(outputFileNameFrame), "outputFileName");
    Stretching(x.outputFileName);
    x.outputFileNameEditButton = Named(new GUI::DropDownButton(outputFileNameFrame), "outputFileNameEditButton");
    x.outputFileNameEditButton->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
    Util::ApplyWidgetStyle(x.outputFileNameEditButton, QStringLiteral("smallButton"), "styleHint");
    QHBoxLayout* outputNameLayout = HRow();
    // The name has the only stretch factor, so it gets the free width and the edit button stays at
    // the right end at its own size.
    outputNameLayout->addWidget(x.outputFileName, 1);
    outputNameLayout->addWidget(x.outputFileNameEditButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    outputFileNameFrame->setLayout(outputNameLayout);
    QFrame* outputContainer = labelled(middle, "outputFileContainerFrame", "outputFileContainerIcon",
        "outputFileContainer", x.outputFileContainerIcon, x.outputFileContainer);
    auto* outputSizeFrame = Named(new ZFrame(middle), "outputFileSizeFrame");
    Stretching(outputSizeFrame);
    // The size cell of the output is a button, not a label: a click on it selects the row and asks
    // for the quality editor, with this widget as the anchor.
    x.outputQualityWidget = Named(new GUI::ComboBoxButton(outputSizeFrame), "outputQualityWidget");
    QHBoxLayout* outputSizeLayout = HRow();
    outputSizeLayout->addWidget(x.outputQualityWidget);
    outputSizeLayout->addStretch();
    outputSizeFrame->setLayout(outputSizeLayout);
    QFrame* outputResolution = labelled(middle, "outputFileResolutionFrame", "outputFileResolutionIcon",
        "outputFileResolution", x.outputFileResolutionIcon, x.outputFileResolution);
    auto* audioStreamsFrame = Named(new ZFrame(middle), "audioStreamsFrame");
    Stretching(audioStreamsFrame);
    x.audioStreamsWidget = Named(new ComboBoxForMediaStreams(audioStreamsFrame), "audioStreamsWidget");
    // Set here because the common loop at the end of the method does not include this widget.
    x.audioStreamsWidget->setFocusPolicy(Qt::NoFocus);
    QHBoxLayout* audioLayout = HRow();
    audioLayout->addWidget(x.audioStreamsWidget);
    audioLayout->addStretch();
    audioStreamsFrame->setLayout(audioLayout);
    // Uses the same spacing and the same cell order as the input grid, so container faces
    // container and resolution faces resolution across the arrow. A change to one grid should be
    // made in the other as well.
    QGridLayout* outputGrid = new QGridLayout();
    outputGrid->setContentsMargins(0, 0, 0, 0);
    outputGrid->setHorizontalSpacing(8);
    outputGrid->setVerticalSpacing(2);
    outputGrid->setSizeConstraint(QLayout::SetMinimumSize);
    outputGrid->addWidget(outputFileNameFrame, 0, 0, 1, 2);
    outputGrid->addWidget(outputContainer, 1, 0);
    outputGrid->addWidget(outputSizeFrame, 1, 1);
    outputGrid->addWidget(outputResolution, 2, 0);
    outputGrid->addWidget(audioStreamsFrame, 2, 1);
    main->SetMiddleFrameFirstLayout(outputGrid);

    // 9. The right column.
    x.statusWidget = Named(new Ostrel::StatusWidget(right), "statusWidget");
    x.editItemButton = Named(new QPushButton(right), "editItemButton");
    x.editItemButton->setIcon(QIcon::fromTheme(QStringLiteral("document-properties")));
    x.deleteItemButton = Named(new QPushButton(right), "deleteItemButton");
    x.deleteItemButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    QHBoxLayout* rightLayout = Util::NewCompactHBoxLayout();
    rightLayout->setSpacing(8);
    QVBoxLayout* rightFirst = Util::NewCompactVBoxLayout();
    // The stretch stands above the status and the edit button and so pushes them down; in the
    // second column it stands below the delete button, which therefore stays in the top corner.
    rightFirst->addStretch();
    rightFirst->addWidget(GUI::CreateTableCell(x.statusWidget, QStringLiteral("statusWidgetCell"), right));
    rightFirst->addWidget(GUI::CreateTableCell(x.editItemButton, QStringLiteral("editItemButtonContainerCell"), right));
    QVBoxLayout* rightSecond = Util::NewCompactVBoxLayout();
    rightSecond->addWidget(GUI::CreateTableCell(x.deleteItemButton, QStringLiteral("deleteButtonContainerCell"), right),
        0, Qt::AlignRight | Qt::AlignTop);
    rightSecond->addStretch();
    rightLayout->addLayout(rightFirst);
    rightLayout->addLayout(rightSecond);
    main->SetRightFrameLayout(rightLayout);

    // 10. The rest.
    x.loading = false;
    // With loading cleared just before this line, slots and events may use the full row's widgets
    // without null checks, so the flag must not be cleared before the last of them exists.
    x.editItemButton->setText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Edit")));
    // Needs the finished status widget and must exist before ConnectFullRow, which connects to it.
    x.informator = std::make_unique<ConversionStatusInformator>(x.statusWidget);
    for (QWidget* control : std::initializer_list<QWidget*> { x.selectItemCheckBox, x.starButton, x.playButton,
             x.outputFileNameEditButton, x.outputQualityWidget, x.editItemButton, x.deleteItemButton }) {
        // A click on these controls or the Tab key does not move the keyboard focus into the row,
        // so the focus stays where it was.
        control->setFocusPolicy(Qt::NoFocus);
    }
    x.NameIconButtons();

    x.starButton->hide();
    // Connected after the initial texts and states are set, so that none of this setup can reach
    // the slots as if the user had done it.
    ConnectFullRow();
    // Comes last, so the stack turns to a page that already has its contents and its connections.
    x.containerStackWidget->setCurrentWidget(x.mainModeFrame);
}

// Call it once per row: the connections are not unique, and a second call would make each click
// act twice. The row is the receiver or context of each one, so they end with it.
void DataItemWidget::ConnectFullRow()
{
    Widgets& x = *w;
    connect(x.informator.get(), &ConversionStatusInformator::OpenAudioEditor, this, &DataItemWidget::OpenAudioEditor);
    connect(x.statusWidget, &Ostrel::StatusWidget::Clicked, this, [this]() { emit ItemSelectionChanged(m_index); });
    connect(x.outputFileNameEditButton, &QPushButton::clicked, this, &DataItemWidget::OnOutputIconClicked);
    // After the emit the handler uses only the statistics object and no member of the row.
    // OnRemoveClicked emits the same signal but counts nothing, so only removals by this button
    // are recorded as such.
    connect(x.deleteItemButton, &QPushButton::clicked, this, [this]() {
        emit ItemAboutToRemove(m_index);
        Ostrel::MainWindowStatistics& statistics = Ostrel::MainWindowStatistics::GetInstance();
        statistics.CountFilesRemoved();
        statistics.SetFileRemovalOption(Ostrel::MainWindowStatistics::RemoveByCloseButton);
    });
    connect(x.starButton, &QPushButton::clicked, this, &DataItemWidget::ShowEffectList);
    // ShowPlayer carries no index. The selection is announced first, so that a directly connected
    // listener already knows which row is meant when the player is asked for.
    connect(x.playButton, &QPushButton::clicked, this, [this]() {
        emit ItemSelectionChanged(m_index);
        emit ShowPlayer();
    });
    // As with the player, ShowEditor names no item and relies on the selection sent just before
    // it.
    connect(x.editItemButton, &QPushButton::clicked, this, [this]() {
        emit ItemSelectionChanged(m_index);
        emit ShowEditor();
    });
    connect(x.selectItemCheckBox, &QCheckBox::stateChanged, this,
        [this](int state) { OnSelectItemRequested(state != Qt::Unchecked); });
    // Qt calls the slots of one signal in the order they were connected, so the row is selected
    // before its quality editor is requested. Swapping these two lines would reverse that.
    connect(x.outputQualityWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(x.outputQualityWidget, &QPushButton::clicked, this, &DataItemWidget::OnOutputFileSizeClicked);
    // A click that only opens the list also selects the row; the choice itself arrives separately
    // through currentIndexesChanged.
    connect(x.audioStreamsWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(x.audioStreamsWidget, &ComboBoxForMediaStreams::currentIndexesChanged, this,
        &DataItemWidget::OnAudioStreamCurrentIndexesChanged);
    connect(x.audioStreamsWidget, &ComboBoxForMediaStreams::ApplyAudioToAll, this, &DataItemWidget::OnApplyAudioToAll);
    // A cancelled change does not simply close the list: the slot sends the model's stored
    // selection once more and sets the widget back to it.
    connect(x.audioStreamsWidget, &ComboBoxForMediaStreams::audioStreamsChangeCanceled, this,
        &DataItemWidget::OnAudioStreamsChangeCanceled);
}

} // namespace Zelmar
