/*
 * Copies an item's data into the widgets of its row, reading it by role through Role or
 * LoadedRole. Each update method reads its roles afresh, and an invalid value stands for unknown
 * data: it ends the method early or gives an empty or fallback text. UpdateNames and UpdateStreams
 * each store one half of the output container text and share the method that joins them. Several
 * methods set the enabled state of the same controls, so the last one to run decides.
 */
#include "FileList/DataItemWidget.h"
#include "FileList/DataItemWidgetInternal.h"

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
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <limits>

namespace Zelmar {

using namespace DataItemWidgetInternal;

// While the row is loading, only the loading label and file name are filled and the method
// returns. A loaded row gets duration, names, size and containers. Without a valid title, both the
// input and the output name show the fallback text, even if an output name exists.
void DataItemWidget::UpdateNames()
{
    const QString fallback = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "File not found"));
    const QVariant title = Role(TitleRole);
    const QString name = title.isValid() ? title.toString() : fallback;
    if (w->loading) {
        w->loadingLabel->setText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Loading file:")));
        w->loadingFileName->SetOriginalText(name);
        const QFont font = w->loadingFileName->font();
        // Measuring text is costly, so the width is recomputed only when name or font changes. An
        // empty name is measured each time, because it equals a default-constructed cached string
        // and a first call would otherwise set no width.
        if (name != w->measuredLoadingName || font != w->measuredLoadingFont || name.isEmpty()) {
            w->loadingFileName->setMaximumWidth(QFontMetrics(font).boundingRect(name).width() + 4);
            w->measuredLoadingName = name;
            w->measuredLoadingFont = font;
        }
        return;
    }
    const QVariant duration = Role(OutputDurationRole);
    // The role's value is divided by 1000000 to get whole seconds, dropping the remainder:
    // 90500000 gives 90, passed on with the HH:mm:ss pattern. An unknown duration clears the label
    // rather than showing zero.
    w->durationLabel->setText(duration.isValid()
            ? Util::DurationInSecondsToString(duration.toLongLong() / 1000000, QStringLiteral("HH:mm:ss"))
            : QString());
    const QVariant outputName = Role(OutputFileNameRole);
    w->outputFileName->SetOriginalText(title.isValid() ? outputName.toString() : fallback);
    w->inputFileName->SetOriginalText(name);
    const QVariant size = Role(SourceSizeRole);
    if (size.isValid()) {
        // Negative sizes are raised to 0 before the cast, since -1 as quint64 would become
        // 18446744073709551615 bytes.
        const quint64 bytes = quint64(std::max<qlonglong>(0, size.toLongLong()));
        w->inputFileSize->SetOriginalText(Util::FormatFileSize(bytes, Util::PrecisionForFileSize(bytes), 0, 1024));
    } else {
        w->inputFileSize->SetOriginalText(QString());
    }
    w->inputFileContainer->SetOriginalText(Role(SourceFormatRole).toString());
    // Stored before the call below, which reads it together with the codec text last stored by
    // UpdateStreams.
    m_outputFormatText = Role(OutputFormatRole).toString();
    UpdateOutputContainerText();
}

// Joins format and codec with a middle dot. Both parts live in members so that either caller can
// refresh the label without reading the other's roles. The label may be null, in which case the
// stored parts are kept and nothing is drawn.
void DataItemWidget::UpdateOutputContainerText()
{
    if (w->outputFileContainer) {
        w->outputFileContainer->SetOriginalText(
            QStringLiteral("%1 \u00b7 %2").arg(m_outputFormatText, m_outputCodecText));
    }
}

// The progress bar shows only while the status is converting; any other valid status hides it. An
// invalid status leaves the bar and the informator as they were.
void DataItemWidget::UpdateProgress()
{
    const QVariant status = LoadedRole(StatusRole);
    if (!status.isValid()) {
        return;
    }
    const int value = status.toInt();
    const Proc::ProcessingError error = ReadProcessingError(Role(ProcessingErrorRole));
    if (value == DataItemStatusConverting) {
        const int progress = Role(ProgressRole).toInt();
        w->conversionProgress->setVisible(true);
        Util::SetProgressValue(w->conversionProgress, progress);
        const QString percent = QStringLiteral("%1%").arg(progress, 0, 10);
        // The tooltip is touched only when the text changes, so repeated updates at the same
        // percentage, such as 42%, cost nothing more than the comparison.
        if (w->conversionProgress->toolTip() != percent) {
            w->conversionProgress->setToolTip(percent);
        }
    } else {
        w->conversionProgress->setVisible(false);
    }
    w->informator->SetStatus(DataItemStatus(value), error);
    const QVariant lowVolume = Role(LowVolumeRole);
    w->informator->SetStatusDetails({ Role(ErrorMessageRole).toString(), lowVolume.isValid() && lowVolume.toBool() });
}

