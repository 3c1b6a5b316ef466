/*
 * Answers a row's questions about one file by role and applies the edits made in that row. Data
 * reads the DataItem the model holds for the uid anew on each call; only the stream texts and the
 * preview pixmap are cached here, and RefreshStreamTexts has to run before the text roles hold
 * anything. Output values come from the preset, with the source's streams filling in what the
 * preset leaves open. SetData answers false when it refuses a request. The model's joined item
 * takes its own path for duration, size and stream texts.
 */
#include "FileList/MediaFileListItem.h"

#include "Constants/EffectKeys.h"
#include "Effect/AppliedEffects.h"
#include "FileList/ItemErrorMessage.h"
#include "FileList/PresetCodecSettings.h"
#include "FileList/SizePair.h"
#include "QualityEditor/ItemQualityLevel.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatHelpers/CreateDataHelper.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/StreamSizePredictor.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace Zelmar {

namespace {

// A demuxer serves several formats under one name ("mov,mp4,m4a,3gp,3g2,mj2"); a person reads
// the one the file is, so the entry that matches its extension, else the first.
QString ShownFormatName(const std::string& demuxerName, const QString& sourcePath)
{
    // A name without a comma is returned untouched, even when it differs from the extension. In
    // the list above, "CLIP.MP4" gives "mp4", while "clip.qt" matches no entry and falls back to
    // "mov".
    const QStringList names = QString::fromStdString(demuxerName).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.size() <= 1) {
        return QString::fromStdString(demuxerName);
    }
    const QString extension = QFileInfo(sourcePath).suffix().toLower();
    return names.contains(extension) ? extension : names.front();
}

// Some types are registered under several spellings because Qt finds the argument types of queued
// signals by the name written in the signal's signature. A spelling that is not registered makes
// such a connection fail at run time, so the odd ones have to stay as they are.
void RegisterValueTypesOnce()
{
    qRegisterMetaType<MediaFileItemStates>("MediaFileItemStates");
    qRegisterMetaType<MediaFileItemStates>("MediaFlieItemStates");
    qRegisterMetaType<qlonglong>("boost__int64_t");
    qRegisterMetaType<MediaFileItemPreviewType>("MediaFileItemPreviewType");
    qRegisterMetaType<DataItemStatus>("Zelmar::DataItemStatus");
    qRegisterMetaType<DataItemStatus>("DataItemStatus");
    qRegisterMetaType<TranscodingFeatures>("Zelmar::TranscodingFeatures");
    qRegisterMetaType<TranscodingFeatures>("TranscodingFeatures");
    qRegisterMetaType<SizePair>("SizePair");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<boost::optional<int64_t>>("boost::optional<int64_t>");
    qRegisterMetaType<Zelmar::SubtitlesManager*>("Zelmar::SubtitlesManager *");
    qRegisterMetaType<Proc::ProcessingError>("Zelmar::Proc::ProcessingError");
    // Readers that want only the code read the error as a number.
    static const bool converter = QMetaType::registerConverter<Proc::ProcessingError, int>(
        [](const Proc::ProcessingError& error) { return error.GetErrorCode(); });
    Q_UNUSED(converter);
}

