// The shipped catalogue, order file, device database and default preset mapping, checked against
// each other and against this FFmpeg: every preset must open its muxer and encoders and encode a
// frame with its own settings.

#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatHelpers/PresetSupport.h"
#include "media/MediaClient/PresetStorage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <memory>
#include <set>

using namespace Zelmar;
using Conf::IPreset;

namespace {

// Points into the source tree given by the build. It must stay above CataloguePath, which is
// initialised from it.
const std::string ResourceDir = std::string(OSTREL_SOURCE_DIR) + "/resources";
const std::string CataloguePath = ResourceDir + "/presets/StandardPresets.json";

// Returns an empty object on failure and records the failure itself, since the fatal assertions
// cannot be used in a function that returns a value. Loops over such a result run zero times,
// which is why several callers first assert that their list is not empty.
QJsonObject ReadJson(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path << ": " << error.errorString().toStdString();
    return document.object();
}

// One storage with the shipped catalogue for the whole suite.
ClientAPI::PresetStorage& Catalogue()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The tests only query it, and so can share it in any order.
    static boost::intrusive_ptr<ClientAPI::PresetStorage> storage = [] {
        auto created = ClientAPI::PresetStorage::Create();
        created->SetPresetOrderer(ClientAPI::PresetOrderer::Create(ResourceDir + "/presets/PresetsOrder.json"));
        created->LoadPresets(CataloguePath, ioPath());
        return created;
    }();
    return *storage;
}

// Reads the raw file and not the loaded storage: a preset dropped at load still gets its id listed
// here, and so its own failing tests.
std::vector<std::string> CatalogueIds()
{
    std::vector<std::string> ids;
    for (const QJsonValue& record : ReadJson(CataloguePath).value("presets").toArray()) {
        ids.push_back(record.toObject().value(QString::fromStdString(IPreset::KEY_ID)).toString().toStdString());
    }
    return ids;
}

