/*
 * Lists libavcodec's codecs under the engine's implementation names and answers which of them can
 * be used. ReadLibavcodec makes the entries, ProbeHardware finds the hardware ones that work, and
 * the constructor takes both results. The queries then scan the entries in order and drop repeats.
 * Software entries are answered at once; a hardware entry makes the query wait for the probe's
 * result, unless the filter does not ask for working ones.
 */
#include "media/ProcessingCore/CodecFactory.h"

#include "media/FormatConfig/ImplNames.h"
#include "media/HardwareAccel/HardwareEncoderProbe.h"
#include "media/HardwareAccel/NvidiaManager.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <utility>

namespace Zelmar {
namespace Proc {

namespace {

// The size test must come first: with a shorter text the unsigned subtraction would wrap and
// compare would throw.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Types such as data or attachments become ANY_MEDIA, so only a filter for ANY_MEDIA matches them.
int MediaTypeOf(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return ICodecFactory::VIDEO;
    case AVMEDIA_TYPE_AUDIO:
        return ICodecFactory::AUDIO;
    case AVMEDIA_TYPE_SUBTITLE:
        return ICodecFactory::SUBTITLE;
    default:
        return ICodecFactory::ANY_MEDIA;
    }
}

// Keeps the order of first appearance, so the order of the entries decides the order of every
// result.
void AddOnce(std::vector<std::string>& list, const std::string& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

} // namespace

CodecFactory::CodecFactory(std::vector<CodecEntry> entries, WorkingHardware workingHardware)
    : m_entries(std::move(entries))
    , m_workingHardware(std::move(workingHardware))
{
}

// Decides by name, and an empty result means the codec is not offered at all. "h264_cuvid" gives
// NVDEC, "h264_vaapi" AMF, "h264_v4l2m2m" nothing, "libx264" FFMPEG.
std::string CodecFactory::ImplementationOf(const std::string& libavName, bool hardwareCapable)
{
    if (EndsWith(libavName, "_nvenc") || libavName.rfind("nvenc", 0) == 0) {
        return ImplNames::NVENC;
    }
    if (EndsWith(libavName, "_cuvid")) {
        return ImplNames::NVDEC;
    }
    if (EndsWith(libavName, "_qsv")) {
        return ImplNames::QSV;
    }
    // AMD's and Intel's open drivers both encode through VA-API, so VA-API stands where AMF
    // stands elsewhere.
    if (EndsWith(libavName, "_vaapi")) {
        return ImplNames::AMF;
    }
    // Other hardware (V4L2 memory-to-memory, Vulkan, other systems' frameworks) is not driven
    // by the engine.
    static const char* const otherHardware[] = { "_v4l2m2m", "_vulkan", "_amf", "_mf", "_mediacodec", "_videotoolbox",
        "_omx", "_rkmpp", "_mmal", "_crystalhd", "_at", "_d3d11va", "_dxva2" };
    // Tested by suffix as well as by the capability flag below, so that these are left out even
    // where libavcodec does not flag them as hardware.
    for (const char* suffix : otherHardware) {
        if (EndsWith(libavName, suffix)) {
            return std::string();
        }
    }
    // A hardware codec with an unknown suffix is left out rather than passed off as software.
    return hardwareCapable ? std::string() : ImplNames::FFMPEG;
}

std::vector<CodecEntry> CodecFactory::ReadLibavcodec(
    const std::set<std::string>& blackList, const std::set<std::string>& disabledImplementations)
{
    std::vector<CodecEntry> entries;
    void* iterator = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iterator)) {
        const std::string libavName = codec->name;
        // The black list holds libavcodec names such as "hevc_nvenc", while the disabled set below
        // holds implementation names and removes a whole family.
        if (blackList.count(libavName)) {
            continue;
        }
        const bool hardwareCapable = (codec->capabilities & AV_CODEC_CAP_HARDWARE) != 0;
        CodecEntry entry;
        entry.implName = ImplementationOf(libavName, hardwareCapable);
        if (entry.implName.empty() || disabledImplementations.count(entry.implName)) {
            continue;
        }
        // The name of the codec, not of this implementation: the decoder "libdav1d" is filed under
        // "av1", which lets several entries share one codec id.
        entry.codecId = avcodec_get_name(codec->id);
        entry.libavName = libavName;
        entry.encoder = av_codec_is_encoder(codec) != 0;
        entry.mediaType = MediaTypeOf(codec->type);
        entry.capabilities = codec->capabilities;
        // Decides whether Works asks the probe about the entry.
        entry.hardware = entry.implName != ImplNames::FFMPEG;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Only encoders are tried out; the second pass accepts decoders by family, so it needs the
// complete result of the first. The entries must therefore include the encoders: if NVENC was
// disabled when they were read, no NVDEC decoder is reported as working either.
std::set<std::string> CodecFactory::ProbeHardware(const std::vector<CodecEntry>& entries)
{
    std::set<std::string> working;
    std::set<std::string> workingFamilies;
    HardwareEncoderProbe& probe = HardwareEncoderProbe::Instance();
    for (const CodecEntry& entry : entries) {
        if (entry.hardware && entry.encoder && probe.IsAvailable(entry.libavName)) {
            working.insert(entry.libavName);
            workingFamilies.insert(entry.implName);
        }
    }
    // NVDEC needs the NVIDIA driver that NVENC proved working; QSV decoders the runtime that QSV
    // encoders proved.
    const bool nvdec = workingFamilies.count(ImplNames::NVENC) && NvidiaManager::Instance().Initialized();
    const bool qsv = workingFamilies.count(ImplNames::QSV) != 0;
    for (const CodecEntry& entry : entries) {
        if (entry.hardware && !entry.encoder
            && ((entry.implName == ImplNames::NVDEC && nvdec) || (entry.implName == ImplNames::QSV && qsv))) {
            working.insert(entry.libavName);
        }
    }
    return working;
}

// Software returns before the probe's result is touched. Without a result to wait for, hardware
// counts as not working; otherwise get() blocks until the probe is done.
bool CodecFactory::Works(const CodecEntry& entry) const
{
    if (!entry.hardware) {
        return true;
    }
    if (!m_workingHardware.valid()) {
        return false;
    }
    return m_workingHardware.get().count(entry.libavName) != 0;
}

// Every requested capability bit must be present: for a request of 6, an entry with 4 fails and
// one with 7 passes, and 0 accepts all. Works comes last in the condition, so the probe is waited
// for only when an entry passes the other tests, and not at all when workingOnly is false.
std::vector<std::string> CodecFactory::Implementations(
    bool encoder, const ImplementationFilter& filter, std::int64_t capabilities) const
{
    std::vector<std::string> names;
    for (const CodecEntry& entry : m_entries) {
        if (entry.encoder == encoder && (filter.mediaType == ANY_MEDIA || filter.mediaType == entry.mediaType)
            && (entry.capabilities & capabilities) == capabilities && (!filter.workingOnly || Works(entry))) {
            AddOnce(names, entry.implName);
        }
    }
    return names;
}

// The reverse question: the codecs one implementation handles. Several entries for one codec give
// its id once.
std::vector<std::string> CodecFactory::Codecs(
    bool encoder, const std::string& implName, std::int64_t capabilities) const
{
    std::vector<std::string> codecs;
    for (const CodecEntry& entry : m_entries) {
        if (entry.encoder == encoder && entry.implName == implName
            && (entry.capabilities & capabilities) == capabilities && Works(entry)) {
            AddOnce(codecs, entry.codecId);
        }
    }
    return codecs;
}

std::vector<std::string> CodecFactory::ImplementationsOfCodec(bool encoder, const std::string& codecId) const
{
    std::vector<std::string> names;
    for (const CodecEntry& entry : m_entries) {
        if (entry.encoder == encoder && entry.codecId == codecId && Works(entry)) {
            AddOnce(names, entry.implName);
        }
    }
    return names;
}

// One codec and implementation can have several libavcodec names: "h264" with FFMPEG lists both
// "libx264" and "libopenh264" where the library has them.
std::vector<std::string> CodecFactory::Names(
    bool encoder, const std::string& codecId, const std::string& implName) const
{
    std::vector<std::string> names;
    for (const CodecEntry& entry : m_entries) {
        if (entry.encoder == encoder && entry.codecId == codecId && entry.implName == implName && Works(entry)) {
            AddOnce(names, entry.libavName);
        }
    }
    return names;
}

// The public queries differ from the shared helpers only in fixing the direction: false selects
// decoders, true encoders.
std::vector<std::string> CodecFactory::GetDecoderImplementations(
    const ImplementationFilter& filter, const std::int64_t& capabilities) const
{
    return Implementations(false, filter, capabilities);
}

std::vector<std::string> CodecFactory::GetEncoderImplementations(
    const ImplementationFilter& filter, const std::int64_t& capabilities) const
{
    return Implementations(true, filter, capabilities);
}

std::vector<std::string> CodecFactory::GetDecoders(const std::string& implName, const std::int64_t& capabilities) const
{
    return Codecs(false, implName, capabilities);
}

std::vector<std::string> CodecFactory::GetEncoders(const std::string& implName, const std::int64_t& capabilities) const
{
    return Codecs(true, implName, capabilities);
}

// Unlike the overload with a filter, this one reports only implementations that work, so it may
// wait for the probe.
std::vector<std::string> CodecFactory::GetDecoderImplementations(const std::string& codecId) const
{
    return ImplementationsOfCodec(false, codecId);
}

std::vector<std::string> CodecFactory::GetEncoderImplementations(const std::string& codecId) const
{
    return ImplementationsOfCodec(true, codecId);
}

std::vector<std::string> CodecFactory::GetDecoderNames(const std::string& codecId, const std::string& implName) const
{
    return Names(false, codecId, implName);
}

// Empty when the pair is unknown or its hardware does not work here; the two cases look the same
// to the caller.
std::vector<std::string> CodecFactory::GetEncoderNames(const std::string& codecId, const std::string& implName) const
{
    return Names(true, codecId, implName);
}

} // namespace Proc
} // namespace Zelmar