// Once per process: registering by name normalizes every name again, and a thousand rows are
// made in one go when a folder is added.
void RegisterValueTypes()
{
    // The comma expression runs the registration and then yields true. Initialization of a local
    // static happens once, even if two threads arrive here together.
    static const bool registered = (RegisterValueTypesOnce(), true);
    Q_UNUSED(registered);
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Bit rates as the rows show them: "128 Kbps", "4.5 Mbps".
QString FormatBitrate(std::int64_t bitsPerSecond)
{
    // The units read as the rest of the program writes them, in its language.
    if (bitsPerSecond >= 1000000) {
        return QCoreApplication::translate("Zelmar::Util", "%1 Mbps")
            .arg(QString::number(double(bitsPerSecond) / 1000000.0, 'f', 1));
    }
    // Adding 500 before the integer division rounds to the nearest thousand: 127600 gives 128,
    // where plain division would give 127. Rates just under the limit stay in this unit, so 999999
    // reads "1000 Kbps".
    return QCoreApplication::translate("Zelmar::Util", "%1 Kbps").arg((bitsPerSecond + 500) / 1000);
}

// The channel layouts FFmpeg names in words; other layouts ("5.1", "7.1(wide)") read the same in
// every language.
QString ChannelLayoutText(const std::string& layout)
{
    // QT_TRANSLATE_NOOP only marks the words for the translation tools and leaves them in English,
    // so they can be compared with the layout's name. The context given here must equal the one
    // passed to translate below, or the lookup finds nothing.
    static const char* const worded[] = { QT_TRANSLATE_NOOP("MediaFileListItem", "mono"),
        QT_TRANSLATE_NOOP("MediaFileListItem", "stereo"), QT_TRANSLATE_NOOP("MediaFileListItem", "quad") };
    for (const char* text : worded) {
        if (layout == text) {
            return QCoreApplication::translate("MediaFileListItem", text);
        }
    }
    return QString::fromStdString(layout);
}

QString Resolution(int width, int height)
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// Extensions of the open dialogs' groups, lower case, made once.
const QSet<QString>& Extensions(const std::string& group)
{
    // Both sets are filled on the first call, whichever group is asked for, and live until the
    // program ends. Callers must look up lower-case extensions without a dot. Any group other than
    // GROUP_ALL_VIDEO gets the audio set.
    static const auto make = [](const std::string& name) {
        QSet<QString> set;
        for (const std::string& extension : Conf::GetSupportedFormatExtensions(name)) {
            set.insert(FromUtf8(extension).toLower());
        }
        return set;
    };
    static const QSet<QString> video = make(Conf::IFormatFile::GROUP_ALL_VIDEO);
    static const QSet<QString> audio = make(Conf::IFormatFile::GROUP_ALL_AUDIO);
    return group == Conf::IFormatFile::GROUP_ALL_VIDEO ? video : audio;
}

// Returns 0 when the container is empty, states no limit or cannot be read; AllAudioTracksFit
// takes 0 to mean that any number of tracks fits.
std::int64_t AudioTrackLimit(const std::string& container)
{
    if (container.empty()) {
        return 0;
    }
    // Data reaches this code while views paint, so an exception from the format data must not get
    // out; it counts as no limit.
    try {
        const auto helper = Conf::CreateDataHelper(Conf::IPreset::KEY_FORMAT, container);
        const Core::Property& properties = helper->GetProperties();
        const std::string path = Conf::IFormatFile::TAG_LIMITS + Core::Property::SEPARATOR
            + Conf::IFormatFile::TAG_LIMITS_AUDIO;
        return properties.ChildExistsByPath(path) ? properties.ChildByPath(path).GetInt64() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::string PresetContainer(const DataItem& item)
{
    const Conf::IPresetPtr preset = item.GetPreset();
    return preset ? preset->GetContainer() : std::string();
}

// The size the output video gets: the preset's own when it sets one, else the source's.
QVariant OutputResolution(const PresetCodecSettings& settings, const std::vector<ModelStreamInfo>& video)
{
    int width = 0;
    int height = 0;
    // The codec node is dereferenced unchecked, so this may only be called for settings that have
    // one; OutputResolutionRole asks HasVideoEncoder first.
    const auto codec = Conf::IFormatCodecVideo::Create(*settings.GetVideoCodecNode());
    width = int(codec->GetWidth());
    height = int(codec->GetHeight());
    const Core::Property* stream = settings.GetVideoStreamNode();
    const std::string resize = "$$VIDEO_RESIZE$$/$$RESIZE$$";
    // Width and height are replaced as a pair: if either is missing, both come from the next
    // source, so numbers from two sources never mix. A codec of 0x0 with a resize of 1280x720
    // gives "1280x720"; without the resize, a 1920x1080 source gives "1920x1080".
    if ((width <= 0 || height <= 0) && stream && stream->ChildExistsByPath(resize + "/width")
        && stream->ChildExistsByPath(resize + "/height")) {
        width = stream->ChildByPath(resize + "/width").GetInt();
        height = stream->ChildByPath(resize + "/height").GetInt();
    }
    if ((width <= 0 || height <= 0) && !video.empty()) {
        width = video.front().width;
        height = video.front().height;
    }
    if (width <= 0 || height <= 0) {
        return QVariant();
    }
    return Resolution(width, height);
}

// An empty variant, not an empty string, tells the reader that there is no value. Bitrate below
// does the same for rates of zero or less.
QVariant CodecName(const std::string& codecId)
{
    return codecId.empty() ? QVariant() : QVariant(FromUtf8(codecId));
}

QVariant Bitrate(std::int64_t bitsPerSecond)
{
    return bitsPerSecond > 0 ? QVariant(FormatBitrate(bitsPerSecond)) : QVariant();
}

// The codec an output stream gets: the preset's, or the source's when the preset copies it.
std::string OutputCodec(const Core::Property* codecNode, const std::vector<ModelStreamInfo>& source)
{
    // An empty or automatic codec id gives way to the codec of the first source stream. With an
    // empty source list the preset's own value comes back unchanged, which AsWritten uses to tell
    // a copied track from an encoded one.
    std::string codec = codecNode && codecNode->ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
        ? codecNode->Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString()
        : std::string();
    if ((codec.empty() || codec == Conf::IFormatCodec::CODEC_ID_AUTO) && !source.empty()) {
        codec = source.front().codecId;
    }
    return codec;
}

std::int64_t OutputBitrate(const Core::Property* codecNode)
{
    if (!codecNode || !codecNode->ChildExists(Conf::IFormatCodec::TAG_BITRATE)) {
        return 0;
    }
    const Core::Property& bitrate = codecNode->Child(Conf::IFormatCodec::TAG_BITRATE);
    // The node may hold something other than a number; only an integer is taken as a rate.
    // Anything else counts as unknown and gives 0, which the texts leave out.
    return bitrate.GetValueType() == Core::Property::ValueType::Integer ? bitrate.GetInt64() : 0;
}

} // namespace

// A uid of 0 or a null model leaves m_item empty. Data then answers only ItemUidRole, and the
// edits that need the item are refused.
MediaFileListItem::MediaFileListItem(
    std::uint32_t uid, TranscoderModel* model, boost::intrusive_ptr<ClientAPI::PresetStorage> presets)
    : m_uid(uid)
    , m_model(model)
    , m_presets(std::move(presets))
{
    RegisterValueTypes();
    if (uid != 0 && model) {
        m_item = model->GetItem(uid);
    }
}

// Fetches the item again and leaves the cached pixmap and stream texts as they are.
// RefreshStreamTexts renews the texts when the written sound has changed.
void MediaFileListItem::RefreshDataItem()
{
    if (m_uid != 0 && m_model) {
        m_item = m_model->GetItem(m_uid);
    }
}

// An unknown rate is left out rather than shown as "0 Kbps".
QString MediaFileListItem::FormatVideoStreamText(const ModelStreamInfo& stream)
{
    // A missing rate leaves a blank at the end, which simplified() trims: "h264 1920x1080 "
    // becomes "h264 1920x1080".
    return QStringLiteral("%1 %2x%3 %4")
        .arg(FromUtf8(stream.codecId))
        .arg(stream.width)
        .arg(stream.height)
        .arg(stream.bitrate > 0 ? FormatBitrate(stream.bitrate) : QString())
        .simplified();
}

QString MediaFileListItem::FormatAudioStreamText(const ModelStreamInfo& stream)
{
    // The arg overload with several strings fills all places in one pass, so a percent sign inside
    // a language or codec name is not taken for a place marker. Without language and rate the
    // blanks collapse, and " aac  stereo" becomes "aac stereo".
    return QStringLiteral("%1 %2 %3 %4")
        .arg(FromUtf8(stream.language), FromUtf8(stream.codecId),
            stream.bitrate > 0 ? FormatBitrate(stream.bitrate) : QString(), ChannelLayoutText(stream.channelLayout))
        .simplified();
}

// Describes a source audio track as the conversion will write it: codec, rate and layout come from
// the preset where it encodes, and the rest, such as the language, stays the source's. Needs a set
// m_item; RefreshStreamTexts checks that before any call gets here.
ModelStreamInfo MediaFileListItem::AsWritten(const ModelStreamInfo& stream) const
{
    const Conf::IPresetPtr preset = m_item->GetPreset();
    const PresetCodecSettings settings(preset);
    const Core::Property* codec = settings.GetAudioCodecNode();
    ModelStreamInfo written = stream;
    // The empty source list is deliberate: with the source's streams passed in, an automatic codec
    // would come back as a real codec id and a copied track would look encoded.
    const std::string codecId = OutputCodec(codec, {});
    if (!codec || codecId.empty() || codecId == Conf::IFormatCodec::CODEC_ID_AUTO) {
        // The track is copied as it is.
        return written;
    }
    written.codecId = codecId;
    // This replaces the source's rate even when the preset names none. The result is then 0 and
    // the text shows no rate, since the source's would be wrong for a newly encoded track.
    written.bitrate = OutputBitrate(codec);
    // A constant rate the quality editor set stands in for the preset's.
    const TrimmedPreset trimmed = m_item->GetTrimmedPreset();
    // Edited settings count only while they belong to the preset the item has now; after a change
    // of preset they describe the previous one.
    if (trimmed.modified && trimmed.GetPreset() == preset) {
        const Core::Property edited = trimmed.GetAudioEncoderSettings();
        if (edited.ChildExists(Conf::IFormatCodec::TAG_BITRATE)) {
            written.bitrate = OutputBitrate(&edited);
        }
    }
    const std::string layout = Conf::IFormatCodecAudio::Create(*codec)->GetChannelLayout();
    // A preset that names no layout keeps the source's.
    if (!layout.empty()) {
        written.channelLayout = layout;
    }
    return written;
}

// Sums up the written form of the first audio track, for example "aac/128000/stereo", so that
// RefreshStreamTexts can tell whether the texts are out of date. The first track is enough to
// notice a new preset or edited rate, because AsWritten applies the same settings to each track. A
// source without audio gives an empty string.
QString MediaFileListItem::WrittenSoundKey() const
{
    const std::vector<ModelStreamInfo> audio = m_item->GetAudioStreamsInfo();
    if (audio.empty()) {
        return QString();
    }
    const ModelStreamInfo written = AsWritten(audio.front());
    return FromUtf8(written.codecId) + QLatin1Char('/') + QString::number(written.bitrate) + QLatin1Char('/')
        + FromUtf8(written.channelLayout);
}

void MediaFileListItem::RefreshStreamTexts()
{
    // The joined item gets no stream texts, so its text roles return empty lists.
    if (!m_item || (m_model && m_uid == m_model->GetJoinedItemUid())) {
        return;
    }
    const QString writtenSound = WrittenSoundKey();
    // The key alone cannot show that a first build is due: a source without audio has an empty
    // key, equal to the initial m_writtenSound. The flag covers that case and also lets callers
    // force a rebuild. Video texts need no key of their own, since they describe the source and do
    // not depend on the preset.
    if (m_textsBuilt && writtenSound == m_writtenSound) {
        return;
    }
    m_writtenSound = writtenSound;
    m_videoStreamTexts.clear();
    for (const ModelStreamInfo& stream : m_item->GetVideoStreamsInfo()) {
        m_videoStreamTexts << FormatVideoStreamText(stream);
    }
    // The extra entry comes after the streams, so the index of a text is still the position of its
    // stream. With two video streams, 0 and 1 are streams and 2 is "No Video"; the audio list ends
    // in the same way.
    m_videoStreamTexts << QCoreApplication::translate("QObject", "No Video");
    m_audioStreamTexts.clear();
    for (const ModelStreamInfo& stream : m_item->GetAudioStreamsInfo()) {
        m_audioStreamTexts << FormatAudioStreamText(AsWritten(stream));
    }
    m_audioStreamTexts << QCoreApplication::translate("QObject", "No Audio");
    m_textsBuilt = true;
}

void MediaFileListItem::RetranslateStreamTexts()
{
    // Texts that were never built need no translation; their first build will use the current
    // language.
    if (!m_textsBuilt) {
        return;
    }
    // The sound key does not change with the language, so without clearing the flag
    // RefreshStreamTexts would return early and keep the old words.
    m_textsBuilt = false;
    RefreshStreamTexts();
}

// Tells whether the given streams, or the item as a whole, carry edits. The caller passes either
// the video or the audio streams, but a cut and subtitles belong to the item, so they make both
// VideoEditedRole and AudioEditedRole true.
bool MediaFileListItem::IsEdited(const std::vector<Proc::SettingsEditStreamPtr>& streams) const
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        if (stream && !stream->IsEmpty()) {
            return true;
        }
    }
    const Proc::ModelItemWithStreamsPtr model = m_item->GetModelItemWithStreams();
    if (!model) {
        return false;
    }
    // The cast gives null both when there are no cut settings and when they are of another class;
    // either way there is no cut to report.
    const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        model->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
    if (cut && cut->IsEnabled()) {
        return true;
    }
    // Subtitle files added as tracks, and the source's own tracks kept, live beside the streams'
    // edits; the star lists them among the applied edits, so it shows for them too.
    return Ostrel::FindAppliedEffectGroups(*m_item).count(Ostrel::EffectKeys::GROUP_SUBTITLES) != 0;
}