// The free functions of FFmpeg take the address of a pointer in order to null it; in these
// deleters that is the by-value parameter.
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const
    {
        // Freeing the context does not close its file, so that comes first. There is no pb when
        // the muxer opens its own files or when the test stopped before avio_open.
        if (context && context->pb) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// The buffer is on the stack, so the text is copied into the returned string.
std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Gives null for a missing path, so that callers can look up and test in one condition. The result
// points into the given tree and must not outlive it.
const Core::Property* FindNode(const Core::Property& node, const std::string& path)
{
    return node.ChildExistsByPath(path) ? &node.ChildByPath(path) : nullptr;
}

// Frame size of a video stream: the custom size of its resize settings, else a small stand-in for
// the source's size.
void FrameSize(const Core::Property& stream, int& width, int& height)
{
    width = 320;
    height = 240;
    if (const Core::Property* resize = FindNode(stream, "$$VIDEO_RESIZE$$/$$RESIZE$$")) {
        // A resize node with any other mode keeps 320 x 240, as the real size would then depend on
        // a source.
        if (resize->Child("frameSize").GetString() == "custom") {
            width = static_cast<int>(resize->Child(Conf::IFormatCodecVideo::TAG_WIDTH).GetInt64());
            height = static_cast<int>(resize->Child(Conf::IFormatCodecVideo::TAG_HEIGHT).GetInt64());
        }
    }
}

// Opens the encoder of stream i with the preset's settings, adds the stream to the output and
// keeps the context; the failure text otherwise.
std::string OpenEncoder(const IPreset& preset, std::size_t i, AVFormatContext* output,
    std::unique_ptr<AVCodecContext, CodecContextDeleter>& context)
{
    // Looked up by name and not by codec id, because several encoders can produce the same codec
    // and the preset picks one.
    const AVCodec* encoder = avcodec_find_encoder_by_name(preset.GetEncoderName(i).c_str());
    if (!encoder) {
        return "no encoder " + preset.GetEncoderName(i);
    }
    // Handed to the caller's pointer at once, so the early returns below leak nothing.
    context.reset(avcodec_alloc_context3(encoder));
    const Core::Property& stream = preset.GetStreamProperty(i);
    AVDictionary* options = nullptr;
    if (preset.GetStreamKind(i) == IPreset::StreamKindVideo) {
        auto codec = Conf::IFormatCodecVideo::Create(stream.Child(IPreset::KEY_FILTER_VIDEO_CODEC));
        FrameSize(stream, context->width, context->height);
        context->pix_fmt = av_get_pix_fmt(codec->GetPixelFormat().c_str());
        if (context->pix_fmt == AV_PIX_FMT_NONE) {
            return "unknown pixel format " + codec->GetPixelFormat();
        }
        int64_t num = 0;
        int64_t den = 1;
        codec->GetFrameRate(num, den);
        // A rate of zero means the preset fixes none, but an encoder needs one to open; 25 takes
        // its place.
        if (num == 0) {
            num = 25;
        }
        // The time base is the inverse of the rate, so that one tick is one frame: 30000/1001
        // pictures a second give 1001/30000.
        context->time_base = AVRational { static_cast<int>(den), static_cast<int>(num) };
        context->framerate = AVRational { static_cast<int>(num), static_cast<int>(den) };
        context->bit_rate = codec->GetBitrate();
        context->sample_aspect_ratio = AVRational { 1, 1 };
        if (encoder->id == AV_CODEC_ID_AV1 || encoder->id == AV_CODEC_ID_HEVC) {
            // Keep the slow encoders quick here; the settings under test are size, rate and format.
            av_dict_set(&options, "preset", encoder->id == AV_CODEC_ID_AV1 ? "12" : "ultrafast", 0);
        }
        // Comes after the speed setting on purpose: av_dict_set replaces an entry with the same
        // key, so the preset's own option wins.
        if (const Core::Property* extra = FindNode(stream, IPreset::KEY_FILTER_VIDEO_CODEC + "/encoderOptions")) {
            for (const Core::Property& option : *extra) {
                av_dict_set(&options, option.GetName().c_str(), option.GetString().c_str(), 0);
            }
        }
    } else {
        auto codec = Conf::IFormatCodecAudio::Create(stream.Child(IPreset::KEY_FILTER_AUDIO_CODEC));
        // Zero and an empty layout mean that the preset leaves the choice to the source; 48000 and
        // stereo stand in for one.
        context->sample_rate = codec->GetSampleRate() ? static_cast<int>(codec->GetSampleRate()) : 48000;
        const std::string layout = codec->GetChannelLayout().empty() ? "stereo" : codec->GetChannelLayout();
        if (av_channel_layout_from_string(&context->ch_layout, layout.c_str()) < 0) {
            return "unknown channel layout " + layout;
        }
        context->sample_fmt = av_get_sample_fmt(codec->GetSampleFormat().c_str());
        if (context->sample_fmt == AV_SAMPLE_FMT_NONE) {
            return "unknown sample format " + codec->GetSampleFormat();
        }
        context->bit_rate = codec->GetBitrate();
        // One tick is one sample, so timestamps of audio count samples.
        context->time_base = AVRational { 1, context->sample_rate };
    }
    // Such containers keep the codec's headers in their own header and not in the packets. The
    // flag must be set before the encoder is opened, because that is when the headers are
    // produced.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int opened = avcodec_open2(context.get(), encoder, &options);
    // avcodec_open2 leaves the options it did not consume in the dictionary, which stays the
    // caller's to free. Done before the check so that both paths free it.
    av_dict_free(&options);
    if (opened < 0) {
        return "avcodec_open2 of " + std::string(encoder->name) + ": " + ErrorText(opened);
    }
    // Added only after the encoder is open, so that the parameters copied include the headers it
    // produced. The output owns the stream and appends it, so its index equals i as long as the
    // caller opens streams in ascending order.
    AVStream* outputStream = avformat_new_stream(output, nullptr);
    avcodec_parameters_from_context(outputStream->codecpar, context.get());
    outputStream->time_base = context->time_base;
    return std::string();
}

// One blank frame through the encoder, then the flush; true when a packet came out.
bool EncodeOneFrame(AVCodecContext* context, AVFormatContext* output, int streamIndex)
{
    // Needs an open encoder and a header already written to the output, because writing the header
    // settles the stream's time base.
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (context->codec_type == AVMEDIA_TYPE_VIDEO) {
        frame->format = context->pix_fmt;
        frame->width = context->width;
        frame->height = context->height;
    } else {
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        // Encoders that take any number of samples, as PCM ones do, report a frame size of 0; 1024
        // is then as good as any.
        frame->nb_samples = context->frame_size > 0 ? context->frame_size : 1024;
    }
    // The format and dimensions above must be set first, since the buffers are sized from them.
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return false;
    }
    if (context->codec_type == AVMEDIA_TYPE_VIDEO) {
        // Stops at the first missing buffer, so packed and planar formats both work. In 8-bit
        // limited-range YUV, 16 for luma and 128 for chroma make black; for other formats the
        // values merely give the memory a defined content.
        for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane]; ++plane) {
            memset(frame->buf[plane]->data, plane == 0 ? 16 : 128, frame->buf[plane]->size);
        }
    } else {
        for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane]; ++plane) {
            memset(frame->buf[plane]->data, 0, frame->buf[plane]->size);
        }
    }
    frame->pts = 0;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    bool gotPacket = false;
    // The null frame tells the encoder to drain. Encoders that look ahead or reorder may hold the
    // only packet back until then, so success is judged after both rounds.
    for (AVFrame* input : { frame.get(), static_cast<AVFrame*>(nullptr) }) {
        if (avcodec_send_frame(context, input) < 0) {
            return false;
        }
        // Ends when the encoder wants more input or is drained; either comes back as a nonzero
        // code.
        while (avcodec_receive_packet(context, packet.get()) == 0) {
            gotPacket = true;
            packet->stream_index = streamIndex;
            // The muxer may have replaced the time base proposed for the stream when it wrote the
            // header, so the timestamps are converted from the encoder's.
            av_packet_rescale_ts(packet.get(), context->time_base, output->streams[streamIndex]->time_base);
            // Takes over the packet's data and leaves the packet blank, so the same one can be
            // filled again in the next round.
            if (av_interleaved_write_frame(output, packet.get()) < 0) {
                return false;
            }
        }
    }
    return gotPacket;
}