// Prefers the pixmap given by the caller and falls back to a theme icon. The icon's side is two
// thirds of the preview's shorter edge, in integer arithmetic, and at least 16: a 90 by 60 preview
// gives 60 * 2 / 3 = 40, a 20 by 15 one gives 10 and is raised to 16. Without a preview label the
// side is 32.
QPixmap DataItemWidget::Placeholder(const QPixmap& styled, const char* iconName) const
{
    if (!styled.isNull()) {
        return styled;
    }
    // Without a style sheet picture, the kind's icon from the desktop theme.
    const int side = w->videoPreview ? std::min(w->videoPreview->width(), w->videoPreview->height()) * 2 / 3 : 32;
    return QIcon::fromTheme(QString::fromLatin1(iconName)).pixmap(std::max(16, side));
}

// Picks the picture in order of preference: an extracted thumbnail for video and frame kinds, then
// the placeholder of the kind, or the pixmap role for kinds not listed in the switch. An invalid
// type keeps the current picture.
void DataItemWidget::UpdatePreview()
{
    if (w->loading) {
        return;
    }
    // Applies any pending style before the placeholder members are read; otherwise a row not yet
    // shown could miss the style sheet's pictures and fall back to theme icons.
    ensurePolished();
    const QVariant type = Role(PreviewTypeRole);
    if (!type.isValid()) {
        return;
    }
    bool converted = false;
    const int kind = type.toInt(&converted);
    QLabel* preview = w->videoPreview;
    // A valid value that can't be read as an integer must be caught here, because toInt returns 0
    // for it and the switch would treat that 0 as a real kind.
    if (!converted) {
        preview->setPixmap(Placeholder(m_previewInvalid, "dialog-error"));
        return;
    }
    const QVariant videoEdited = Role(VideoEditedRole);
    const QVariant audioEdited = Role(AudioEditedRole);
    const bool edited
        = (videoEdited.isValid() && videoEdited.toBool()) || (audioEdited.isValid() && audioEdited.toBool());
    // A null thumbnail falls through to the switch: a video kind then gets its placeholder, while
    // a frame kind lands in the default branch and uses the pixmap role.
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
        // An audio item's star depends on the audio edit alone, while the other starred kinds
        // accept a video or an audio edit.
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

// Chooses style hints from what the source holds as well as from its container name, so an audio
// container that carries video is still drawn as video.
void DataItemWidget::UpdateInputIcons()
{
    const QVariant containerValue = LoadedRole(SourceFormatRole);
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
        // A source counts as a picture only without audio. Animated formats are excluded from the
        // test and keep the video hint.
        if (!hasAudio && OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages)) {
            containerHint = QStringLiteral("imageContainer");
        }
        Util::ApplyWidgetStyle(w->inputFileResolutionIcon, QStringLiteral("videoResolution"), "styleHint");
    }
    Util::ApplyWidgetStyle(w->inputFileContainerIcon, containerHint, "styleHint");
}