// Answers one role from the item's present state. An empty variant means that the role has no
// value for this file, which readers must expect for any role that depends on streams or a preset.
QVariant MediaFileListItem::Data(int role)
{
    // Comes before the check of m_item, so a row whose item is missing can still be identified.
    if (role == ItemUidRole) {
        return int(m_uid);
    }
    if (!m_item) {
        return QVariant();
    }
    const Conf::IPresetPtr preset = m_item->GetPreset();
    switch (role) {
    case TitleRole:
        return FromUtf8(m_item->GetTitle());
    case OutputDurationRole:
        // The joined file is as long as its members together.
        if (m_model && m_uid == m_model->GetJoinedItemUid()) {
            return qlonglong(m_model->GetJoinedDuration());
        }
        return qlonglong(m_item->GetDestinationDuration(false));
    case SourceSizeRole:
        return qlonglong(m_item->GetSourceMetadata().fileSize);
    case PreviewTypeRole:
        return PreviewType();
    case PreviewPixmapRole:
        return PreviewPixmap();
    case VideoEditedRole:
        return IsEdited(m_item->GetVideoStreams());
    case AudioEditedRole:
        return IsEdited(m_item->GetAudioStreams());
    case StatusRole:
        return QVariant::fromValue(m_item->GetStatus());
    case ProgressRole:
        return m_item->GetProgressPercent();
    case TranscodingFeaturesRole:
        return QVariant::fromValue(m_item->GetTranscodingFeatures());
    case OutputSizeRole:
        return OutputSize();
    case SizeEditableRole:
        return SizeEditable();
    case QualityLevelRole:
        return m_model ? Ostrel::GetItemQualityLevel(*m_model, m_uid) : 0;
    case SourceFormatRole:
        return ShownFormatName(
            m_item->GetSourceMetadata().formatName, QString::fromStdString(m_item->GetSourcePath().ToUtf8()));
    case OutputFormatRole:
        return preset ? FromUtf8(preset->GetFormatName()) : QVariant();
    // Returns the cached list without building it, so that reading while painting stays cheap.
    // After a change of preset or streams, RefreshStreamTexts has to run before the new texts
    // appear here.
    case VideoStreamTextsRole:
        return m_videoStreamTexts;
    case AudioStreamTextsRole:
        return m_audioStreamTexts;
    case ErrorMessageRole:
        return GetItemErrorMessage(m_item);
    case AutoConvertRole:
        return m_model ? m_model->GetAutoConvertFlag(m_uid) : false;
    case ProcessingErrorRole:
        // The item's own error, with the codec it concerns: the row's status text and its
        // low-volume check depend on the code; read as a number it is the code.
        return QVariant::fromValue(m_item->GetProcessingError());
    case LowVolumeRole:
        return LowVolume();
    case SubtitlesManagerRole:
        return SubtitlesManager();
    case CheckedRole:
        return m_item->IsChecked();
    case SourceResolutionRole: {
        const std::vector<ModelStreamInfo> video = m_item->GetVideoStreamsInfo();
        if (video.empty() || video.front().width <= 0 || video.front().height <= 0) {
            return QVariant();
        }
        return Resolution(video.front().width, video.front().height);
    }
    case OutputResolutionRole: {
        // A video preset makes no picture of a source without one: its output is audio alone.
        const std::vector<ModelStreamInfo> video = m_item->GetVideoStreamsInfo();
        const PresetCodecSettings settings(preset);
        if (!settings.HasVideoEncoder() || IsAudioOnlySource()) {
            return QVariant();
        }
        // The item's edits (a crop, a turn) make the picture the conversion writes.
        const OstrelCore::ProcessingFilterMapper::Picture edited
            = OstrelCore::ProcessingFilterMapper::OutputOf(*m_item, 0);
        // The edited picture wins when both of its sides are known. Otherwise the size falls back
        // to the preset and then the source.
        return edited.width > 0 && edited.height > 0 ? QVariant(Resolution(edited.width, edited.height))
                                                     : OutputResolution(settings, video);
    }
    case SourceBitrateRole: {
        const std::vector<ModelStreamInfo> video = m_item->GetVideoStreamsInfo();
        // The first video stream decides even when its rate is unknown: the role is then empty and
        // does not fall back to the audio rate, which would pass for the rate of the whole file.
        if (!video.empty()) {
            return Bitrate(video.front().bitrate);
        }
        const std::vector<ModelStreamInfo> audio = m_item->GetAudioStreamsInfo();
        return audio.empty() ? QVariant() : Bitrate(audio.front().bitrate);
    }
    case OutputBitrateRole: {
        const PresetCodecSettings settings(preset);
        // The same test picks the stream type for the codec and the rate, so the two roles
        // describe the same stream. A video preset on a song therefore reports the audio codec and
        // the audio rate.
        const bool writesVideo = settings.HasVideoEncoder() && !IsAudioOnlySource();
        // A constant rate the quality editor set stands in for the preset's.
        const TrimmedPreset trimmed = m_item->GetTrimmedPreset();
        if (trimmed.modified && trimmed.GetPreset() == preset) {
            const Core::Property codec
                = writesVideo ? trimmed.GetVideoEncoderSettings() : trimmed.GetAudioEncoderSettings();
            // Only a constant rate replaces the preset's. In other modes the bit rate entry is
            // passed over and the preset's own rate is shown.
            if (codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE_MODE)
                && codec.Child(Conf::IFormatCodec::TAG_BITRATE_MODE).GetString()
                    == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR
                && OutputBitrate(&codec) > 0) {
                return Bitrate(OutputBitrate(&codec));
            }
        }
        if (writesVideo) {
            return Bitrate(OutputBitrate(settings.GetVideoCodecNode()));
        }
        return settings.HasAudioEncoder() ? Bitrate(OutputBitrate(settings.GetAudioCodecNode())) : QVariant();
    }
    case SourceCodecRole: {
        const std::vector<ModelStreamInfo> video = m_item->GetVideoStreamsInfo();
        if (!video.empty()) {
            return CodecName(video.front().codecId);
        }
        const std::vector<ModelStreamInfo> audio = m_item->GetAudioStreamsInfo();
        return audio.empty() ? QVariant() : CodecName(audio.front().codecId);
    }
    case OutputCodecRole: {
        const PresetCodecSettings settings(preset);
        if (settings.HasVideoEncoder() && !IsAudioOnlySource()) {
            return CodecName(OutputCodec(settings.GetVideoCodecNode(), m_item->GetVideoStreamsInfo()));
        }
        return settings.HasAudioEncoder()
            ? CodecName(OutputCodec(settings.GetAudioCodecNode(), m_item->GetAudioStreamsInfo()))
            : QVariant();
    }
    // Only the file name is given, without its folder; SetData takes a new name under the same
    // role.
    case OutputFileNameRole:
        return FromUtf8(m_item->GetDestinationPath().filename().ToUtf8());
    case AudioSelectionRole:
        return AudioSelection();
    case AudioTrackLimitRole:
        return qlonglong(AudioTrackLimit(preset ? preset->GetContainer() : std::string()));
    case AllAudioTracksFitRole:
        return AllAudioTracksFit();
    default:
        return QVariant();
    }
}

