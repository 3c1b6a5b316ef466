#include "media/OstrelCore/Transcoder/ConversionLoad.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Zelmar {
namespace OstrelCore {

namespace {

constexpr double FullHdPixels = 1920.0 * 1080.0;

// The output a core of a shared encoder keeps busy: an encoder threaded wider than this for a clip
// this short waits more on its look-ahead than it encodes.
constexpr double SecondsPerCore = 1.0;

// The output frame area the items in flight may encode at once. Each encoder holds its look-ahead
// of frames its output's size whatever its threads (some 250 MB for a 720p H.264 one), so short
// large items crowded in for speed would take the memory instead.
constexpr double PixelsInFlight = 4.0 * 1280.0 * 720.0;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool IsH264OrHevc(const std::string& encoder)
{
    return encoder == "libx264" || encoder == "libx264rgb" || encoder == "libx265" || StartsWith(encoder, "h264_")
        || StartsWith(encoder, "hevc_");
}

// How many threads an encoder keeps busy per pixel, against libx264's.
double ThreadingOf(const std::string& encoder)
{
    if (encoder == "libx265" || StartsWith(encoder, "hevc_")) {
        return 2.0;
    }
    if (IsH264OrHevc(encoder) || encoder == "libvpx-vp9" || encoder == "libaom-av1" || encoder == "libsvtav1") {
        return 1.0;
    }
    // MPEG-2/4, VP8, Motion JPEG, GIF and the like: cheap per pixel, or threaded only a little.
    return 0.5;
}

bool FillsTheMachine(const Proc::FilterChain& chain)
{
    return std::any_of(chain.begin(), chain.end(),
        [](const Proc::FilterStep& step) { return step.neuralResizer != nullptr || step.analysis != nullptr; });
}

} // namespace

int ConversionLoad::MachineCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
    return std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
}

int ConversionLoad::CoresFor(
    const Proc::TranscodeJob& job, int sourceWidth, int sourceHeight, int cores, int64_t lengthUs)
{
    cores = std::max(1, cores);
    // A join reads its sources one after another into one output; the first pass and the neural
    // resizer use every core themselves. A disc's titles read side by side would send the drive's
    // head to and fro.
    if (job.inputs.size() > 1 || FillsTheMachine(job.videoFilters)
        || (!job.inputs.empty() && job.inputs.front().openBytes)) {
        return cores;
    }
    const std::string& encoder = job.video.encoder;
    const bool hasVideo = !job.inputs.empty() && job.inputs.front().videoStream >= 0 && !encoder.empty();
    if (!hasVideo || encoder == "copy" || job.singleFrame) {
        // Audio encoders and stream copies run on one thread.
        return 1;
    }
    const int width = std::max(sourceWidth, job.video.width > 0 ? job.video.width : sourceWidth);
    const int height = std::max(sourceHeight, job.video.height > 0 ? job.video.height : sourceHeight);
    if (width <= 0 || height <= 0) {
        // Nothing known of the size: better alone than crowding a large frame.
        return cores;
    }
    if (IsH264OrHevc(encoder) && (width >= 1920 || height >= 1080)) {
        return cores;
    }
    double share = cores * ThreadingOf(encoder) * double(width) * double(height) / FullHdPixels;
    if (lengthUs > 0) {
        const double memoryShare = cores * double(width) * double(height) / PixelsInFlight;
        share = std::min(share, std::max(lengthUs / 1e6 / SecondsPerCore, memoryShare));
    }
    return std::clamp(int(std::ceil(share)), 1, cores);
}

int ConversionLoad::EncoderThreadsFor(int coresForJob, int cores)
{
    if (coresForJob >= cores) {
        return 0;
    }
    // A little more than the share, so that an encoder waiting on its look-ahead leaves no core idle.
    return std::max(2, coresForJob + 1);
}

int ConversionLoad::BatchThreadsFor(int coresForJob, int cores)
{
    cores = std::max(1, cores);
    const int fewestShare = (cores + MaximumInFlight - 1) / MaximumInFlight;
    return EncoderThreadsFor(std::max(coresForJob, fewestShare), cores);
}

bool ConversionLoad::Admits(int busyCores, int coresForJob, int cores)
{
    if (busyCores <= 0) {
        return true;
    }
    // One that fills the machine still waits for it to empty.
    return busyCores < cores && coresForJob < cores && busyCores + coresForJob <= cores + 1;
}

} // namespace OstrelCore
} // namespace Zelmar
