/*
 * Turns an item's processing error and status into the text shown to the user.
 * ComposeItemErrorMessage first answers the error codes whose text does not depend on the status,
 * then goes by the status, and hands a failed conversion to ConversionErrorMessage. That function
 * chooses by code and asks helpers for the codec concerned, the disk that ran full or the
 * acceleration in use. An empty string means there is nothing to tell. Texts with links take the
 * address and the link style as arguments, and links without an address are taken out at the very
 * end.
 */
#include "FileList/ItemErrorMessage.h"

#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/PictureBound.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingApi/TranscodingErrors.h"
#include "ui/QtUtil/Formatting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QVariant>

#include <algorithm>

namespace Zelmar {

namespace {

// QT_TRANSLATE_NOOP marks the texts for extraction under "QObject", and the lookup here must use
// the same context. Qt finds a translation by the exact source text, so even a changed space in a
// literal makes it appear untranslated until the translation files follow.
QString Tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// The application's links manager gives the addresses; without an application (or links) the
// links have no address and the texts still read right.
QString Link(URLKeys key)
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetUrl(key) : QString();
}

QString LinkStyle()
{
    // The style comes from a dynamic property of the application object. If it was never set, the
    // result is an empty string and the links have an empty style attribute.
    QCoreApplication* application = QCoreApplication::instance();
    return application ? application->property("linkStyle").toString() : QString();
}

// The folder itself, or the nearest folder above it that exists.
QString ExistingFolder(const QString& path)
{
    // Made absolute and cleaned first, so that each step up below really removes one folder and
    // does not trip over ".." or a trailing slash.
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // With just /mnt/disk present, "/mnt/disk/out/new" becomes "/mnt/disk/out" and then
    // "/mnt/disk". The free space is asked for an existing folder, since the output folder may be
    // missing.
    while (!QFileInfo::exists(folder)) {
        const QString up = QFileInfo(folder).path();
        // The root is its own parent, so this ends the loop even when not even the root is found.
        if (up == folder) {
            break;
        }
        folder = up;
    }
    return folder;
}

// Where the disk ran full: the output is written in the temporary folder first and then moved to
// its folder, and the two may lie on different disks; the one with less room left is the one that
// filled. Here every path's root is "/", so the drive is told by the mount point, with the folder.
QString FullDiskOf(const ioPath& destination)
{
    QString output = QString::fromStdString(destination.parent_path().ToUtf8());
    // A destination without a folder part is judged by its root instead.
    if (output.isEmpty()) {
        output = QString::fromStdString(destination.root_path().ToUtf8());
    }
    output = ExistingFolder(output);
    QString folder = output;
    QStorageInfo storage(output);
    const QString temporary = ExistingFolder(QString::fromStdString(Proc::JobRunner::DefaultTemporaryDir().ToUtf8()));
    const QStorageInfo temporaryStorage(temporary);
    // The temporary folder is named only if it lies on another mounted disk with less room. With
    // 50 GB free at the output and 200 MB at the temporary folder, the temporary one is reported;
    // on one shared disk, or with equal room, the output folder stays.
    if (temporaryStorage.isValid() && storage.isValid() && temporaryStorage.rootPath() != storage.rootPath()
        && temporaryStorage.bytesAvailable() < storage.bytesAvailable()) {
        folder = temporary;
        storage = temporaryStorage;
    }
    // If the system cannot tell the disk, the root of the destination path stands in for it.
    const QString drive = storage.isValid() && !storage.rootPath().isEmpty()
        ? storage.rootPath()
        : QString::fromStdString(destination.root_path().ToUtf8());
    // The folder is added in brackets when it differs from the mount point: "/mnt/disk
    // (/mnt/disk/out)". When both are the same, the path is given once.
    return drive == folder ? drive : drive + QStringLiteral(" (") + QDir::toNativeSeparators(folder) + QLatin1Char(')');
}

QString ResolutionMessage(const std::string& codecId)
{
    // These two codecs have a limit that can be named. Any other id, an empty one included, gets
    // the general advice.
    if (codecId == Conf::IFormatCodecVideo::CODEC_ID_MPEG1VIDEO
        || codecId == Conf::IFormatCodecVideo::CODEC_ID_MPEG2VIDEO) {
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "MPEG-1 and MPEG-2 codecs do not support resolutions above 3840x2160. Please select a lower "
            "resolution or a different format."));
    }
    return Tr(QT_TRANSLATE_NOOP("QObject",
        "This codec does not support the selected resolution. Please choose another resolution or a different "
        "format."));
}