// A source with no known streams, such as one still being analysed, is not audio only. The
// preset's video values stay visible until the streams are known.
bool MediaFileListItem::IsAudioOnlySource() const
{
    return m_item->GetVideoStreamsInfo().empty() && !m_item->GetAudioStreamsInfo().empty();
}

QVariant MediaFileListItem::PreviewType() const
{
    if (m_item->GetPreview()) {
        return QVariant::fromValue(MediaFileItemPreviewFrame);
    }
    // The title has no extension; the source's file name has. Letter case is ignored, so
    // "CLIP.MOV" is a video like "clip.mov".
    QString suffix = FromUtf8(m_item->GetSourcePath().extension().ToUtf8()).toLower();
    // The sets hold extensions without a dot, so ".mov" has to become "mov" before the lookup.
    // Video is tested first, so an extension listed in both groups counts as video.
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    if (Extensions(Conf::IFormatFile::GROUP_ALL_VIDEO).contains(suffix)) {
        return QVariant::fromValue(MediaFileItemPreviewVideo);
    }
    if (Extensions(Conf::IFormatFile::GROUP_ALL_AUDIO).contains(suffix)) {
        return QVariant::fromValue(MediaFileItemPreviewAudio);
    }
    return QVariant::fromValue(MediaFileItemPreviewOther);
}