// Unlike the input icons, these depend on the output format's name alone, because the format
// decides what the result can hold. Audio is tested first, then still pictures; everything else,
// animated pictures included, gets the video hints.
void DataItemWidget::UpdateOutputIcons()
{
    const QVariant formatValue = LoadedRole(OutputFormatRole);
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

// Fills the audio track chooser and the resolution, bitrate and codec texts, then refreshes the
// container label and the low volume status. Both formats must be known, otherwise only the
// stacked widget is switched to the main mode frame.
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
    // The last entry of the list is not a track, so a single entry means no audio and three
    // entries mean two tracks. The same entry is cut off before the list goes to the chooser.
    const bool hasAudio = audioTexts.size() > 1;
    const bool audioOutput = Conf::IsAudioContainer(format.toString().toLower().toStdString());

    // Marks the chooser's changes as coming from this method rather than the user. There is no
    // return between here and the reset; adding one would leave the flag set.
    m_updating = true;
    ComboBoxForMediaStreams* chooser = x.audioStreamsWidget;
    chooser->SetAudioPreset(!hasVideo || audioOutput);
    // The format's limit is 0 when it takes any number of tracks; a picture format takes none.
    const QVariant limit = Role(AudioTrackLimitRole);
    const std::string output = format.toString().toLower().toStdString();
    const bool takesAudio
        = !OstrelCore::IsImageFormat(output, Conf::IncludeAnimatedImages) && output != Conf::IFormatFile::FORMAT_GIF;
    // An invalid or negative limit withdraws the chooser, as does an output that takes no audio,
    // GIF included.
    const bool offer = hasAudio && limit.isValid() && limit.toLongLong() >= 0 && takesAudio;
    chooser->SetHasAudio(offer);
    chooser->setEnabled(offer);
    if (offer) {
        // The format's limit is set before the streams, so that it holds from the first fill.
        const qlonglong maximum = limit.toLongLong() > 0 ? limit.toLongLong() : std::numeric_limits<int>::max();
        chooser->SetFormatName(format.toString());
        // The clamp keeps the narrowing to int from overflowing. A limit of 0 has already become
        // the largest int, so it passes as no practical limit, while a limit of 2 stays 2.
        chooser->SetMaxStreamsCount(int(std::min<qlonglong>(maximum, std::numeric_limits<int>::max())));
        chooser->SetStreams(audioTexts.mid(0, audioTexts.size() - 1));
        const QVariant chosen = Role(AudioSelectionRole);
        if (chosen.isValid()) {
            // Selection comes after the streams, since the indexes refer to entries that must
            // already be in the chooser.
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
        // With audio present but its rate unknown the text is empty; "no audio" appears only when
        // the source really has no track.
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

    // Runs after the chooser was enabled above, so that automatic conversion overrides it. This
    // block only disables: when the role is false, the controls keep the state set elsewhere.
    if (Role(AutoConvertRole).toBool()) {
        for (QWidget* control : std::initializer_list<QWidget*> {
                 chooser, x.inputFileName, x.inputFileSize, x.inputFileSizeIcon, x.outputQualityWidget }) {
            control->setEnabled(false);
        }
    }
    UpdateLowVolumeStatus();
}

// Refreshes the compress button, its tooltip and its accessibility texts. Members of a joined item
// are skipped along with loading rows.
void DataItemWidget::UpdateOutputSize()
{
    if (w->loading || m_rowKind == MediaFileItemJoinedMember) {
        return;
    }
    Widgets& x = *w;
    x.outputFileNameEditButton->setVisible(!Role(AutoConvertRole).toBool());
    const QVariant size = Role(OutputSizeRole);
    // A value that isn't a SizePair is replaced by a default one, so FormatSizePair still decides
    // the text for an unknown size.
    const QString sizeText = FormatSizePair(size.canConvert<SizePair>() ? size.value<SizePair>() : SizePair());
    x.outputQualityWidget->setEnabled(Role(SizeEditableRole).toBool());
    const QString compress = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Compress file"));
    const bool image = OstrelCore::IsImageFormat(
        Role(OutputFormatRole).toString().toLower().toStdString(), Conf::ExcludeAnimatedImages);
    // Still pictures show the bare command; other outputs append the size text in brackets.
    const QString text = image ? compress : QStringLiteral("%1 (%2)").arg(compress, sizeText);
    x.outputQualityWidget->SetButtonText(text);
    x.outputQualityWidget->setAccessibleName(text);
    // The level the quality editor names, so that the row tells it without opening the editor.
    const int levelValue = Role(QualityLevelRole).toInt();
    // An undefined level, or one without a name, leaves the tooltip and the description empty
    // instead of showing a label with nothing after it.
    const QString level = levelValue > Ostrel::QualityLevelUndefined ? Ostrel::GetQualityLevelName(levelValue) : QString();
    const QString quality = level.isEmpty() ? QString() : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Quality: %1")).arg(level);
    x.outputQualityWidget->setToolTip(quality);
    x.outputQualityWidget->setAccessibleDescription(quality);
}

// Switches off the controls of an item that can't be opened, is damaged or is copy protected. It
// never enables anything, so it has to run after the code that does.
void DataItemWidget::DisableForFailedItem()
{
    const QVariant status = LoadedRole(StatusRole);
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

// Derives the enabled state from status and formats. The check box is set before the data is
// tested, so it is right even when a role is still invalid.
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
    // Items that can't be opened or are copy protected still count as active here; the closing
    // call to DisableForFailedItem turns their controls off again.
    const bool active = value != DataItemStatusAnalyzing && value != DataItemStatusDamaged;
    const std::string input = container.toString().toLower().toStdString();
    const std::string output = format.toString().toLower().toStdString();
    const bool hasVideo = HasMoreThanOne(Role(VideoStreamTextsRole));
    const bool hasAudio = HasMoreThanOne(Role(AudioStreamTextsRole));
    const bool outputImage = OstrelCore::IsImageFormat(output, Conf::ExcludeAnimatedImages);
    // Editing is refused in three cases: a moving source reduced to a still picture, a source
    // without video going to a picture or GIF, and a source without audio going to an audio
    // format. A still picture converted to another still picture escapes the first case.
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

// Touches the status widget only for a ready item with no processing error whose audio tracks all
// fit. In other states it returns, so a message set for another reason is not overwritten.
void DataItemWidget::UpdateLowVolumeStatus()
{
    const QVariant status = LoadedRole(StatusRole);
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
        // Clears an earlier warning once the volume is no longer low.
        w->statusWidget->SetState(Ostrel::StatusWidget::Default);
        w->statusWidget->SetText(QString());
    }
}

} // namespace Zelmar