// The codec the failing step was about: the one the error names, when it names one; otherwise
// the error's description names the encoder, and the preset names the codec of each stream; the
// first stream whose codec or encoder the description mentions is the one.
std::string ErrorCodecId(const DataItem& item, const Proc::ProcessingError& error)
{
    if (!error.GetCodecID().empty()) {
        return error.GetCodecID();
    }
    // An item may have no preset, and then there are no streams to compare the description with.
    const Conf::IPresetPtr preset = item.GetPreset();
    if (!preset) {
        return std::string();
    }
    const std::string description = error.GetErrorDescription();
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        const std::string encoder = preset->GetEncoderName(i);
        const std::string codec = preset->GetCodecId(i);
        // Empty names are left out because find("") succeeds in any text, and the first unnamed
        // stream would then always match. The match is on parts of words, so with two candidates
        // the order of the streams decides.
        if ((!encoder.empty() && description.find(encoder) != std::string::npos)
            || (!codec.empty() && description.find(codec) != std::string::npos)) {
            // The codec id is returned even if it was the encoder's name that matched, since
            // callers compare codec ids.
            return codec;
        }
    }
    return std::string();
}

QString AccelerationMessage(const DataItem& item, const QString& support, const QString& style)
{
    // The advice depends on the acceleration recorded in the item, not on the error code. In each
    // text %1 is the support address and %2 the link style.
    switch (item.GetTranscodingFeatures()) {
    case TranscodingFeaturesHyperpass:
        return Tr(
            QT_TRANSLATE_NOOP("QObject",
                "Conversion error. Please uncheck the \"Enable Hyperpass conversion\" option in Preferences and try "
                "again. If you continue to see this error, contact our <a href=\"%1\" style=\"%2\">Support "
                "Center</a>."))
            .arg(support, style);
    case TranscodingFeaturesIntel:
        return Tr(
            QT_TRANSLATE_NOOP("QObject",
                "Sorry, an unknown conversion error has occurred. Try disabling Intel&reg; HD Graphics acceleration. "
                "If you continue to receive this error, please contact our <a href=\"%1\" style=\"%2\">Support "
                "Center</a>."))
            .arg(support, style);
    case TranscodingFeaturesNvidia:
        return Tr(
            QT_TRANSLATE_NOOP("QObject",
                "Sorry, an unknown conversion error has occurred. Try disabling NVIDIA GPU acceleration or updating "
                "your NVIDIA driver. If you continue to receive this error, please contact our <a href=\"%1\" "
                "style=\"%2\">Support Center</a>."))
            .arg(support, style);
    default:
        return Tr(
            QT_TRANSLATE_NOOP("QObject",
                "Sorry, unknown conversion error occured. Contact <a href=\"%1\" style=\"%2\">our support team</a>, "
                "please."))
            .arg(support, style);
    }
}