// The parameter is a preset's id.
class CatalogueTest : public testing::TestWithParam<std::string> { };

TEST(Catalogue, EveryPresetOfTheFileIsOffered)
{
    // A misspelt codec, encoder or container would silently drop a preset at load.
    const std::vector<std::string> ids = CatalogueIds();
    ASSERT_FALSE(ids.empty());
    // The count also notices presets the file does not list; the loop below then names each one
    // that is missing.
    EXPECT_EQ(Catalogue().GetPresets().size(), ids.size());
    for (const std::string& id : ids) {
        EXPECT_TRUE(Catalogue().GetPreset(id)) << id << " was not loaded";
    }
}

TEST_P(CatalogueTest, PresetHasItsMuxerAndEncoders)
{
    const Conf::IPresetPtr preset = Catalogue().GetPreset(GetParam());
    ASSERT_TRUE(preset);
    // An empty answer means nothing is missing; otherwise the comparison prints what is.
    EXPECT_EQ(Conf::PresetSupport::FindMissingPart(*preset), "");
    // Without a stream the loop below would check nothing and the test would pass.
    ASSERT_GT(preset->GetStreamCount(), 0u);
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        EXPECT_NE(preset->GetStreamKind(i), IPreset::StreamKindOther) << "stream " << i;
        EXPECT_FALSE(preset->GetEncoderName(i).empty()) << "stream " << i;
    }
    EXPECT_FALSE(preset->GetFileExtension().empty());
    EXPECT_FALSE(preset->GetFormatName().empty());
}

// Follows the order libavformat demands: all streams are added before the header, packets come
// after it, and the trailer comes last. Failures before the header are fatal because the later
// steps depend on them.
TEST_P(CatalogueTest, PresetWritesAFrameWithItsOwnSettings)
{
    const Conf::IPresetPtr preset = Catalogue().GetPreset(GetParam());
    ASSERT_TRUE(preset);
    // Declared before the output, and so destroyed after it: the file is closed before its folder
    // is removed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("out." + QString::fromStdString(preset->GetFileExtension())).toStdString();

    // The allocation needs the address of a plain pointer; ownership passes to the smart pointer
    // right after.
    AVFormatContext* rawOutput = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&rawOutput, nullptr, preset->GetMuxerName().c_str(), file.c_str()), 0);
    std::unique_ptr<AVFormatContext, FormatContextDeleter> output(rawOutput);

    // Sized up front with null pointers, so a test that stops halfway frees only the contexts that
    // were opened.
    std::vector<std::unique_ptr<AVCodecContext, CodecContextDeleter>> encoders(preset->GetStreamCount());
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        ASSERT_EQ(OpenEncoder(*preset, i, output.get(), encoders[i]), "") << "stream " << i;
    }
    // Muxers with this flag, image2 among them, open their files themselves and want no pb.
    if (!(output->oformat->flags & AVFMT_NOFILE)) {
        ASSERT_GE(avio_open(&output->pb, file.c_str(), AVIO_FLAG_WRITE), 0);
    }
    AVDictionary* muxerOptions = nullptr;
    // This muxer normally expects a numbered pattern in the file name; update makes it write to
    // the one plain name.
    if (preset->GetMuxerName() == "image2") {
        av_dict_set(&muxerOptions, "update", "1", 0);
    }
    const int header = avformat_write_header(output.get(), &muxerOptions);
    // Freed before the assertion, which would leave the function on failure.
    av_dict_free(&muxerOptions);
    ASSERT_GE(header, 0) << ErrorText(header);
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        // Not fatal, so one failing stream does not hide the others and the trailer is still
        // written.
        EXPECT_TRUE(EncodeOneFrame(encoders[i].get(), output.get(), static_cast<int>(i))) << "stream " << i;
    }
    // Also writes out the packets that the interleaving still holds back.
    EXPECT_GE(av_write_trailer(output.get()), 0);
}

