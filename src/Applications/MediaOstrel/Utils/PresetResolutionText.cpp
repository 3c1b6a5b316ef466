/*
 * Builds the short frame size text of a video stream from its nested resize settings. The settings
 * are looked up step by step, and a missing level ends in an empty string. A named size goes
 * through the caller's translate function, while a custom size is put together from width, height
 * and a prefix translated here.
 */
#include "Utils/PresetResolutionText.h"

#include "media/FormatConfig/IFormatCodecVideo.h"

#include <QCoreApplication>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <exception>

namespace Zelmar {

namespace {

// The resize settings of a video stream and their values.
const std::string KeyVideoResize = "$$VIDEO_RESIZE$$";
const std::string KeyResize = "$$RESIZE$$";
const std::string KeyFrameSize = "frameSize";
const std::string FrameSizeCustom = "custom";
const std::string KeyResizeMode = "mode";
const std::string ModeSmartFit = "smartFit";
const std::string ModeUpTo = "upTo";

std::string Tr(const char* text)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds
    // no translation and returns the source text.
    return QCoreApplication::translate("PresetItemCreator", text).toStdString();
}

} // namespace

std::string PresetResolutionText(
    const Core::Property& videoStream, const std::function<std::string(const std::string&)>& translate)
{
    if (!videoStream.ChildExists(KeyVideoResize) || !videoStream.Child(KeyVideoResize).ChildExists(KeyResize)) {
        return std::string();
    }
    const Core::Property& resize = videoStream.Child(KeyVideoResize).Child(KeyResize);
    const std::string mode = resize.ChildExists(KeyFrameSize) ? resize.Child(KeyFrameSize).GetString() : std::string();
    // A missing frame size was turned into an empty mode above, so it leaves here as an empty text
    // without reaching translate.
    if (mode != FrameSizeCustom) {
        return mode.empty() ? std::string() : translate(mode);
    }
    try {
        const std::string width = std::to_string(resize.Child(Conf::IFormatCodecVideo::TAG_WIDTH).GetInt64());
        const std::string height = std::to_string(resize.Child(Conf::IFormatCodecVideo::TAG_HEIGHT).GetInt64());
        const std::string fit
            = resize.ChildExists(KeyResizeMode) ? resize.Child(KeyResizeMode).GetString() : std::string();
        // The macros only mark the literals for translation tools; Tr translates them at run time.
        // A missing or different resize mode gets no prefix, so 1920 by 1080 reads "fit to
        // 1920x1080" with smartFit and plain "1920x1080" without a mode.
        const std::string prefix = fit == ModeSmartFit ? Tr(QT_TRANSLATE_NOOP("PresetItemCreator", "fit to"))
            : fit == ModeUpTo                          ? Tr(QT_TRANSLATE_NOOP("PresetItemCreator", "up to"))
                                                       : std::string();
        return (prefix.empty() ? std::string() : prefix + " ") + width + "x" + height;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception has been caught while getting frame sizes with custom resolution. Details: "
                   << boost::diagnostic_information(e);
        return translate(FrameSizeCustom);
    }
}

} // namespace Zelmar