QVariant MediaFileListItem::PreviewPixmap()
{
    // The frame is asked for before the cache, so an item that has no frame gets no picture even
    // if one was made earlier.
    const boost::intrusive_ptr<const Proc::DataVideoFF> frame = m_item->GetPreview();
    if (!frame) {
        return QVariant();
    }
    // Converted once and then reused, because views ask for it at every repaint. QPixmap belongs
    // to the GUI thread, so this role must be read there.
    if (m_preview.isNull()) {
        QImage::Format format = QImage::Format_Invalid;
        int bytesPerPixel = 0;
        switch (frame->GetPixFmt()) {
        case PIX_FMT_RGBA:
            format = QImage::Format_RGBA8888;
            bytesPerPixel = 4;
            break;
        case PIX_FMT_RGB24:
            format = QImage::Format_RGB888;
            bytesPerPixel = 3;
            break;
        default:
            break;
        }
        const int width = frame->GetWidth();
        const int height = frame->GetHeight();
        const int stride = frame->GetStride(0);
        // Rejects pixel formats not handled above, empty frames, and rows shorter than the copy
        // below will read. Without the stride check memcpy would run past the end of the frame's
        // last row.
        if (format == QImage::Format_Invalid || width <= 0 || height <= 0 || stride < width * bytesPerPixel) {
            return QVariant();
        }
        // Copied row by row: the frame's rows need not be laid out as QImage wants them.
        QImage image(width, height, format);
        // QImage pads each line to a multiple of four bytes while the frame has a stride of its
        // own. An RGB24 picture 101 pixels wide has 303 bytes of pixels per row but 304 per QImage
        // line, so one copy of the whole block would slant the picture.
        for (int row = 0; row < height; ++row) {
            std::memcpy(image.scanLine(row), frame->GetPlane(0) + std::ptrdiff_t(row) * stride,
                std::size_t(width) * bytesPerPixel);
        }
        m_preview = QPixmap::fromImage(image);
    }
    return m_preview;
}