// The ids serve as test names, so GoogleTest requires them to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, CatalogueTest, testing::ValuesIn(CatalogueIds()),
    [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The browser sorts format groups into the Video and Audio tabs by these prefixes.
const std::vector<std::string> VideoPrefixes = { "format_general_video", "format_dvd_video", "format_hd_video",
    "format_4k_video", "format_upscale", "format_html5_video", "format_online_video", "format_web_compatible_video",
    "format_3gpp__gsm", "format_3gpp2__cdma", "format_avi", "format_flv__flash_video", "format_m2ts__mpeg2_ts",
    "format_mkv", "format_mov__quicktime", "format_mp4", "format_hevc", "format_mpg", "format_ogv", "format_swf",
    "format_m4v", "format_mxf", "format_webm_vp8", "format_wmv" };
// Prefixes may overlap within a list, as format_au also matches format_audio_apple. An overlap
// between the two lists would put a group on both tabs.
const std::vector<std::string> AudioPrefixes
    = { "format_general_audio", "format_aac", "format_audio_apple", "format_flac", "format_mp3", "format_ogg",
          "format_wav", "format_aiff", "format_ac3", "format_au", "format_f4a", "format_mka", "format_wma" };

// A tag shorter than a prefix simply does not match: format_mp against format_mp4 compares
// unequal.
bool StartsWithAny(const std::string& tag, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes) {
        if (tag.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

TEST(Catalogue, EveryFormatGroupLandsOnExactlyOneTab)
{
    const auto tags = Catalogue().GetGroupTags(ClientAPI::PresetStorage::PresetGroupFormat);
    ASSERT_FALSE(tags.empty());
    for (const std::string& tag : tags) {
        const bool video = StartsWithAny(tag, VideoPrefixes);
        const bool audio = StartsWithAny(tag, AudioPrefixes);
        // Unequal means exactly one list matched; a tag found in both lists or in neither fails.
        EXPECT_TRUE(video != audio) << tag << (video ? " is on both tabs" : " is on no tab");
        for (const auto& preset : Catalogue().GetPresetsByTag(tag)) {
            // The tab must also fit the content: groups on the audio tab hold only audio-only
            // presets, and other groups hold none.
            EXPECT_EQ(Conf::IsAudioOnlyPreset(preset), audio) << preset->GetId() << " in " << tag;
        }
    }
}

TEST(Catalogue, EveryPresetHasAGroupWithAPicture)
{
    // Without a picture of its own a preset takes its group's, found by the tag prefix.
    std::set<std::string> declared;
    // Collects the tags of all three kinds, since a preset's group may be declared under any of
    // them.
    for (const auto& kind : { ClientAPI::PresetStorage::PresetGroupDevice, ClientAPI::PresetStorage::PresetGroupFormat,
             ClientAPI::PresetStorage::PresetGroupImages }) {
        for (const std::string& tag : Catalogue().GetGroupTags(kind)) {
            declared.insert(tag);
        }
    }
    for (const auto& preset : Catalogue().GetPresets()) {
        bool grouped = false;
        for (const std::string& tag : preset->GetTags()) {
            // rfind with position 0 tests for a prefix without searching further. Other tags of a
            // preset are not groups and are passed over.
            const bool groupTag
                = tag.rfind(IPreset::FORMAT_TAG_PREFIX, 0) == 0 || tag.rfind(IPreset::DEVICE_TAG_PREFIX, 0) == 0;
            if (groupTag) {
                EXPECT_TRUE(declared.count(tag)) << preset->GetId() << " names the undeclared group " << tag;
                // Set even for an undeclared group, so that mistake is not reported a second time
                // as a preset without a group.
                grouped = true;
            }
        }
        EXPECT_TRUE(grouped) << preset->GetId();
    }
}

TEST(Catalogue, OffersEnoughFeaturedPresetsInTheirOrder)
{
    const auto featured = Catalogue().GetPresetsByTag(IPreset::KEY_DEFAULT_PRESET);
    // Fatal, because front() below needs a list that is not empty.
    ASSERT_GE(featured.size(), 10u);
    EXPECT_EQ(featured.front()->GetId(), "mp4_h264_1080p");
}

// Checks one direction only: a name in the order file must exist in the catalogue, while a preset
// that the order file leaves out is not reported.
TEST(Catalogue, OrderFileNamesOnlyKnownPresetsAndGroups)
{
    const QJsonObject order = ReadJson(ResourceDir + "/presets/PresetsOrder.json");
    for (const QJsonValue& id : order.value("presets").toArray()) {
        EXPECT_TRUE(Catalogue().GetPreset(id.toString().toStdString())) << id.toString().toStdString();
    }
    // Both files key their groups by kind, but the catalogue holds objects with a tag and the
    // order file plain strings. A kind the catalogue lacks yields an empty array, so each tag
    // ordered under it fails.
    const QJsonObject declared = ReadJson(CataloguePath).value("groups").toObject();
    const QJsonObject groups = order.value("groups").toObject();
    for (auto kind = groups.begin(); kind != groups.end(); ++kind) {
        std::set<QString> tags;
        for (const QJsonValue& group : declared.value(kind.key()).toArray()) {
            tags.insert(group.toObject().value("tag").toString());
        }
        for (const QJsonValue& tag : kind.value().toArray()) {
            EXPECT_TRUE(tags.count(tag.toString())) << tag.toString().toStdString();
        }
    }
}

TEST(Catalogue, DeviceDatabaseRecordsAreWellFormedAndNameShippedPresets)
{
    const QJsonObject root = ReadJson(ResourceDir + "/devices.json");
    const QJsonArray devices = root.value("devices").toArray();
    ASSERT_FALSE(devices.isEmpty());
    // Exactly four hexadecimal digits in upper case: 0A1F matches, while 0a1f and A1F do not.
    const QRegularExpression usbId("^[0-9A-F]{4}$");
    for (const QJsonValue& value : devices) {
        const QJsonObject device = value.toObject();
        // The whole record goes into each failure message, as it shows which device is meant.
        const std::string text = QJsonDocument(device).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_TRUE(usbId.match(device.value("vendorID").toString()).hasMatch()) << text;
        EXPECT_TRUE(usbId.match(device.value("productID").toString()).hasMatch()) << text;
        // Optional, but held to the same form when present.
        if (device.contains("revisionID")) {
            EXPECT_TRUE(usbId.match(device.value("revisionID").toString()).hasMatch()) << text;
        }
        EXPECT_TRUE(Catalogue().GetPreset(device.value("presetID").toString().toStdString())) << text;
        EXPECT_FALSE(device.value("displayName").toString().isEmpty()) << text;
    }
}

TEST(Catalogue, DefaultPresetMappingNamesShippedPresetsByWordTags)
{
    const QJsonArray records = ReadJson(ResourceDir + "/DefaultPresetMapping.json").value("presets").toArray();
    ASSERT_FALSE(records.isEmpty());
    // Anchored at both ends, so a key with a space, a dot or a hyphen fails, as does an empty one.
    const QRegularExpression word("^\\w+$");
    for (const QJsonValue& record : records) {
        // Any other kind of value would turn into an empty object below, and the loop would pass
        // without checking anything.
        ASSERT_TRUE(record.isObject());
        const QJsonObject mapping = record.toObject();
        // A record may hold several pairs; the key is the word and the value the id of a preset.
        for (auto it = mapping.begin(); it != mapping.end(); ++it) {
            EXPECT_TRUE(word.match(it.key()).hasMatch()) << it.key().toStdString();
            EXPECT_TRUE(Catalogue().GetPreset(it.value().toString().toStdString())) << it.key().toStdString();
        }
    }
}

} // namespace
