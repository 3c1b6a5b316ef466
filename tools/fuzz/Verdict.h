#pragma once

#include <string>
#include <vector>

namespace Zelmar {
namespace Fuzz {

// What a file holds that a conversion should keep.
struct Content {
    int videoFrames = 0;
    double audioSeconds = 0.0;
};

// What a trial process wrote about its run, line by line as it went, so that a trial that died
// still tells how far it came.
struct TrialReport {
    std::string stage; // the last stage begun: "probe", "convert", "measure", "done"
    std::string probeStatus; // "ready", "cannot open", "damaged" ...
    bool converted = false; // a conversion was started
    bool success = false; // the transcoder reported success
    std::vector<std::string> outputs; // the files it reported
    bool rateKept = false; // the preset keeps the source's picture rate
    Content source; // how much of the source libavcodec can decode
    Content output; // the same for the first output
    std::string exception; // an exception that was not meant to leave the product

    std::string Serialise() const;
    static TrialReport Parse(const std::string& text);
};

// How the trial process ended.
struct ProcessEnd {
    bool timedOut = false; // killed by the harness after the time limit
    int signal = 0; // the signal that ended it, 0 when it exited
    int exitCode = 0;
};

enum class FindingKind {
    Crash,
    SanitizerReport,
    Hang,
    UnexpectedException,
    LeftoverFiles,
    MissingOutput,
    ShortOutput,
    LongOutput,
    RepeatedPictures
};
const char* FindingKindName(FindingKind kind);

struct Finding {
    FindingKind kind;
    std::string detail;
};

// An output that keeps less than this share of the source's video frames or audio counts as a
// short output; sources with less than the minimum are not judged (a few damaged frames are a
// large share of them).
constexpr double kShortOutputShare = 0.5;
constexpr int kShortOutputMinimumFrames = 8;
constexpr double kShortOutputMinimumSeconds = 0.3;

// An output that holds far more than decodes from its source: sound past twice the source's and
// some seconds more is padding, pictures past ten times the source's frames and some more are
// repetition (a change of frame rate or a still picture held accounts for less). Damaged time
// stamps that are filled instead of mended show this way.
constexpr double kLongOutputShare = 2.0;
constexpr double kLongOutputExtraSeconds = 5.0;
constexpr int kLongOutputFrameShare = 10;
constexpr int kLongOutputExtraFrames = 250;

// An output at the source's picture rate holds the pictures that decode from the source, each
// once: damaged time stamps are mended, not filled by holding a picture. A little more is allowed
// for a stream whose pictures come at a rate of their own (the rate the output takes from them is
// an average) and for its end rounded to the rate.
constexpr double kHeldPicturesShare = 1.2;
constexpr int kHeldPicturesExtra = 5;
// A mutant that only states another picture rate keeps every picture and their times, so its
// output holds no more pictures than decode from it but for the end rounded to the rate.
constexpr int kRepeatedPicturesAllowed = 2;

// Every fault a trial shows: its end, its log (the sanitizers write there), what it reported and
// the files left in its output and temporary folders that nobody claimed. An output at the
// source's rate that holds more pictures than decode from the source (kHeldPicturesShare) repeats
// them. `picturesKept`: the mutant changed what the file states about its pictures, not the
// pictures (RewrittenRate), so the bound is tighter still (kRepeatedPicturesAllowed).
std::vector<Finding> Judge(const ProcessEnd& end, const std::string& log, const TrialReport& report,
    const std::vector<std::string>& leftovers, bool picturesKept = false);

} // namespace Fuzz
} // namespace Zelmar