// Used for items whose conversion failed. Most codes have a fixed text, while a few need the item
// to find the codec, the streams or the disk. A code without a case gives an empty string, so a
// new error code stays silent until it is added here.
QString ConversionErrorMessage(
    const DataItem& item, const Proc::ProcessingError& error, const QString& support, const QString& style)
{
    switch (error.GetErrorCode()) {
    case 1:
        return Tr(
            QT_TRANSLATE_NOOP("QObject", "Conversion error. Audio files cannot be converted into image formats."));
    case 2:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings: unsupported stream type."));
    case 3:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings."));
    case 4:
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "Conversion error. Invalid preset settings: stream type is not supported by the specified format."));
    case 5:
        return Tr(QT_TRANSLATE_NOOP(
            "QObject", "Conversion error. Invalid preset settings: too many streams for specified format."));
    case 6:
        return Tr(QT_TRANSLATE_NOOP(
            "QObject", "Conversion error. Invalid preset settings: unsupported codec for specified format."));
    case 7:
        return Tr(QT_TRANSLATE_NOOP(
            "QObject", "Conversion error. Sorry, you cannot convert file without audio stream to audio format."));
    case 8: {
        const std::string codec = ErrorCodecId(item, error);
        // This code is shared by two problems. For AC3 the text is about the input's audio; for
        // any other codec, or an unknown one, it is about the resolution.
        if (codec != Conf::IFormatCodecAudio::CODEC_ID_AC3) {
            return ResolutionMessage(codec);
        }
        const std::vector<ModelStreamInfo> audio = item.GetAudioStreamsInfo();
        // An input with AC3 and AAC tracks fails this test and is told that AC3 output needs AC3
        // input. all_of is also true for an empty list, so an item without audio streams gets the
        // text about copying.
        const bool allAc3 = std::all_of(audio.begin(), audio.end(),
            [](const ModelStreamInfo& stream) { return stream.codecId == Conf::IFormatCodecAudio::CODEC_ID_AC3; });
        if (allAc3) {
            return Tr(QT_TRANSLATE_NOOP("QObject",
                "Conversion error: could not copy the AC3 audio stream. Please select a different output audio "
                "codec."));
        }
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "Conversion error: output AC3 audio codec is only supported for AC3 input. Please select a different "
            "output audio codec."));
    }
    case 10:
        // AMR-NB gets a text that speaks of the audio codec. When the codec cannot be found out,
        // the neutral wording below is used.
        if (ErrorCodecId(item, error) == Conf::IFormatCodecAudio::CODEC_ID_AMR_NB) {
            return Tr(QT_TRANSLATE_NOOP(
                "QObject", "The selected audio codec is not supported. Please choose a different audio codec."));
        }
        return Tr(
            QT_TRANSLATE_NOOP("QObject", "The selected codec is not supported. Please choose a different codec."));
    case 11:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Sorry, this file format is unsupported and cannot be converted."));
    // These codes share one answer, and the item's acceleration setting picks its wording.
    case 12:
    case 21:
    case 23:
    case 24:
    case 25:
        return AccelerationMessage(item, support, style);
    case 15:
        return ResolutionMessage(ErrorCodecId(item, error));
    case 22:
        // Here the style is %2 and the address %3, unlike in the acceleration texts, so the
        // argument order differs too. All three go in with one call; a folder name containing "%2"
        // would otherwise be filled in again.
        return Tr(
            QT_TRANSLATE_NOOP("QObject",
                "Conversion error. The files could not be converted because there is not enough disk space on drive "
                "%1. If you need assistance, please contact our <a href=\"%3\" style=\"%2\">Support Center</a>."))
            .arg(FullDiskOf(item.GetDestinationPath()), style, support);
    case 26:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Sorry, this file is copyright protected and cannot be converted."));
    case 27:
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "The specified files cannot be joined, as some files are missing a video stream. Please make sure "
            "that all files contain a video stream or select an audio preset."));
    case 28:
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "The specified files cannot be joined, as some files are missing an audio stream. Please make sure "
            "that all files contain an audio stream or select \"No audio\" for all of the files."));
    case 29:
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "Can't join files with multiple audio tracks. Please select one audio track for each file. If you "
            "have audio tracks in different languages, check that the language matches for each file."));
    case 30:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Files without a video stream cannot be joined into a video format."));
    case 31:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Files without an audio stream cannot be joined into an audio format."));
    case 32:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Please select two or more files for joining"));
    case 33:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Can not create output file"));
    case 34:
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "Your system does not have enough memory to convert this file. To free up available memory, close "
            "other programs that you aren't using, choose a lower resolution, or try converting fewer files at a "
            "time."));
    case 36:
    case 37:
        return Tr(QT_TRANSLATE_NOOP("QObject", "The input file is corrupted or missing from the specified location."));
    // Returns no text rather than a vague one; the caller passes the empty string on as it is.
    default:
        return QString();
    }
}

