/*
 * Turns the edit settings of one video and one audio stream, together with what the preset asks
 * for, into ordered lists of filter steps. One running picture (size and pixel aspect) is handed
 * by reference from step to step: each step that changes the geometry updates it, and later steps
 * size themselves from what they find there. Order therefore matters: cropping, turning, looks and
 * resizing come first, then the fit into the preset's box, and overlays and subtitles go last onto
 * the finished frame. A width or height of zero means the size is unknown, or that no box applies,
 * and steps that need a size check for it. The same mapping also serves as a dry run that only
 * works out the output size and writes no overlay files.
 */
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"

#include "media/OstrelCore/DataItem.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/NeuralResizer.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFishEye.h"
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsEffectSharpen.h"
#include "media/ProcessingSettings/SettingsEffectStabilizer.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "media/ProcessingSettings/SettingsResizer.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace Zelmar {
namespace OstrelCore {

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// Filter options are text with a decimal point, so the classic locale is forced: under a global
// locale with a decimal comma, 0.5 would otherwise come out as "0,5". The stream's default of six
// significant digits applies, which is enough for strengths and factors but not for times.
std::string Number(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Microseconds as seconds with every digit kept: the default six significant digits would move
// a time past a quarter of an hour.
std::string Seconds(std::int64_t us)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << double(us) / 1e6;
    return text.str();
}

// Returns the first entry whose class id matches and whose object really has that type; an entry
// with the right id but another type is passed over. A null stream or no match gives null, so
// callers test the pointer before use.
template <class T> std::shared_ptr<T> Find(const Proc::SettingsEditStreamPtr& stream)
{
    if (!stream) {
        return nullptr;
    }
    for (const Proc::SettingsEditStream::Entry& entry : stream->GetAllSettings()) {
        if (entry.classId == T::CLASS_ID) {
            if (auto settings = std::dynamic_pointer_cast<T>(entry.settings)) {
                return settings;
            }
        }
    }
    return nullptr;
}

// Like Find, but keeps every match in the stream's order. The overlays need this, since several
// can lie on one picture and their order decides which covers which.
template <class T> std::vector<std::shared_ptr<T>> FindAll(const Proc::SettingsEditStreamPtr& stream)
{
    std::vector<std::shared_ptr<T>> found;
    if (!stream) {
        return found;
    }
    for (const Proc::SettingsEditStream::Entry& entry : stream->GetAllSettings()) {
        if (entry.classId == T::CLASS_ID) {
            if (auto settings = std::dynamic_pointer_cast<T>(entry.settings)) {
                found.push_back(settings);
            }
        }
    }
    return found;
}

// The camera's motion is measured over the whole part first, then smoothed and undone. The
// settings hold their values inside the filters' ranges.
Proc::FilterStep StabilizerStep(const Proc::SettingsEffectStabilizer& stabilizer)
{
    auto detect = std::make_shared<Proc::AnalysisPass>();
    detect->name = "vidstabdetect";
    detect->options = { { "shakiness", std::to_string(stabilizer.GetShakiness()) },
        { "accuracy", std::to_string(stabilizer.GetAccuracy()) },
        { "stepsize", std::to_string(stabilizer.GetStepSize()) } };
    // These are the option names through which the two filters share the motion data: the
    // detecting filter writes it to its "result" and the transforming filter reads it from its
    // "input". The detection hangs on the step as its analysis, as it has to be complete before
    // the transform can start.
    detect->resultOption = "result";
    detect->inputOption = "input";
    Proc::FilterStep step { "vidstabtransform",
        { { "smoothing", std::to_string(stabilizer.GetSmoothing()) },
            { "optzoom", std::to_string(int(stabilizer.GetOptimalZooming())) } },
        {} };
    step.analysis = std::move(detect);
    return step;
}

// Rounds to the nearest even number and never below 2, because video with halved chroma needs even
// sides. For example 853.3 gives 854 (426.65 rounds to 427), and 0.4 gives 2 instead of an empty
// side.
int Even(double value)
{
    return std::max(2, int(std::lround(value / 2.0)) * 2);
}

// A crop with a zero side counts as no crop, and one that covers the whole known picture adds no
// step. The area is in pixels of the picture as it arrives here, so this has to run before any
// turn or scaling.
void AddCrop(const Proc::SettingsEffectCrop& crop, Proc::FilterChain& chain, ProcessingFilterMapper::Picture& picture)
{
    if (crop.GetWidth() == 0 || crop.GetHeight() == 0) {
        return;
    }
    const bool whole = crop.GetX() == 0 && crop.GetY() == 0 && int(crop.GetWidth()) == picture.width
        && int(crop.GetHeight()) == picture.height;
    if (whole) {
        return;
    }
    // Checked only when the picture's size is known. The sum is taken in 64 bits so that a large
    // offset plus a large width cannot wrap round and pass: x 1800 with width 200 reaches 2000,
    // beyond a 1920 wide picture, and throws.
    if (picture.width > 0 && picture.height > 0
        && (int64_t(crop.GetX()) + crop.GetWidth() > uint32_t(picture.width)
            || int64_t(crop.GetY()) + crop.GetHeight() > uint32_t(picture.height))) {
        throw Proc::EngineFailure(Proc::TARGET_AREA_BEYOND_FRAME, "The crop area lies outside the picture");
    }
    // Without "exact" the filter may round the size and offsets to the chroma grid, and the
    // picture would then differ from the size recorded below.
    chain.push_back({ "crop",
        { { "w", std::to_string(crop.GetWidth()) }, { "h", std::to_string(crop.GetHeight()) },
            { "x", std::to_string(crop.GetX()) }, { "y", std::to_string(crop.GetY()) }, { "exact", "1" } },
        {} });
    picture.width = int(crop.GetWidth());
    picture.height = int(crop.GetHeight());
}

// Rotation counts quarter turns clockwise; other values than 1, 2 and 3 do nothing. A quarter turn
// swaps the sides and also inverts the pixel aspect, since wide pixels become tall ones: 720 by
// 576 with 16:15 pixels becomes 576 by 720 with 15:16. A half turn is two mirrorings and leaves
// both as they were.
void AddTranspose(
    const Proc::SettingsEffectTranspose& transpose, Proc::FilterChain& chain, ProcessingFilterMapper::Picture& picture)
{
    switch (transpose.GetRotation()) {
    case 1:
        chain.push_back({ "transpose", { { "dir", "clock" } }, {} });
        std::swap(picture.width, picture.height);
        std::swap(picture.parNum, picture.parDen);
        break;
    case 2:
        chain.push_back({ "hflip", {}, {} });
        chain.push_back({ "vflip", {}, {} });
        break;
    case 3:
        chain.push_back({ "transpose", { { "dir", "cclock" } }, {} });
        std::swap(picture.width, picture.height);
        std::swap(picture.parNum, picture.parDen);
        break;
    default:
        break;
    }
}

// Adds the colour, sharpness, noise, lens and stabilizing steps in a fixed order. None of them
// alters the frame size, which is why the running picture is not passed in. Settings at their
// neutral value add no step, so an untouched effect does not make the chain non-empty.
void AddLook(const Proc::SettingsEditStreamPtr& video, Proc::FilterChain& chain)
{
    if (const auto enhance = Find<Proc::SettingsEffectMagicEnhance>(video)) {
        // Neutral is 0, 0 and a saturation of 1. Brightness is scaled from a 255 range to the
        // filter's fraction and contrast becomes a factor around 1: brightness 51 gives 0.2,
        // contrast 127 gives 2 and contrast -127 gives 0.
        if (enhance->GetBrightness() != 0 || enhance->GetContrast() != 0 || enhance->GetSaturation() != 1.0) {
            chain.push_back({ "eq",
                { { "brightness", Number(enhance->GetBrightness() / 255.0) },
                    { "contrast", Number(1.0 + enhance->GetContrast() / 127.0) },
                    { "saturation", Number(enhance->GetSaturation()) } },
                {} });
        }
        // Whole turns of the colour wheel change nothing and are dropped; the remainder keeps its
        // sign, so -370 becomes -10.
        if (enhance->hue % 360 != 0) {
            chain.push_back({ "hue", { { "h", std::to_string(enhance->hue % 360) } }, {} });
        }
        if (enhance->autoWhiteBalance != 0) {
            // Stretching each channel to the full range on its own evens out a colour cast.
            chain.push_back({ "normalize", { { "independence", "1" } }, {} });
        }
        if (enhance->magicEnhance != 0) {
            chain.push_back({ "eq", { { "contrast", "1.1" }, { "saturation", "1.3" } }, {} });
        }
        // With independence 0 the three channels are stretched together, which raises contrast
        // without shifting the colour balance, unlike the white balance step above.
        if (enhance->autoContrast != 0) {
            chain.push_back({ "normalize", { { "independence", "0" } }, {} });
        }
    }
    if (const auto retro = Find<Proc::SettingsEffectRetroColors>(video)) {
        if (retro->type == 2) {
            chain.push_back({ "hue", { { "s", "0" } }, {} });
        } else if (retro->type != 0) {
            // Every other old-film look is a sepia toning.
            chain.push_back({ "colorchannelmixer",
                { { "rr", "0.393" }, { "rg", "0.769" }, { "rb", "0.189" }, { "gr", "0.349" }, { "gg", "0.686" },
                    { "gb", "0.168" }, { "br", "0.272" }, { "bg", "0.534" }, { "bb", "0.131" } },
                {} });
        }
    }
    if (const auto look = Find<Proc::SettingsEffectColorFilter>(video)) {
        if (look->filterType == 5) {
            // El Greco: cold, greenish-blue shadows and muted reds.
            chain.push_back({ "colorchannelmixer",
                { { "rr", "0.4" }, { "rg", "0.1" }, { "rb", "0.05" }, { "gr", "0.15" }, { "gg", "0.65" },
                    { "gb", "0.15" }, { "br", "0.15" }, { "bg", "0.3" }, { "bb", "0.9" } },
                {} });
        } else {
            // The effect panel shows every other type as Wood: a warm brown toning.
            chain.push_back({ "colorchannelmixer",
                { { "rr", "0.5" }, { "rg", "0.45" }, { "rb", "0.15" }, { "gr", "0.35" }, { "gg", "0.4" },
                    { "gb", "0.1" }, { "br", "0.2" }, { "bg", "0.25" }, { "bb", "0.05" } },
                {} });
        }
    }
    if (const auto sharpen = Find<Proc::SettingsEffectSharpen>(video)) {
        // Negative levels are kept, as the filter softens with them; the clamp holds the value
        // inside the range the filter accepts. Only the luma amount is given, so colour planes
        // stay at the filter's default.
        if (sharpen->GetLevel() != 0.0) {
            chain.push_back(
                { "unsharp", { { "luma_amount", Number(std::clamp(sharpen->GetLevel(), -2.0, 5.0)) } }, {} });
        }
    }
    if (const auto denoise = Find<Proc::DeprecatedSettingsEffectDenoiseChromaLuma>(video)) {
        if (denoise->lumaSpatial > 0 || denoise->chromaSpatial > 0 || denoise->lumaTemporal > 0
            || denoise->chromaTemporal > 0) {
            chain.push_back({ "hqdn3d",
                { { "luma_spatial", Number(std::max(0.0, denoise->lumaSpatial)) },
                    { "chroma_spatial", Number(std::max(0.0, denoise->chromaSpatial)) },
                    { "luma_tmp", Number(std::max(0.0, denoise->lumaTemporal)) },
                    { "chroma_tmp", Number(std::max(0.0, denoise->chromaTemporal)) } },
                {} });
        }
    }
    if (const auto vignette = Find<Proc::SettingsEffectVignetteFilter>(video)) {
        if (vignette->enabled != 0) {
            // The radius is a share of a right angle, and the lower bound keeps the angle above
            // zero. A radius of 0.4 gives 0.4 * pi / 2, about 0.628. The centre is given as a
            // fraction of the frame, so it needs no known picture size.
            const double angle = std::clamp(vignette->GetRadius(), 0.05, 1.0) * M_PI / 2.0;
            chain.push_back({ "vignette",
                { { "angle", Number(angle) }, { "x0", "w*" + Number(vignette->GetCenterX()) },
                    { "y0", "h*" + Number(vignette->GetCenterY()) },
                    { "mode", vignette->inverted ? "backward" : "forward" } },
                {} });
        }
    }
    if (const auto lens = Find<Proc::SettingsEffectFishEye>(video)) {
        if (lens->GetDeviation() != 0.0) {
            // One deviation drives both correction terms, clamped to the -1 to 1 range of the
            // filter. The sign decides whether the picture bulges or pinches.
            const std::string k = Number(std::clamp(lens->GetDeviation(), -1.0, 1.0));
            chain.push_back({ "lenscorrection", { { "k1", k }, { "k2", k } }, {} });
        }
    }
    if (const auto stabilizer = Find<Proc::SettingsEffectStabilizer>(video)) {
        if (stabilizer->GetFlag()) {
            chain.push_back(StabilizerStep(*stabilizer));
        }
    }
}

// The neural implementation with its model upscales by the model's own factor; without a model it
// cannot run at all, and converting at the source size instead would pass a failure off as success.
bool AddNeuralResizer(
    const Proc::SettingsResizer& resizer, Proc::FilterChain& chain, ProcessingFilterMapper::Picture& picture)
{
    // The neural path is taken when it is named outright, or when a model is present and the
    // settings do not name the FFmpeg implementation. A model with an empty implementation name
    // therefore still selects it, while FFmpeg with a model does not.
    const bool neural = resizer.GetImplName() == Proc::ImplNames::ONNXRT
        || (!resizer.GetNNMBinary().empty() && resizer.GetImplName() != Proc::ImplNames::FFMPEG);
    if (!neural) {
        return false;
    }
    auto step = std::make_shared<Proc::NeuralResizer>(resizer.GetNNMBinary());
    // The running size follows the model's factor so that the box and the overlays see the
    // enlarged picture: 1280 by 720 with factor 2 goes on as 2560 by 1440. An unknown size stays
    // unknown.
    if (picture.width > 0 && picture.height > 0) {
        picture.width *= step->Factor();
        picture.height *= step->Factor();
    }
    Proc::FilterStep spec;
    spec.name = "neural_resize";
    spec.options = { { "factor", std::to_string(step->Factor()) } };
    // Ownership moves into the step here, so the factor has to be read before this line;
    // afterwards the local pointer is null.
    spec.neuralResizer = std::move(step);
    chain.push_back(std::move(spec));
    return true;
}

void AddResizer(
    const Proc::SettingsResizer& resizer, Proc::FilterChain& chain, ProcessingFilterMapper::Picture& picture)
{
    // The neural resizer takes precedence: once it has added its step, the custom scale is not
    // applied on top.
    if (AddNeuralResizer(resizer, chain, picture)) {
        return;
    }
    const double scale = resizer.GetCustomScale();
    // Only mode 1 with a positive scale other than 1 resizes here, and only when the picture's
    // size is known, because the target is computed as plain numbers. Scaling 1280 by 720 by 0.33
    // gives 422.4 by 237.6, which Even turns into 422 by 238. The preset's box may still scale the
    // result afterwards.
    if (resizer.mode != 1 || scale <= 0.0 || scale == 1.0 || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    picture.width = Even(picture.width * scale);
    picture.height = Even(picture.height * scale);
    chain.push_back({ "scale",
        { { "w", std::to_string(picture.width) }, { "h", std::to_string(picture.height) }, { "flags", "lanczos" } },
        {} });
}

// The picture, whole and centred, on a blurred copy of itself that covers the output frame, in place
// of black bars. Sizes are worked out by the scale filters from the frame's own pixel aspect
// (`dar`), so a source with non-square pixels keeps its shape too.
void AddFilledEdges(const Proc::SettingsEffectFixVertVideo& fill, const PresetEncoding& preset,
    Proc::FilterChain& chain, ProcessingFilterMapper::Picture& picture)
{
    // The effect's own frame size wins; without one the preset's box is used. If that gives no
    // size either, as with a preset that keeps the original size, there is no frame to fill and
    // the effect adds nothing.
    ProcessingFilterMapper::Picture frame { fill.width, fill.height };
    if (frame.width <= 0 || frame.height <= 0) {
        frame = ProcessingFilterMapper::BoxSize(picture, preset);
    }
    if (frame.width <= 0 || frame.height <= 0) {
        return;
    }
    const bool squarePixels = fill.parNum <= 0 || fill.parDen <= 0;
    const std::string parNum = std::to_string(squarePixels ? 1 : fill.parNum);
    const std::string parDen = std::to_string(squarePixels ? 1 : fill.parDen);
    const std::string w = std::to_string(frame.width);
    const std::string h = std::to_string(frame.height);
    // Display width over height of the frame's pixels, and of the whole frame.
    const std::string pixel = "(" + parNum + "/" + parDen + ")";
    const std::string shape = "(" + w + "*" + pixel + "/" + h + ")";
    // Largest even size that keeps the shown shape inside the frame. For a 1920 by 1080 frame with
    // square pixels and a 9:16 source, the width is min(1920, 1080 * 0.5625) = 607.5, cut down to
    // 606, and the height stays 1080. Truncating instead of rounding keeps the picture from
    // growing past the frame.
    const std::string fitWidth = "max(2,trunc(min(" + w + "," + h + "*dar/" + pixel + ")/2)*2)";
    const std::string fitHeight = "max(2,trunc(min(" + h + "," + w + "*" + pixel + "/dar)/2)*2)";

    using Feed = Proc::FilterNode::Feed;
    Proc::FilterStep step;
    step.name = "fill_edges";
    // Each feed names a node by its position in this list and one of its outputs; -1 is the input
    // of the whole step. Inserting or moving a node means renumbering the feeds after it. Output 0
    // of the split becomes the background through crop, scale and blur, and output 1 becomes the
    // sharp picture laid over it. For a 1080 by 1920 source and a 16:9 frame the crop takes the
    // middle 1080 by about 607 pixels.
    step.nodes = {
        { "split", { { "outputs", "2" } }, { Feed { -1, 0 } } },
        // The middle of the picture with the frame's shape, stretched over the frame: cropping
        // before scaling keeps the copy no larger than the frame.
        { "crop", { { "w", "min(iw,ih*" + shape + "/sar)" }, { "h", "min(ih,iw*sar/" + shape + ")" } },
            { Feed { 0, 0 } } },
        { "scale", { { "w", w }, { "h", h } }, { Feed { 1, 0 } } },
        // A radius of a tenth of the frame, twice over, leaves only the colours of the picture.
        { "boxblur",
            { { "luma_radius", "min(w,h)/10" }, { "luma_power", "2" }, { "chroma_radius", "min(cw,ch)/10" },
                { "chroma_power", "2" } },
            { Feed { 2, 0 } } },
        { "scale", { { "w", fitWidth }, { "h", fitHeight } }, { Feed { 0, 1 } } },
        { "overlay", { { "x", "(W-w)/2" }, { "y", "(H-h)/2" } }, { Feed { 3, 0 }, Feed { 4, 0 } } },
        { "setsar", { { "r", parNum + "/" + parDen } }, { Feed { 5, 0 } } },
    };
    chain.push_back(std::move(step));
    frame.parNum = squarePixels ? 1 : fill.parNum;
    frame.parDen = squarePixels ? 1 : fill.parDen;
    // The filled frame is now the picture. If it already matches the preset's box in size and
    // pixel aspect, AddBox finds nothing left to do and adds no bars.
    picture = frame;
}

// Compares two pixel aspects by cross multiplication, so 2:2 equals 1:1 without rounding, and the
// 64-bit products cannot overflow.
bool SamePixels(const ProcessingFilterMapper::Picture& a, const ProcessingFilterMapper::Picture& b)
{
    return int64_t(a.parNum) * b.parDen == int64_t(a.parDen) * b.parNum;
}

// Width over height of the picture as shown.
double ShownShape(const ProcessingFilterMapper::Picture& picture)
{
    return double(picture.width) * picture.parNum / (double(picture.height) * picture.parDen);
}

// The box is filled with pixels of its own shape. A fitted picture is sized from the shape it has
// when shown (`dar` of the frame reaching the filter, its pixel aspect included), so an anamorphic
// source fills the box as it fills a screen, and the pads are the only bars.
void AddBox(const PresetEncoding& preset, Proc::FilterChain& chain, ProcessingFilterMapper::Picture& picture)
{
    const ProcessingFilterMapper::Picture box = ProcessingFilterMapper::BoxSize(picture, preset);
    // A box of zero size means the preset leaves the picture alone. A picture that already has the
    // box's size and pixel aspect needs no step either, which can leave the whole chain empty.
    if (box.width <= 0 || box.height <= 0
        || (box.width == picture.width && box.height == picture.height && SamePixels(box, picture))) {
        return;
    }
    const std::string w = std::to_string(box.width);
    const std::string h = std::to_string(box.height);
    const std::string pixel = "(" + std::to_string(box.parNum) + "/" + std::to_string(box.parDen) + ")";
    const bool known = picture.width > 0 && picture.height > 0;
    // Bars are needed only when the shapes differ; the tolerance absorbs rounding in the division.
    // With an unknown size the fitting filters are used anyway, as they work from the real frame
    // at run time. For instance 1920 by 1080 into 1280 by 720 is a plain scale, while 1440 by 1080
    // with square pixels becomes 960 by 720 with 160 pixels of padding on each side.
    const bool fit = preset.resize == PresetEncoding::Resize::Fit
        && (!known || std::abs(ShownShape(picture) - ShownShape(box)) > 1e-9);
    if (fit) {
        chain.push_back({ "scale",
            { { "w", "max(2,trunc(min(" + w + "," + h + "*dar/" + pixel + ")/2)*2)" },
                { "h", "max(2,trunc(min(" + h + "," + w + "*" + pixel + "/dar)/2)*2)" } },
            {} });
        chain.push_back({ "pad",
            { { "w", w }, { "h", h }, { "x", "(ow-iw)/2" }, { "y", "(oh-ih)/2" }, { "color", "black" } }, {} });
    } else {
        chain.push_back({ "scale", { { "w", w }, { "h", h } }, {} });
    }
    // The scale filter adjusts the pixel aspect to keep the shown shape, so it has to be set
    // afterwards. Stretching 1440 by 1080 to 1280 by 720 would otherwise leave 3:4 pixels, and
    // players would undo the stretch.
    chain.push_back({ "setsar", { { "r", std::to_string(box.parNum) + "/" + std::to_string(box.parDen) } }, {} });
    picture = box;
}

// Accepts three packed formats and returns a null image for others, which WriteOverlay reports as
// a failure. Qt's ARGB32 is a 32-bit value whose bytes lie as B, G, R, A in little-endian memory,
// hence its pairing with BGRA.
QImage ToImage(const Proc::DataVideoFF& frame)
{
    QImage::Format format = QImage::Format_Invalid;
    switch (frame.GetPixFmt()) {
    case PIX_FMT_RGB24:
        format = QImage::Format_RGB888;
        break;
    case PIX_FMT_RGBA:
        format = QImage::Format_RGBA8888;
        break;
    case PIX_FMT_BGRA:
        format = QImage::Format_ARGB32;
        break;
    default:
        return QImage();
    }
    const QImage view(frame.GetPlane(0), frame.GetWidth(), frame.GetHeight(), frame.GetStride(0), format);
    return view.convertToFormat(QImage::Format_RGBA8888);
}

// Writes one overlay as a PNG into the folder and returns its path. The mixer must hold an image,
// as it is dereferenced at once; AddOverlays skips those without one. The pixel limit is checked
// before any conversion or scaling, so an oversized picture fails before more memory is spent on
// it.
ioPath WriteOverlay(const Proc::SettingsWatermarkMixer& mixer, const ioPath& folder)
{
    const Proc::DataVideoFF& picture = *mixer.GetImage();
    if (std::int64_t(picture.GetWidth()) * picture.GetHeight() > Proc::SettingsWatermarkMixer::MaxPicturePixels) {
        throw Proc::EngineFailure(Proc::INVALID_FRAME_PARAMETERS,
            "The watermark picture is too large: " + std::to_string(picture.GetWidth()) + " by "
                + std::to_string(picture.GetHeight()) + " pixels");
    }
    QImage image = ToImage(picture);
    if (image.isNull()) {
        throw Proc::EngineFailure(Proc::INVALID_FRAME_PARAMETERS, "The overlay picture has an unknown pixel format");
    }
    if (mixer.GetImageWidth() > 0 && mixer.GetImageHeight() > 0
        && (mixer.GetImageWidth() != image.width() || mixer.GetImageHeight() != image.height())) {
        image = image.scaled(
            mixer.GetImageWidth(), mixer.GetImageHeight(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The overall opacity is multiplied into the alpha byte of each pixel, the fourth of its four.
    // With alpha 128 an opaque 255 becomes 128 and a 200 becomes 100; at 255 the loop is skipped
    // because nothing would change.
    const int alpha = std::clamp(mixer.alpha, 0, 255);
    if (alpha < 255) {
        for (int y = 0; y < image.height(); ++y) {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                row[x * 4 + 3] = uchar(row[x * 4 + 3] * alpha / 255);
            }
        }
    }
    // Process id plus an atomic counter keeps names apart when several processes share the folder
    // or several threads map at once.
    static std::atomic<unsigned> counter { 0 };
    const ioPath path = folder / ("overlay-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".png");
    QSaveFile file(QString::fromStdString(path.ToUtf8()));
    // The save file puts its content under the final name only on commit, so a failed write leaves
    // no half-written PNG at the path. The conditions run in this order and stop at the first
    // failure.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        throw Proc::EngineFailure(
            Proc::CAN_NOT_CREATE_OUTPUT_FILE, "Cannot write the overlay picture " + path.ToUtf8());
    }
    return path;
}

// Adds one step for each visible overlay, in stream order, so later ones lie on top. Without
// writing, the steps carry an empty picture path and nothing touches the disk. The output size
// passed in has to be the final one, after the box.
void AddOverlays(const Proc::SettingsEditStreamPtr& video, const ioPath& folder, bool write,
    const ProcessingFilterMapper::Picture& output, ProcessingFilterMapper::Result& result)
{
    for (const auto& placed : FindAll<Proc::SettingsWatermarkMixer>(video)) {
        if (!placed->enabled || !placed->GetImage() || placed->alpha <= 0) {
            continue;
        }
        // Placed on the output picture as it was then; a crop or a turn since has changed it.
        auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>(*placed);
        int width = 0;
        int height = 0;
        // Position and size are refitted on a copy, so the settings the person edited stay as they
        // are and mapping the same item again starts from the same values.
        placed->FitTo(output.width, output.height, mixer->x, mixer->y, width, height);
        mixer->SetImage(placed->GetImage(), width, height, placed->GetImageParX(), placed->GetImageParY());
        ioPath picture;
        if (write) {
            picture = WriteOverlay(*mixer, folder);
            // Handed back in the result because the file must outlive this call: the filter step
            // refers to it by path.
            result.temporaryFiles.push_back(picture);
        }
        Options options { { "x", std::to_string(mixer->x) }, { "y", std::to_string(mixer->y) } };
        if (mixer->HasTimeSpan()) {
            // Timeline switch of the overlay: t is the frame's time on the source's timeline, which
            // a trim keeps, so the span stays on the frames the person chose it on.
            std::string span = "gte(t," + Seconds(mixer->showFromUs) + ")";
            // An end that is not after the start means the overlay stays until the end. From 2 s
            // to 5 s the expression is "gte(t,2.000000)*lt(t,5.000000)", where the product acts as
            // "and": the frame at 5 s no longer shows it.
            if (mixer->showUntilUs > mixer->showFromUs) {
                span += "*lt(t," + Seconds(mixer->showUntilUs) + ")";
            }
            options.emplace_back("enable", span);
        }
        result.video.push_back({ "overlay", options, picture });
    }
}

} // namespace

// The gate comes before the volume so that its threshold is measured against the source's level
// and not a raised or lowered one. Loudness normalization comes last and evens out whatever the
// volume step left. Without settings the chain is empty.
Proc::FilterChain ProcessingFilterMapper::MapAudio(const Proc::SettingsEditStreamPtr& audio)
{
    Proc::FilterChain chain;
    if (const auto gate = Find<Proc::SettingsAudioNoiseGate>(audio)) {
        // Level 0 dB is the neutral setting: nothing is gated.
        if (gate->GetLevel() < 0.0) {
            // Decibels become a linear amplitude: -20 dB gives 10^-1 = 0.1, and the floor of -60
            // dB gives 0.001.
            const double threshold = std::pow(10.0, std::clamp(gate->GetLevel(), -60.0, 0.0) / 20.0);
            chain.push_back({ "agate", { { "threshold", Number(threshold) } }, {} });
        }
    }
    if (const auto volume = Find<Proc::SettingsFilterAudioVolume>(audio)) {
        if (volume->GetVolume() != 1.0) {
            chain.push_back({ "volume", { { "volume", Number(std::max(0.0, volume->GetVolume())) } }, {} });
        }
        if (volume->GetNormalize()) {
            chain.push_back({ "loudnorm", {}, {} });
        }
    }
    return chain;
}

// Gives the frame the picture ends up in, or an empty picture when the preset has no box or keeps
// the original size. An incomplete pixel aspect of the box counts as square. Fit and Stretch give
// the same frame; how the picture fills it is decided in AddBox.
ProcessingFilterMapper::Picture ProcessingFilterMapper::BoxSize(Picture picture, const PresetEncoding& preset)
{
    if (preset.boxWidth <= 0 || preset.boxHeight <= 0) {
        return Picture {};
    }
    const bool squareBox = preset.boxParNum <= 0 || preset.boxParDen <= 0;
    const Picture box { preset.boxWidth, preset.boxHeight, squareBox ? 1 : preset.boxParNum,
        squareBox ? 1 : preset.boxParDen };
    switch (preset.resize) {
    case PresetEncoding::Resize::Original:
        return Picture {};
    case PresetEncoding::Resize::Fit:
    case PresetEncoding::Resize::Stretch:
        return box;
    case PresetEncoding::Resize::UpTo:
        if (picture.width <= 0 || picture.height <= 0) {
            return box;
        }
        {
            if (picture.parNum <= 0 || picture.parDen <= 0) {
                picture.parNum = picture.parDen = 1;
            }
            // The picture's width as shown, counted in the box's pixels.
            const double shownWidth
                = double(picture.width) * picture.parNum * box.parDen / (double(picture.parDen) * box.parNum);
            // A picture that already fits is returned unchanged, with its own pixel aspect, so
            // AddBox sees no difference and adds no step. This is what keeps this mode from ever
            // enlarging.
            if (shownWidth <= box.width + 1e-9 && picture.height <= box.height) {
                return picture;
            }
            // The tighter side decides. A 720 by 576 picture with 16:15 pixels is shown 768 wide;
            // in a square-pixel box of 640 by 480 both ratios are 0.8333, giving 640 by 480.
            // Scaling the stored 720 instead of the shown 768 would squeeze the picture.
            const double scale = std::min(double(box.width) / shownWidth, double(box.height) / picture.height);
            return Picture { Even(shownWidth * scale), Even(picture.height * scale), box.parNum, box.parDen };
        }
    }
    return Picture {};
}

// A missing or partial pixel aspect is read as square, so later divisions by it never meet a zero.
ProcessingFilterMapper::Picture ProcessingFilterMapper::PictureOf(const ModelStreamInfo& stream)
{
    const bool known = stream.parNum > 0 && stream.parDen > 0;
    return Picture { stream.width, stream.height, known ? stream.parNum : 1, known ? stream.parDen : 1 };
}

// Collects only the style overrides the settings really state: an empty font, a negative colour or
// an unlisted position adds nothing, and the subtitle's own style stays in force.
Proc::SubtitleLook ProcessingFilterMapper::LookOf(const Proc::SettingsSubtitleMixer& mixer)
{
    std::vector<std::string> overrides;
    std::string font;
    for (const char c : mixer.GetFontName()) {
        // The overrides are split at commas and their names at "=".
        if (c != ',' && c != '=' && static_cast<unsigned char>(c) >= 0x20) {
            font += c;
        }
    }
    if (!font.empty()) {
        overrides.push_back("FontName=" + font);
    }
    // ASS colours are &HAABBGGRR, alpha 0 being opaque.
    const auto colour = [](int rgb) {
        char text[16];
        // The incoming colour is 0xRRGGBB and the bytes are written in reverse: 0xFF8000 becomes
        // &H000080FF.
        std::snprintf(text, sizeof text, "&H00%02X%02X%02X", rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
        return std::string(text);
    };
    if (mixer.GetTextColor() >= 0) {
        overrides.push_back("PrimaryColour=" + colour(mixer.GetTextColor()));
    }
    if (mixer.GetOutlineColor() >= 0) {
        overrides.push_back("OutlineColour=" + colour(mixer.GetOutlineColor()));
    }
    // libass takes an overridden alignment in the old SSA count whatever the script's version:
    // 1, 2, 3 along the bottom, 5, 6, 7 along the top, 9, 10, 11 across the middle (left, centre,
    // right). Margins are in the script's pixels. The edges leave the text a hair's breadth from
    // the border, where the plain bottom keeps the file's margin.
    using Mixer = Proc::SettingsSubtitleMixer;
    switch (mixer.GetPosition()) {
    case Mixer::POSITION_UPPER_EDGE:
        overrides.insert(overrides.end(), { "Alignment=6", "MarginV=2" });
        break;
    case Mixer::POSITION_CENTER:
        overrides.push_back("Alignment=10");
        break;
    case Mixer::POSITION_LOWER_EDGE:
        overrides.insert(overrides.end(), { "Alignment=2", "MarginV=2" });
        break;
    case Mixer::POSITION_BOTTOM_LEFT:
        overrides.push_back("Alignment=1");
        break;
    case Mixer::POSITION_BOTTOM:
        overrides.push_back("Alignment=2");
        break;
    case Mixer::POSITION_BOTTOM_RIGHT:
        overrides.push_back("Alignment=3");
        break;
    default:
        break;
    }
    Proc::SubtitleLook look;
    for (const std::string& item : overrides) {
        look.forceStyle += (look.forceStyle.empty() ? "" : ",") + item;
    }
    look.encoding = mixer.GetEncoding();
    look.shiftUs = mixer.GetShiftUs();
    return look;
}

// Runs the picture steps only if there are video settings and the preset has video; the audio part
// is decided separately. Failures of the single steps, such as a crop outside the picture, leave
// as exceptions.
ProcessingFilterMapper::Result ProcessingFilterMapper::Map(const Proc::SettingsEditStreamPtr& video,
    const Proc::SettingsEditStreamPtr& audio, Picture source, const PresetEncoding& preset, const ioPath& folder,
    bool writeOverlays)
{
    Result result;
    Picture picture = source;
    if (video && preset.hasVideo) {
        if (const auto crop = Find<Proc::SettingsEffectCrop>(video)) {
            AddCrop(*crop, result.video, picture);
        }
        if (const auto transpose = Find<Proc::SettingsEffectTranspose>(video)) {
            AddTranspose(*transpose, result.video, picture);
        }
        if (const auto flip = Find<Proc::SettingsEffectFlip>(video)) {
            if (flip->GetHorizontalFlip()) {
                result.video.push_back({ "hflip", {}, {} });
            }
            if (flip->GetVerticalFlip()) {
                result.video.push_back({ "vflip", {}, {} });
            }
        }
        AddLook(video, result.video);
        if (const auto resizer = Find<Proc::SettingsResizer>(video)) {
            AddResizer(*resizer, result.video, picture);
        }
        if (const auto fill = Find<Proc::SettingsEffectFixVertVideo>(video)) {
            AddFilledEdges(*fill, preset, result.video, picture);
        }
        // The box comes before the overlays so that they are placed in pixels of the final frame
        // and are not scaled or padded along with the picture.
        AddBox(preset, result.video, picture);
        AddOverlays(video, folder, writeOverlays, picture, result);
        if (const auto subtitles = Find<Proc::SettingsSubtitleMixer>(video)) {
            // A stream of the source is only noted in the result, with no filter step added here,
            // whereas a subtitle file adds its steps to the chain at once. They follow the
            // overlays, so the text is drawn over a watermark.
            if (subtitles->GetStreamIndex() >= 0) {
                result.burnInStream = subtitles->GetStreamIndex();
                result.burnInLook = LookOf(*subtitles);
                // A source stream's text is read by its demuxer: an encoding is a file's only.
                result.burnInLook.encoding.clear();
            } else if (!subtitles->GetFilePath().empty()) {
                for (Proc::FilterStep& step :
                    Proc::SubtitleSteps(ioPath::FromUtf8(subtitles->GetFilePath()), -1, LookOf(*subtitles))) {
                    result.video.push_back(std::move(step));
                }
            }
        }
        // With no step added the output keeps its default value, even if the source's size is
        // known or a subtitle stream was noted above. Callers can thus tell an unchanged picture
        // from a processed one.
        if (!result.video.empty()) {
            result.output = picture;
        }
    }
    if (audio && preset.hasAudio) {
        result.audio = MapAudio(audio);
    }
    return result;
}

// Predicts the output picture by running Map with an empty folder and overlay writing turned off.
// An index out of range or a missing preset gives an empty picture.
ProcessingFilterMapper::Picture ProcessingFilterMapper::OutputOf(const DataItem& item, size_t videoIndex)
{
    const std::vector<ModelStreamInfo> infos = item.GetVideoStreamsInfo();
    const std::vector<Proc::SettingsEditStreamPtr> streams = item.GetVideoStreams();
    const Conf::IPresetPtr preset = item.GetPreset();
    if (videoIndex >= infos.size() || !preset) {
        return {};
    }
    try {
        const PresetEncoding encoding = PresetEncoding::Read(*preset, item.GetTrimmedPreset());
        // Settings are matched to streams by position, which holds only when both lists are
        // equally long; otherwise no settings are passed and Map leaves the output empty.
        return Map(streams.size() == infos.size() ? streams[videoIndex] : nullptr, nullptr,
            PictureOf(infos[videoIndex]), encoding, ioPath(), false)
            .output;
    } catch (const std::exception&) {
        // A malformed preset or an impossible crop is treated here as an unknown size, since this
        // is only a forecast; the same problem still throws when Map is called directly.
        return {};
    }
}

} // namespace OstrelCore
} // namespace Zelmar