// Gives the lowest and highest expected size in bytes. It tries the item's own prediction, then
// the stream predictor, then plain rate times length; two zeros mean that nothing is known. It is
// static and reads only the item passed in, so OutputSize can hand it an altered copy.
SizePair MediaFileListItem::ReckonOutputSize(const DataItem& item)
{
    if (const boost::optional<std::uint64_t> predicted = item.GetOutputSizePredicted()) {
        // A single prediction has no spread, so both ends are the same.
        return SizePair { *predicted, *predicted };
    }
    // Nothing to reckon from: a row still being analysed, or a source of no length that is no
    // picture. Neither the prediction nor the rates below give anything but nothing for it, and
    // reading the preset for it cost the list header most of its refresh after a large addition.
    const avTime length = item.GetDestinationDuration(true);
    if (length <= 0 && !item.IsImage()) {
        return SizePair { 0, 0 };
    }
    // The rates the preset gives each output stream, the source's where it keeps them, over the
    // length after cuts, with the container's share.
    // No preset, no length or a still picture: reckoned from the rates below, if at all. Asked
    // without an exception, since rows still being analysed ask it at every refresh.
    try {
        if (const boost::optional<Proc::SizePredictor::Range> range = Ostrel::StreamSizePredictor::TryPredict(item)) {
            // A range whose upper end is zero says nothing, so the rates below get their turn. A
            // negative lower end is raised to 0 first, as it would wrap to a huge number when made
            // unsigned.
            if (range->high > 0) {
                return SizePair { quint64(std::max<std::int64_t>(0, range->low)), quint64(range->high) };
            }
        }
    } catch (const std::exception&) {
        // A preset the predictor cannot read: the rates below.
    }
    // The length is in microseconds and the rates are in bits per second; 0.125 turns bits into
    // bytes. At 128000 bits per second, 60000000 microseconds are 60 seconds and give 960000
    // bytes. A still picture of no length gives 0.
    const double seconds = double(length) / 1000000.0;
    const ClientAPI::BitrateRange bitrate = item.GetOutputBitrate();
    return SizePair { quint64(std::max(0.0, double(bitrate.lower) * seconds * 0.125)),
        quint64(std::max(0.0, double(bitrate.upper) * seconds * 0.125)) };
}

