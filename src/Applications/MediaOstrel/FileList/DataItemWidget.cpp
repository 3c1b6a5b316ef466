#include "FileList/DataItemWidget.h"

#include "FileList/ComboBoxForMediaStreams.h"
#include "FileList/ConversionStatusInformator.h"
#include "FileList/ItemTableContainer.h"
#include "FileList/MediaFileListRoles.h"
#include "FileList/RowThumbnails.h"
#include "FileList/StatusWidget.h"
#include "QualityEditor/QualityLevel.h"
#include "Statistics/MainWindowStatistics.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "ui/GuiToolkit/ComboBoxButton.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "ui/GuiToolkit/TableCell.h"
#include "ui/GuiToolkit/TailDotsLabel.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/Formatting.h"
#include "ui/QtUtil/TimeFormatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace Zelmar {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("DataItemWidget", text);
}

QStyle* FusionStyle()
{
    // One style object for every row: a thousand rows must not make a thousand styles.
    static QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QHBoxLayout* HRow(QLayout::SizeConstraint constraint = QLayout::SetMinimumSize)
{
    QHBoxLayout* layout = Util::NewCompactHBoxLayout();
    layout->setSizeConstraint(constraint);
    return layout;
}

void Stretching(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

Proc::ProcessingError ReadProcessingError(const QVariant& value)
{
    if (value.canConvert<Proc::ProcessingError>() && value.userType() == qMetaTypeId<Proc::ProcessingError>()) {
        return value.value<Proc::ProcessingError>();
    }
    return Proc::ProcessingError(value.toInt());
}

bool HasMoreThanOne(const QVariant& list)
{
    return list.toStringList().size() > 1;
}

} // namespace

QString FormatSizePair(const SizePair& pair)
{
    const QString minimum = Util::FormatFileSize(pair.first, Util::PrecisionForFileSize(pair.first), 0, 1024);
    const QString maximum = Util::FormatFileSize(pair.second, Util::PrecisionForFileSize(pair.second), 0, 1024);
    return minimum == maximum ? minimum : QStringLiteral("~%1").arg(maximum);
}

struct DataItemWidget::Widgets {
    // Loading page.
    QLabel* loadingLabel = nullptr;
    Gui::ExtendedLabel* loadingFileName = nullptr;
    QFrame* loadingFrame = nullptr;
    ItemTableContainer* mainModeFrame = nullptr;
    QStackedWidget* containerStackWidget = nullptr;
    bool loading = true;

    // Full row.
    QCheckBox* selectItemCheckBox = nullptr;
    QLabel* videoPreview = nullptr;
    QFrame* previewTimeFrame = nullptr;
    QLabel* clockLabel = nullptr;
    QLabel* durationLabel = nullptr;
    QPushButton* playButton = nullptr;
    GUI::DropDownButton* starButton = nullptr;
    QProgressBar* conversionProgress = nullptr;
    QLabel* previewOverlayLabel = nullptr;
    QFrame* beforeConversionInfoFrame = nullptr;
    Gui::ExtendedLabel* inputFileName = nullptr;
    QLabel* inputFileContainerIcon = nullptr;
    Gui::ExtendedLabel* inputFileContainer = nullptr;
    QLabel* inputFileSizeIcon = nullptr;
    Gui::ExtendedLabel* inputFileSize = nullptr;
    QLabel* inputFileResolutionIcon = nullptr;
    Gui::ExtendedLabel* inputFileResolution = nullptr;
    QLabel* inputFileCodecIcon = nullptr;
    Gui::ExtendedLabel* inputFileCodec = nullptr;
    QLabel* transitionArrow = nullptr;
    GUI::TailDotsLabel* outputFileName = nullptr;
    GUI::DropDownButton* outputFileNameEditButton = nullptr;
    QLabel* outputFileContainerIcon = nullptr;
    Gui::ExtendedLabel* outputFileContainer = nullptr;
    GUI::ComboBoxButton* outputQualityWidget = nullptr;
    QLabel* outputFileResolutionIcon = nullptr;
    Gui::ExtendedLabel* outputFileResolution = nullptr;
    ComboBoxForMediaStreams* audioStreamsWidget = nullptr;
    Ostrel::StatusWidget* statusWidget = nullptr;
    QPushButton* editItemButton = nullptr;
    QPushButton* deleteItemButton = nullptr;
    std::unique_ptr<ConversionStatusInformator> informator;

    // Icon-only buttons are named for screen readers and test robots, again on a language change.
    void NameIconButtons()
    {
        playButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Play")));
        starButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Applied edits")));
        outputFileNameEditButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Rename output file")));
        deleteItemButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Remove file")));
        selectItemCheckBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Convert this file")));
    }
};

DataItemWidget::DataItemWidget(const QModelIndex& index, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , w(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("DataItemWidget"));
    setStyle(FusionStyle());
    setAttribute(Qt::WA_StyledBackground);

    w->loadingLabel = Named(new QLabel(this), "loadingLabel");
    w->loadingLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    w->loadingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w->loadingFileName = Named(new Gui::ExtendedLabel(this), "loadingFileName");
    w->loadingFileName->SetElideMode(Qt::ElideMiddle);
    w->loadingFileName->setWordWrap(false);
    w->loadingFileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w->loadingFileName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    w->loadingFrame = Named(new ZFrame(this), "loadingFrame");
    QHBoxLayout* loadingLayout = Util::NewCompactHBoxLayout();
    loadingLayout->setSpacing(6);
    loadingLayout->addWidget(w->loadingLabel, 0);
    loadingLayout->addWidget(w->loadingFileName, 1);
    loadingLayout->setAlignment(Qt::AlignCenter);
    w->loadingFrame->setLayout(loadingLayout);
    w->mainModeFrame = Named(new ItemTableContainer(this), "mainModeFrame");
    w->containerStackWidget = Named(new QStackedWidget(this), "containerStackWidget");
    w->containerStackWidget->addWidget(w->loadingFrame);
    w->containerStackWidget->addWidget(w->mainModeFrame);
    w->containerStackWidget->setCurrentIndex(0);
    QVBoxLayout* own = Util::CreateVBoxLayout(this);
    own->addWidget(w->containerStackWidget);
}

DataItemWidget::~DataItemWidget() = default;

QVariant DataItemWidget::Role(int role) const
{
    return m_index.isValid() ? m_index.data(role) : QVariant();
}

uint32_t DataItemWidget::Uid() const
{
    return Role(ItemUidRole).toUInt();
}

bool DataItemWidget::IsLoadingMode() const
{
    return w->loading;
}

void DataItemWidget::BuildTemplateLayout()
{
    BuildFullLayout();
}

void DataItemWidget::UpdateWidget()
{
    bool converted = false;
    m_rowKind = Role(RowKindRole).toInt(&converted);
    if (!converted) {
        m_rowKind = 0;
    }
    if (m_rowKind == MediaFileItemJoinHeader) {
        hide();
        return;
    }
    const QVariant status = Role(StatusRole);
    const int statusValue = status.toInt();
    if (status.isValid() && statusValue != DataItemStatusAnalyzing) {
        if (w->loading && !IsOnScreen() && m_index.isValid()) {
            m_fullLayoutPending = true;
            UpdateNames();
            return;
        }
        BuildFullLayout();
        if (statusValue == DataItemStatusConverting) {
            UpdateProgress();
            return;
        }
    }
    UpdateNames();
    UpdateProgress();
    UpdatePreview();
    UpdateInputIcons();
    UpdateOutputIcons();
    UpdateStreams();
    UpdateOutputSize();
    DisableForFailedItem();
    UpdateEnabledState();
    if (status.isValid() && w->selectItemCheckBox) {
        const QSignalBlocker blocker(w->selectItemCheckBox);
        w->selectItemCheckBox->setChecked(Role(CheckedRole).toBool());
    }
}

void DataItemWidget::UpdateWidgetByUid(uint32_t itemUid)
{
    if (itemUid != 0 && itemUid == Uid()) {
        UpdateWidget();
    }
}

void DataItemWidget::BuildFullLayout()
{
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
    x.previewTimeFrame = Named(new ZFrame(x.videoPreview), "previewTimeFrame");
    x.clockLabel = Named(new QLabel(x.previewTimeFrame), "clockLabel");
    x.clockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    x.durationLabel = Named(new QLabel(x.previewTimeFrame), "durationLabel");
    x.durationLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    x.playButton = Named(new QPushButton(x.videoPreview), "playButton");
    x.playButton->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    x.starButton = Named(new GUI::DropDownButton(x.videoPreview), "starButton");
    x.starButton->setIcon(QIcon::fromTheme(QStringLiteral("starred")));
    x.conversionProgress = Named(new QProgressBar(x.videoPreview), "conversionProgress");
    x.conversionProgress->setRange(0, 100);
    x.conversionProgress->setTextVisible(false);
    x.conversionProgress->setMaximumHeight(6);
    x.conversionProgress->hide();
    x.beforeConversionInfoFrame = Named(new ZFrame(left), "beforeConversionInfoFrame");
    Stretching(x.beforeConversionInfoFrame);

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
        layout->addWidget(label, 1);
        layout->addStretch();
        frame->setLayout(layout);
        return frame;
    };

    // 1. The arrow between input and output.
    x.transitionArrow = Named(new QLabel(main->GetMiddleLabelFrame()), "transitionArrow");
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
    inputGrid->addWidget(inputFileNameFrame, 0, 0, 1, 2);
    inputGrid->addWidget(inputContainer, 1, 0);
    inputGrid->addWidget(inputSize, 1, 1);
    inputGrid->addWidget(inputResolution, 2, 0);
    inputGrid->addWidget(inputCodec, 2, 1);
    x.beforeConversionInfoFrame->setLayout(inputGrid);

    // 4, 5. The controls over the preview picture.
    QHBoxLayout* timeLayout = Util::NewCompactHBoxLayout();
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
    topLine->addStretch();
    topLine->addWidget(x.starButton, 0, Qt::AlignRight | Qt::AlignTop);
    previewLayout->addLayout(topLine);
    previewLayout->addStretch();
    previewLayout->addWidget(x.conversionProgress);
    x.videoPreview->setLayout(previewLayout);

    // 6. The left column.
    QHBoxLayout* leftLayout = Util::NewCompactHBoxLayout();
    leftLayout->setSpacing(8);
    leftLayout->addWidget(x.selectItemCheckBox);
    leftLayout->addWidget(x.videoPreview);
    leftLayout->addWidget(x.beforeConversionInfoFrame);
    main->SetLeftFrameLayout(leftLayout);
    x.previewOverlayLabel = Named(new QLabel(x.videoPreview), "previewOverlayLabel");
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
    outputNameLayout->addWidget(x.outputFileName, 1);
    outputNameLayout->addWidget(x.outputFileNameEditButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    outputFileNameFrame->setLayout(outputNameLayout);
    QFrame* outputContainer = labelled(middle, "outputFileContainerFrame", "outputFileContainerIcon",
        "outputFileContainer", x.outputFileContainerIcon, x.outputFileContainer);
    auto* outputSizeFrame = Named(new ZFrame(middle), "outputFileSizeFrame");
    Stretching(outputSizeFrame);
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
    x.audioStreamsWidget->setFocusPolicy(Qt::NoFocus);
    QHBoxLayout* audioLayout = HRow();
    audioLayout->addWidget(x.audioStreamsWidget);
    audioLayout->addStretch();
    audioStreamsFrame->setLayout(audioLayout);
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
    x.editItemButton->setText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Edit")));
    x.informator = std::make_unique<ConversionStatusInformator>(x.statusWidget);
    for (QWidget* control : std::initializer_list<QWidget*> { x.selectItemCheckBox, x.starButton, x.playButton,
             x.outputFileNameEditButton, x.outputQualityWidget, x.editItemButton, x.deleteItemButton }) {
        control->setFocusPolicy(Qt::NoFocus);
    }
    x.NameIconButtons();

    x.starButton->hide();
    ConnectFullRow();
    x.containerStackWidget->setCurrentWidget(x.mainModeFrame);
}

void DataItemWidget::ConnectFullRow()
{
    Widgets& x = *w;
    connect(x.informator.get(), &ConversionStatusInformator::OpenAudioEditor, this, &DataItemWidget::OpenAudioEditor);
    connect(x.statusWidget, &Ostrel::StatusWidget::Clicked, this, [this]() { emit ItemSelectionChanged(m_index); });
    connect(x.outputFileNameEditButton, &QPushButton::clicked, this, &DataItemWidget::OnOutputIconClicked);
    connect(x.deleteItemButton, &QPushButton::clicked, this, [this]() {
        emit ItemAboutToRemove(m_index);
        Ostrel::MainWindowStatistics& statistics = Ostrel::MainWindowStatistics::GetInstance();
        statistics.CountFilesRemoved();
        statistics.SetFileRemovalOption(Ostrel::MainWindowStatistics::RemoveByCloseButton);
    });
    connect(x.starButton, &QPushButton::clicked, this, &DataItemWidget::ShowEffectList);
    connect(x.playButton, &QPushButton::clicked, this, [this]() {
        emit ItemSelectionChanged(m_index);
        emit ShowPlayer();
    });
    connect(x.editItemButton, &QPushButton::clicked, this, [this]() {
        emit ItemSelectionChanged(m_index);
        emit ShowEditor();
    });
    connect(x.selectItemCheckBox, &QCheckBox::stateChanged, this,
        [this](int state) { OnSelectItemRequested(state != Qt::Unchecked); });
    connect(x.outputQualityWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(x.outputQualityWidget, &QPushButton::clicked, this, &DataItemWidget::OnOutputFileSizeClicked);
    connect(x.audioStreamsWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(x.audioStreamsWidget, &ComboBoxForMediaStreams::currentIndexesChanged, this,
        &DataItemWidget::OnAudioStreamCurrentIndexesChanged);
    connect(x.audioStreamsWidget, &ComboBoxForMediaStreams::ApplyAudioToAll, this, &DataItemWidget::OnApplyAudioToAll);
    connect(x.audioStreamsWidget, &ComboBoxForMediaStreams::audioStreamsChangeCanceled, this,
        &DataItemWidget::OnAudioStreamsChangeCanceled);
}

void DataItemWidget::UpdateNames()
{
    const QString fallback = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "File not found"));
    const QVariant title = Role(TitleRole);
    const QString name = title.isValid() ? title.toString() : fallback;
    if (w->loading) {
        w->loadingLabel->setText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Loading file:")));
        w->loadingFileName->SetOriginalText(name);
        const QFontMetrics metrics(w->loadingFileName->font());
        w->loadingFileName->setMaximumWidth(metrics.boundingRect(name).width() + 4);
        return;
    }
    const QVariant duration = Role(OutputDurationRole);
    w->durationLabel->setText(duration.isValid()
            ? Util::DurationInSecondsToString(duration.toLongLong() / 1000000, QStringLiteral("HH:mm:ss"))
            : QString());
    const QVariant outputName = Role(OutputFileNameRole);
    w->outputFileName->SetOriginalText(title.isValid() ? outputName.toString() : fallback);
    w->inputFileName->SetOriginalText(name);
    const QVariant size = Role(SourceSizeRole);
    if (size.isValid()) {
        const quint64 bytes = quint64(std::max<qlonglong>(0, size.toLongLong()));
        w->inputFileSize->SetOriginalText(Util::FormatFileSize(bytes, Util::PrecisionForFileSize(bytes), 0, 1024));
    } else {
        w->inputFileSize->SetOriginalText(QString());
    }
    w->inputFileContainer->SetOriginalText(Role(SourceFormatRole).toString());
    m_outputFormatText = Role(OutputFormatRole).toString();
    UpdateOutputContainerText();
}

void DataItemWidget::UpdateOutputContainerText()
{
    if (w->outputFileContainer) {
        w->outputFileContainer->SetOriginalText(
            QStringLiteral("%1 \u00b7 %2").arg(m_outputFormatText, m_outputCodecText));
    }
}

void DataItemWidget::UpdateProgress()
{
    if (w->loading) {
        return;
    }
    const QVariant status = Role(StatusRole);
    if (!status.isValid()) {
        return;
    }
    const int value = status.toInt();
    const Proc::ProcessingError error = ReadProcessingError(Role(ProcessingErrorRole));
    if (value == DataItemStatusConverting) {
        const int progress = Role(ProgressRole).toInt();
        w->conversionProgress->setVisible(true);
        w->conversionProgress->setValue(progress);
        w->conversionProgress->setToolTip(QStringLiteral("%1%").arg(progress, 0, 10));
    } else {
        w->conversionProgress->setVisible(false);
    }
    w->informator->SetStatus(DataItemStatus(value), error);
    const QVariant lowVolume = Role(LowVolumeRole);
    w->informator->SetStatusDetails({ Role(ErrorMessageRole).toString(), lowVolume.isValid() && lowVolume.toBool() });
}

QPixmap DataItemWidget::Placeholder(const QPixmap& styled, const char* iconName) const
{
    if (!styled.isNull()) {
        return styled;
    }
    // Without a style sheet picture, the kind's icon from the desktop theme.
    const int side = w->videoPreview ? std::min(w->videoPreview->width(), w->videoPreview->height()) * 2 / 3 : 32;
    return QIcon::fromTheme(QString::fromLatin1(iconName)).pixmap(std::max(16, side));
}

void DataItemWidget::UpdatePreview()
{
    if (w->loading) {
        return;
    }
    ensurePolished();
    const QVariant type = Role(PreviewTypeRole);
    if (!type.isValid()) {
        return;
    }
    bool converted = false;
    const int kind = type.toInt(&converted);
    QLabel* preview = w->videoPreview;
    if (!converted) {
        preview->setPixmap(Placeholder(m_previewInvalid, "dialog-error"));
        return;
    }
    const QVariant videoEdited = Role(VideoEditedRole);
    const QVariant audioEdited = Role(AudioEditedRole);
    const bool edited
        = (videoEdited.isValid() && videoEdited.toBool()) || (audioEdited.isValid() && audioEdited.toBool());
    if ((kind == MediaFileItemPreviewVideo || kind == MediaFileItemPreviewFrame) && m_thumbnails) {
        const QPixmap extracted = m_thumbnails->Get(Uid());
        if (!extracted.isNull()) {
            preview->setPixmap(extracted.scaled(preview->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            w->starButton->setVisible(edited);
            w->playButton->setVisible(true);
            return;
        }
    }
    switch (kind) {
    case MediaFileItemPreviewNone:
        preview->setPixmap(Placeholder(m_previewInvalid, "dialog-error"));
        break;
    case MediaFileItemPreviewVideo:
        preview->setPixmap(Placeholder(m_previewVideo, "video-x-generic"));
        w->starButton->setVisible(edited);
        w->playButton->setVisible(true);
        break;
    case MediaFileItemPreviewAudio:
        preview->setPixmap(Placeholder(m_previewAudio, "audio-x-generic"));
        w->starButton->setVisible(audioEdited.isValid() && audioEdited.toBool());
        w->playButton->setVisible(true);
        break;
    case MediaFileItemPreviewOther:
        preview->setPixmap(Placeholder(m_previewUnknown, "image-x-generic"));
        break;
    default: {
        const QPixmap picture = Role(PreviewPixmapRole).value<QPixmap>();
        if (!picture.isNull()) {
            preview->setPixmap(picture.scaled(preview->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            w->starButton->setVisible(edited);
            w->playButton->setVisible(true);
        } else {
            preview->setPixmap(Placeholder(m_previewInvalid, "dialog-error"));
        }
        break;
    }
    }
}

void DataItemWidget::UpdateInputIcons()
{
    if (w->loading) {
        return;
    }
    const QVariant containerValue = Role(SourceFormatRole);
    if (!containerValue.isValid()) {
        return;
    }
    const std::string container = containerValue.toString().toLower().toStdString();
    const bool hasVideo = HasMoreThanOne(Role(VideoStreamTextsRole));
    const bool hasAudio = HasMoreThanOne(Role(AudioStreamTextsRole));
    QString containerHint = QStringLiteral("videContainer");
    if (!hasVideo && Conf::IsAudioContainer(container)) {
        containerHint = QStringLiteral("audioContainer");
        Util::ApplyWidgetStyle(w->inputFileResolutionIcon, QStringLiteral("audioResolution"), "styleHint");
    } else {
        if (!hasAudio && OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages)) {
            containerHint = QStringLiteral("imageContainer");
        }
        Util::ApplyWidgetStyle(w->inputFileResolutionIcon, QStringLiteral("videoResolution"), "styleHint");
    }
    Util::ApplyWidgetStyle(w->inputFileContainerIcon, containerHint, "styleHint");
}

void DataItemWidget::UpdateOutputIcons()
{
    if (w->loading) {
        return;
    }
    const QVariant formatValue = Role(OutputFormatRole);
    if (!formatValue.isValid()) {
        return;
    }
    const std::string format = formatValue.toString().toLower().toStdString();
    QString container = QStringLiteral("videContainer");
    QString resolution = QStringLiteral("videoResolution");
    if (Conf::IsAudioContainer(format)) {
        container = QStringLiteral("audioContainer");
        resolution = QStringLiteral("audioResolution");
    } else if (OstrelCore::IsImageFormat(format, Conf::ExcludeAnimatedImages)) {
        container = QStringLiteral("imageContainer");
        resolution = QStringLiteral("imageResolution");
    }
    Util::ApplyWidgetStyle(w->outputFileContainerIcon, container, "styleHint");
    Util::ApplyWidgetStyle(w->outputFileResolutionIcon, resolution, "styleHint");
}

void DataItemWidget::UpdateStreams()
{
    if (w->loading) {
        return;
    }
    Widgets& x = *w;
    x.containerStackWidget->setCurrentWidget(x.mainModeFrame);
    const QVariant format = Role(OutputFormatRole);
    const QVariant container = Role(SourceFormatRole);
    if (!format.isValid() || !container.isValid()) {
        return;
    }
    const QStringList audioTexts = Role(AudioStreamTextsRole).toStringList();
    const bool hasVideo = HasMoreThanOne(Role(VideoStreamTextsRole));
    const bool hasAudio = audioTexts.size() > 1;
    const bool audioOutput = Conf::IsAudioContainer(format.toString().toLower().toStdString());

    m_updating = true;
    ComboBoxForMediaStreams* chooser = x.audioStreamsWidget;
    chooser->SetAudioPreset(!hasVideo || audioOutput);
    // The format's limit is 0 when it takes any number of tracks; a picture format takes none.
    const QVariant limit = Role(AudioTrackLimitRole);
    const std::string output = format.toString().toLower().toStdString();
    const bool takesAudio
        = !OstrelCore::IsImageFormat(output, Conf::IncludeAnimatedImages) && output != Conf::IFormatFile::FORMAT_GIF;
    const bool offer = hasAudio && limit.isValid() && limit.toLongLong() >= 0 && takesAudio;
    chooser->SetHasAudio(offer);
    chooser->setEnabled(offer);
    if (offer) {
        // The format's limit is set before the streams, so that it holds from the first fill.
        const qlonglong maximum = limit.toLongLong() > 0 ? limit.toLongLong() : std::numeric_limits<int>::max();
        chooser->SetFormatName(format.toString());
        chooser->SetMaxStreamsCount(int(std::min<qlonglong>(maximum, std::numeric_limits<int>::max())));
        chooser->SetStreams(audioTexts.mid(0, audioTexts.size() - 1));
        const QVariant chosen = Role(AudioSelectionRole);
        if (chosen.isValid()) {
            chooser->SetCurrentIndexes(chosen.toList());
        }
    }

    if (hasVideo) {
        const QVariant resolution = Role(SourceResolutionRole);
        x.inputFileResolution->SetOriginalText(resolution.isValid() ? resolution.toString() : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no video")));
    } else if (hasAudio) {
        // A track whose rate nobody knows is still a track: the rate is left out, not denied.
        const QVariant bitrate = Role(SourceBitrateRole);
        x.inputFileResolution->SetOriginalText(bitrate.isValid() ? bitrate.toString() : QString());
    }
    // A video format gets only the audio of a source without pictures: its rate is what it has.
    if (audioOutput || (!hasVideo && hasAudio && takesAudio)) {
        const QVariant bitrate = Role(OutputBitrateRole);
        x.outputFileResolution->SetOriginalText(
            bitrate.isValid() ? bitrate.toString() : (hasAudio ? QString() : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no audio"))));
    } else {
        const QVariant resolution = Role(OutputResolutionRole);
        x.outputFileResolution->SetOriginalText(resolution.isValid() ? resolution.toString() : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no video")));
    }
    const QVariant inputCodec = Role(SourceCodecRole);
    x.inputFileCodec->SetOriginalText(
        inputCodec.isValid() ? inputCodec.toString() : (hasVideo || !hasAudio ? Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no video")) : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no audio"))));
    const QVariant outputCodec = Role(OutputCodecRole);
    m_outputCodecText
        = outputCodec.isValid() ? outputCodec.toString() : (audioOutput ? Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no audio")) : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "no video")));
    UpdateOutputContainerText();
    m_updating = false;

    if (Role(AutoConvertRole).toBool()) {
        for (QWidget* control : std::initializer_list<QWidget*> {
                 chooser, x.inputFileName, x.inputFileSize, x.inputFileSizeIcon, x.outputQualityWidget }) {
            control->setEnabled(false);
        }
    }
    UpdateLowVolumeStatus();
}

void DataItemWidget::UpdateOutputSize()
{
    if (w->loading || m_rowKind == MediaFileItemJoinedMember) {
        return;
    }
    Widgets& x = *w;
    x.outputFileNameEditButton->setVisible(!Role(AutoConvertRole).toBool());
    const QVariant size = Role(OutputSizeRole);
    const QString sizeText = FormatSizePair(size.canConvert<SizePair>() ? size.value<SizePair>() : SizePair());
    x.outputQualityWidget->setEnabled(Role(SizeEditableRole).toBool());
    const QString compress = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Compress file"));
    const bool image = OstrelCore::IsImageFormat(
        Role(OutputFormatRole).toString().toLower().toStdString(), Conf::ExcludeAnimatedImages);
    const QString text = image ? compress : QStringLiteral("%1 (%2)").arg(compress, sizeText);
    x.outputQualityWidget->SetButtonText(text);
    x.outputQualityWidget->setAccessibleName(text);
    // The level the quality editor names, so that the row tells it without opening the editor.
    const int levelValue = Role(QualityLevelRole).toInt();
    const QString level = levelValue > Ostrel::QualityLevelUndefined ? Ostrel::GetQualityLevelName(levelValue) : QString();
    const QString quality = level.isEmpty() ? QString() : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Quality: %1")).arg(level);
    x.outputQualityWidget->setToolTip(quality);
    x.outputQualityWidget->setAccessibleDescription(quality);
}

void DataItemWidget::DisableForFailedItem()
{
    if (w->loading) {
        return;
    }
    const QVariant status = Role(StatusRole);
    if (!status.isValid()) {
        return;
    }
    const int value = status.toInt();
    if (value != DataItemStatusCannotOpen && value != DataItemStatusDamaged && value != DataItemStatusCopyProtected) {
        return;
    }
    Widgets& x = *w;
    for (QWidget* control :
        std::initializer_list<QWidget*> { x.audioStreamsWidget, x.outputQualityWidget, x.editItemButton,
            x.outputFileName, x.outputFileNameEditButton, x.starButton, x.playButton, x.durationLabel, x.clockLabel }) {
        control->setEnabled(false);
    }
}

void DataItemWidget::UpdateEnabledState()
{
    if (w->loading) {
        return;
    }
    Widgets& x = *w;
    x.selectItemCheckBox->setEnabled(m_rowKind != MediaFileItemJoinedMember);
    const QVariant status = Role(StatusRole);
    const QVariant format = Role(OutputFormatRole);
    const QVariant container = Role(SourceFormatRole);
    if (!status.isValid() || !format.isValid() || !container.isValid()) {
        return;
    }
    const int value = status.toInt();
    const bool active = value != DataItemStatusAnalyzing && value != DataItemStatusDamaged;
    const std::string input = container.toString().toLower().toStdString();
    const std::string output = format.toString().toLower().toStdString();
    const bool hasVideo = HasMoreThanOne(Role(VideoStreamTextsRole));
    const bool hasAudio = HasMoreThanOne(Role(AudioStreamTextsRole));
    const bool outputImage = OstrelCore::IsImageFormat(output, Conf::ExcludeAnimatedImages);
    const bool notEditable = (hasVideo && !OstrelCore::IsImageFormat(input, Conf::ExcludeAnimatedImages) && outputImage)
        || (!hasVideo && (outputImage || output == Conf::IFormatFile::FORMAT_GIF))
        || (!hasAudio && Conf::IsAudioContainer(output));
    x.outputQualityWidget->setEnabled(active);
    x.editItemButton->setEnabled(active && !notEditable);
    for (QWidget* control : std::initializer_list<QWidget*> { x.outputFileName, x.outputFileNameEditButton,
             x.starButton, x.playButton, x.durationLabel, x.clockLabel }) {
        control->setEnabled(active);
    }
    DisableForFailedItem();
}

void DataItemWidget::UpdateLowVolumeStatus()
{
    if (w->loading) {
        return;
    }
    const QVariant status = Role(StatusRole);
    if (!status.isValid() || status.toInt() != DataItemStatusReady) {
        return;
    }
    if (ReadProcessingError(Role(ProcessingErrorRole)).GetErrorCode() != 0 || !Role(AllAudioTracksFitRole).toBool()) {
        return;
    }
    const QVariant lowVolume = Role(LowVolumeRole);
    if (lowVolume.isValid() && lowVolume.toBool()) {
        w->statusWidget->SetState(Ostrel::StatusWidget::Warning);
        w->statusWidget->SetText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Low volume")));
    } else {
        w->statusWidget->SetState(Ostrel::StatusWidget::Default);
        w->statusWidget->SetText(QString());
    }
}

void DataItemWidget::OnItemSelectionChanged()
{
    emit ItemSelectionChanged(m_index);
}

void DataItemWidget::ShowEffectList()
{
    if (w->loading) {
        return;
    }
    emit EffectListRequested(m_index, w->starButton);
    emit ItemSelectionChanged(m_index);
}

void DataItemWidget::OnOutputFileSizeClicked()
{
    if (w->loading) {
        return;
    }
    if (Role(RowKindRole).toInt() != MediaFileItemJoinHeader) {
        emit ItemQualityEditorRequested(Uid(), w->outputQualityWidget);
    }
}

void DataItemWidget::OnOutputIconClicked()
{
    if (w->loading) {
        return;
    }
    emit OutputPathEditorRequested(Uid(), w->outputFileNameEditButton);
    emit ItemSelectionChanged(m_index);
}

void DataItemWidget::ActivateRename()
{
    OnOutputIconClicked();
}

void DataItemWidget::OnRemoveClicked()
{
    emit ItemAboutToRemove(m_index);
}

void DataItemWidget::OnSelectItemRequested(bool selected)
{
    emit DataEdited(m_index, selected, CheckedRole);
}

void DataItemWidget::OnAudioStreamCurrentIndexesChanged(QVector<int> index)
{
    if (m_updating) {
        return;
    }
    const qulonglong streams = qulonglong(std::max(0, Role(AudioStreamTextsRole).toStringList().size() - 1));
    emit DataEdited(m_index, QVariant::fromValue(AudioSelection(streams, index)), AudioSelectionRole);
}

void DataItemWidget::OnApplyAudioToAll(QVector<int> indexes)
{
    emit ApplyAudioToAllRequested(Uid(), indexes);
}

void DataItemWidget::OnAudioStreamsChangeCanceled()
{
    const QVariant chosen = Role(AudioSelectionRole);
    if (!chosen.isValid()) {
        return;
    }
    QVector<int> indexes;
    for (const QVariant& value : chosen.toList()) {
        indexes << value.toInt();
    }
    OnAudioStreamCurrentIndexesChanged(indexes);
    if (w->audioStreamsWidget) {
        w->audioStreamsWidget->SetCurrentIndexes(chosen.toList());
    }
}

void DataItemWidget::OnExtractSubtitles(size_t trackIndex)
{
    emit ExtractSubtitles(Uid(), trackIndex);
}

void DataItemWidget::OnApplySubtitlesToAll()
{
    emit ApplySubtitlesToAllRequested(Uid());
}

void DataItemWidget::OnSubtitilesChanged()
{
    if (!m_updating) {
        emit DataEdited(m_index, QVariant(), NotifyItemChangedRole);
    }
}

void DataItemWidget::OnThemeChanged()
{
    UpdatePreview();
}

void DataItemWidget::OnBlockInterface(bool block)
{
    // The window repeats its blocking state on every status change of the core; a row acts on
    // changes only, since its refreshes keep the enabled states right in between.
    if (w->loading || (m_blockKnown && m_blocked == block)) {
        return;
    }
    m_blockKnown = true;
    m_blocked = block;
    for (QWidget* control :
        std::initializer_list<QWidget*> { w->starButton, w->playButton, w->editItemButton, w->selectItemCheckBox }) {
        control->setEnabled(!block);
    }
    DisableForFailedItem();
    UpdateEnabledState();
}

void DataItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!w->loading) {
        w->audioStreamsWidget->HideDropDown();
    }
}

bool DataItemWidget::IsOnScreen() const
{
    // The view keeps every row shown and moves the ones outside its viewport out of sight.
    return isVisible() && !visibleRegion().isEmpty();
}

void DataItemWidget::BuildWhenOnScreen()
{
    if (!m_fullLayoutPending || m_buildQueued) {
        return;
    }
    // After the view has finished moving its rows, not in the middle of it.
    m_buildQueued = true;
    QTimer::singleShot(0, this, [this]() {
        m_buildQueued = false;
        if (m_fullLayoutPending && IsOnScreen()) {
            m_fullLayoutPending = false;
            UpdateWidget();
        }
    });
}

void DataItemWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    BuildWhenOnScreen();
}

void DataItemWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    BuildWhenOnScreen();
}

void DataItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (!w->loading) {
            w->editItemButton->setText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Edit")));
            w->NameIconButtons();
            UpdateInputIcons();
            UpdateOutputIcons();
        }
        // The list model rebuilds its translated stream texts itself, once for all rows, when
        // the language changes; the row only re-reads its own texts.
        UpdateNames();
    }
    QWidget::changeEvent(event);
}

} // namespace Zelmar