// The order of the checks matters: the codes tested before the switch win over the status, so an
// item marked as failed can still get one of their texts.
QString ComposeItemErrorMessage(const std::shared_ptr<DataItem>& item)
{
    if (!item) {
        return QString();
    }
    const Proc::ProcessingError error = item->GetProcessingError();
    const QString style = LinkStyle();
    const QString support = Link(URLKeys::CONTACT_SUPPORT_URL_menu);
    // One multi-argument substitution, so a link text holding "%2" cannot be filled again.
    const QString general = Tr(
        QT_TRANSLATE_NOOP("QObject",
            "Could not open the file. The file may be damaged or encoded using an unsupported codec. Please see <a "
            "href=\"%1\" style=\"%2\">our supported formats page</a> to make sure that the video codec is supported "
            "and try again. If you continue to receive this error, please contact our <a href=\"%3\" "
            "style=\"%2\">Support Center</a>."))
                                .arg(Link(URLKeys::BAD_CODECS_PAGE_URL_other), style, support);

    const int code = error.GetErrorCode();
    // Answered before the status is looked at, so this code leads to the supported formats page
    // even for a failed item.
    if (code == 11) {
        return general;
    }
    // Has to come before the status switch, where an item that cannot be opened would get the
    // general text and the file would be blamed.
    if (code == Proc::TOO_MANY_OPEN_FILES) {
        // Nothing is wrong with the file: the program or the system has run out of open files.
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "The file could not be opened because too many files are open. Close some programs "
            "or convert fewer files at a time, then try again."));
    }
    if (code == 15) {
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "This codec does not support the selected resolution. Please choose another resolution or a "
            "different format."));
    }
    if (code == Proc::PICTURE_TOO_LARGE) {
        // The analysis keeps the size the picture's own header gives, whatever its file states.
        const QString most = QString::number(Proc::PictureBound::MaxPixels / 1000000);
        // The limit is given in whole millions, rounded down by the integer division: 100500000
        // would read as 100. The size shown is that of the first video stream.
        const std::vector<ModelStreamInfo> video = item->GetVideoStreamsInfo();
        // Without a known size the text names the limit alone, so the user never reads "0 by 0
        // pixels".
        if (video.empty() || video.front().width <= 0 || video.front().height <= 0) {
            return Tr(QT_TRANSLATE_NOOP(
                          "QObject", "The picture has more than %1 million pixels, more than can be converted."))
                .arg(most);
        }
        return Tr(QT_TRANSLATE_NOOP("QObject",
                      "The picture is %1 by %2 pixels: pictures of at most %3 million pixels can be converted."))
            .arg(QString::number(video.front().width), QString::number(video.front().height), most);
    }
    // From here on the status decides, and the code just refines the answer for items that are
    // ready or converted.
    switch (item->GetStatus()) {
    // Such items can still carry an error, as when a damaged source is readable in part; the text
    // then works as a warning.
    case DataItemStatusReady:
    case DataItemStatusConverted:
        if (code == Proc::SOURCE_FILE_IO_ERROR) {
            return Tr(QT_TRANSLATE_NOOP(
                "QObject", "This file is damaged. Only the part of it that can be read is converted."));
        }
        // Limited to converted items, because the text promises that a finished file is kept at
        // the destination path.
        if (code == Proc::CAN_NOT_CREATE_OUTPUT_FILE && item->GetStatus() == DataItemStatusConverted) {
            return Tr(QT_TRANSLATE_NOOP("QObject",
                          "The output folder is gone or cannot be written to. The converted file is kept at "
                          "%1."))
                .arg(QDir::toNativeSeparators(QString::fromStdString(item->GetDestinationPath().ToUtf8())));
        }
        // Code 0 means no error and gives no text. Any other code left over at this point gets the
        // general one.
        return code != 0 ? general : QString();
    case DataItemStatusFailed:
        // The item is dereferenced here, which the null check at the top makes possible.
        return ConversionErrorMessage(*item, error, support, style);
    case DataItemStatusCannotOpen:
        return general;
    case DataItemStatusDamaged:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Sorry, this file is damaged or DRM-protected."));
    case DataItemStatusCopyProtected:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Warning. This file is copyright protected and cannot be converted."));
    case DataItemStatusExportFailed:
        return Tr(QT_TRANSLATE_NOOP("QObject", "Warning. Cannot export file"));
    case DataItemStatusExportAppMissing:
        return Tr(QT_TRANSLATE_NOOP("QObject",
                      "Warning. Cannot export to iTunes because the iTunes application cannot be found. Please <a "
                      "href='%1'  style=\"%2\">install it</a> first."))
            .arg(Link(URLKeys::UPLOAD_ITUNES_URL_other), style);
    case DataItemStatusUploadAppMissing:
        return Tr(QT_TRANSLATE_NOOP("QObject",
            "Warning. Cannot use \"Upload to\u2026\" option, because the Sendora application cannot be found."));
    case DataItemStatusBurnAppMissing:
        return Tr(QT_TRANSLATE_NOOP(
            "QObject", "Warning. Cannot use \"Burn DVD\" option, because the Dorvex application cannot be found."));
    // Statuses without a case of their own have no message.
    default:
        return QString();
    }
}

} // namespace

// The one function here that other sources can call. A null item is allowed and composes to an
// empty text.
QString GetItemErrorMessage(const std::shared_ptr<DataItem>& item)
{
    // The support and formats pages are unset until their host is configured; the message then
    // names them without leading anywhere.
    return Util::WithoutEmptyLinks(ComposeItemErrorMessage(item));
}

} // namespace Zelmar