QVariant MediaFileListItem::OutputSize() const
{
    if (m_model && m_uid == m_model->GetJoinedItemUid()) {
        // The joined file holds every checked member, each converted with the joined preset.
        SizePair total;
        const Conf::IPresetPtr preset = m_item->GetPreset();
        for (const std::shared_ptr<DataItem>& member : m_model->GetValidCheckedItems()) {
            // The joined item can be among the checked ones; counting it would add the total to
            // itself.
            if (!member || member->GetUid() == m_uid) {
                continue;
            }
            std::shared_ptr<DataItem> source = member;
            // The joined preset goes onto a clone, so the member keeps the preset chosen for it. A
            // member that already has this preset is reckoned directly, which saves the copy.
            if (preset && member->GetPreset() != preset) {
                source = member->Clone(true);
                source->UpdatePreset(preset);
            }
            const SizePair size = ReckonOutputSize(*source);
            // Lower and upper ends add up separately: members of 10 to 12 MB and 5 to 5 MB give 15
            // to 17 MB.
            total.first += size.first;
            total.second += size.second;
        }
        return QVariant::fromValue(total);
    }
    return QVariant::fromValue(ReckonOutputSize(*m_item));
}

// The size can be edited for ordinary sound and video only. The joined item, still pictures, GIF
// and files set to convert automatically are excluded. GIF needs its own test because the image
// check is told to leave animated formats out.
QVariant MediaFileListItem::SizeEditable() const
{
    if (m_model && m_uid == m_model->GetJoinedItemUid()) {
        return false;
    }
    const std::string container = PresetContainer(*m_item);
    if (OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages) || container == Conf::IFormatFile::FORMAT_GIF) {
        return false;
    }
    return !(m_model && m_model->GetAutoConvertFlag(m_uid));
}

// True only while the source is quiet and nothing corrects it. One normalizing volume filter on
// any audio stream is enough to turn it off, even if other streams have none.
QVariant MediaFileListItem::LowVolume() const
{
    if (!m_item->IsLowVolume()) {
        return false;
    }
    for (const Proc::SettingsEditStreamPtr& stream : m_item->GetAudioStreams()) {
        if (!stream) {
            continue;
        }
        for (const Proc::SettingsEditStream::Entry& entry : stream->GetAllSettings()) {
            if (entry.classId != Proc::SettingsFilterAudioVolume::CLASS_ID) {
                continue;
            }
            // The class id is compared first and the cast checked after it, so an entry with
            // missing settings is skipped.
            const auto volume = std::dynamic_pointer_cast<Proc::SettingsFilterAudioVolume>(entry.settings);
            if (volume && volume->GetNormalize()) {
                return false;
            }
        }
    }
    return true;
}

// Still pictures and audio containers cannot carry subtitles, so the variant is empty there. For
// other containers it holds the manager's pointer as the item returns it.
QVariant MediaFileListItem::SubtitlesManager() const
{
    const std::string container = PresetContainer(*m_item);
    if (OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages) || Conf::IsAudioContainer(container)) {
        return QVariant();
    }
    return QVariant::fromValue(m_item->GetSubtitlesManager());
}

// Lists the enabled tracks by their position among all audio tracks, not by stream id: of three
// tracks with the first and third enabled it gives 0 and 2. SetAudioSelection takes positions of
// the same kind.
QVariant MediaFileListItem::AudioSelection() const
{
    QVariantList positions;
    const std::vector<ModelStreamInfo> audio = m_item->GetAudioStreamsInfo();
    for (std::size_t i = 0; i < audio.size(); ++i) {
        if (m_item->GetStreamEnabled(audio[i].streamId)) {
            positions << int(i);
        }
    }
    return positions;
}

QVariant MediaFileListItem::AllAudioTracksFit() const
{
    // Only reports: every view reads this role while painting, so it must not alter the choice.
    const std::vector<ModelStreamInfo> audio = m_item->GetAudioStreamsInfo();
    const Conf::IPresetPtr preset = m_item->GetPreset();
    // An audio preset with no track enabled would have nothing to write, so this counts as not
    // fitting whatever the limit is.
    if (preset && Conf::IsAudioOnlyPreset(preset) && !audio.empty() && m_item->GetEnabledAudioStreamsInfo().empty()) {
        return false;
    }
    const std::uint32_t limit = std::uint32_t(AudioTrackLimit(PresetContainer(*m_item)));
    // Compares the limit with all the source's tracks, not just the enabled ones. With a limit of
    // 1 and two tracks the answer is false, even if only one of them is enabled.
    return limit == 0 || limit >= audio.size();
}

// False means that the role is not writable or the value was refused. Roles that store nothing,
// such as NotifyItemChangedRole, answer true even without a model.
bool MediaFileListItem::SetData(int role, const QVariant& value)
{
    switch (role) {
    case CheckedRole:
        if (!m_item) {
            return false;
        }
        m_item->SetChecked(value.toBool());
        return true;
    case OutputFileNameRole:
        // The new name goes through the model by uid, so this role needs the model but not m_item.
        if (!value.isValid() || !m_model) {
            return false;
        }
        m_model->UpdateDestFilePathForItem(m_uid, ioPath::FromUtf8(value.toString().toStdString()));
        return true;
    case AudioSelectionRole:
        return SetAudioSelection(value);
    case RejectChangesRole:
        // The texts are rebuilt before the model announces the rejection, so whoever reads them on
        // that notice gets the fresh ones.
        m_textsBuilt = false;
        RefreshStreamTexts();
        if (m_model) {
            m_model->NotifyChangesRejected(m_uid);
        }
        return true;
    case NotifyItemChangedRole:
        if (m_model) {
            m_model->NotifyItemChanged(m_uid);
        }
        return true;
    case SubtitleSelectionRole:
        return SetSubtitleSelection(value);
    case BitrateSettingsRole:
        return SetBitrateSettings(value);
    default:
        return false;
    }
}

// Takes the number of tracks the sender saw together with the positions to enable. All checks come
// before the first change to the item, so a refused selection leaves the enabled tracks as they
// were.
bool MediaFileListItem::SetAudioSelection(const QVariant& value)
{
    if (!value.isValid() || !m_item) {
        return false;
    }
    m_audioSelectionSet = true;
    const Zelmar::AudioSelection selection = value.value<Zelmar::AudioSelection>();
    const std::vector<ModelStreamInfo> audio = m_item->GetAudioStreamsInfo();
    const QVector<int>& positions = selection.second;
    // A different count means that the positions were chosen from another track list and could
    // point at the wrong tracks. An empty selection names no track, so its count does not matter.
    if (!positions.isEmpty() && selection.first != audio.size()) {
        return false;
    }
    for (int position : positions) {
        // The negative test has to come first: -1 cast to std::size_t becomes a huge number, and
        // the cast is only meaningful for values from 0 up.
        if (position < 0 || std::size_t(position) >= audio.size()) {
            return false;
        }
    }
    // Turning all sound off is allowed only if something remains to be written: the source must
    // have video and the preset's container must not be an audio one.
    if (positions.isEmpty()) {
        if (m_item->GetVideoStreamsInfo().empty() || Conf::IsAudioContainer(PresetContainer(*m_item))) {
            return false;
        }
    }
    // Everything is switched off first, so tracks absent from the selection end up disabled and
    // repeated positions do no harm.
    m_item->DisableAllAudioStreams();
    for (int position : positions) {
        m_item->EnableStream(audio[std::size_t(position)].streamId);
    }
    return true;
}

bool MediaFileListItem::SetSubtitleSelection(const QVariant& value)
{
    if (!m_item || !m_item->GetSubtitlesManager()) {
        return false;
    }
    // The pair is used as an index and the number of subtitle streams the sender saw, not as
    // sizes. Index 0 is accepted whatever the count; any other index needs the count to match the
    // present streams.
    const SizePair selection = value.value<SizePair>();
    if (selection.first != 0 && selection.second != m_item->GetSubtitleStreamsInfo().size()) {
        return false;
    }
    if (!m_item->GetSubtitlesManager()->SetStreamChecked(std::size_t(selection.first))) {
        return false;
    }
    // Called only after the manager has accepted the choice, so the item's settings follow the new
    // selection.
    m_item->UpdateSubtitlesSettings();
    return true;
}

// Changes the bit rate by giving the item another preset that carries the mode and rate. A file
// with neither video nor audio streams is refused, as are an empty mode and a missing rate.
bool MediaFileListItem::SetBitrateSettings(const QVariant& value)
{
    if (!m_item || (m_item->GetVideoStreamsInfo().empty() && m_item->GetAudioStreamsInfo().empty())) {
        return false;
    }
    const BitrateSettings settings = value.value<BitrateSettings>();
    const std::string& mode = settings.first.first;
    const boost::optional<int64_t>& bitrate = settings.first.second;
    if (mode.empty() || !bitrate) {
        return false;
    }
    const Conf::IPresetPtr changed
        = PresetCodecSettings::WithBitrate(m_item->GetPreset(), mode, *bitrate, settings.second);
    // A null result means that no preset could be made for this mode and rate; the item then keeps
    // the one it has.
    if (!changed) {
        return false;
    }
    m_item->UpdatePreset(changed);
    return true;
}

} // namespace Zelmar
