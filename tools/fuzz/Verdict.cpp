/*
 * Judges how a trial went from what its process left behind. Serialise turns the trial's state
 * into a block of key=value lines, and Parse folds such blocks back into one report, so text that
 * stops early still gives what was written before. Judge then sets that report beside the way the
 * process ended, its log and the unclaimed files. It looks at the process end first and stops
 * there when the run was cut short, because leftovers and frame counts mean something only after
 * exit status 0.
 */
#include "Verdict.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Zelmar {
namespace Fuzz {

namespace {

// The first line of the log that holds a sanitizer's report, or empty.
std::string SanitizerLine(const std::string& log)
{
    // Not "WARNING: AddressSanitizer failed to allocate": an impossible allocation returns null
    // (as in glibc) with that warning, and it is the caller's handling of the null that counts.
    static const char* const markers[]
        = { "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "ERROR: UndefinedBehaviorSanitizer" };
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* marker : markers) {
            if (line.find(marker) != std::string::npos) {
                // The first match is enough: one report can run over many lines, and a trial gets
                // at most one finding of this kind.
                return line;
            }
        }
    }
    return std::string();
}

// Three fixed decimals, so 2.5 becomes "2.500 s" and lengths near the 0.3 s minimum can still be
// told apart.
std::string Seconds(double value)
{
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << value << " s";
    return text.str();
}

} // namespace

std::string TrialReport::Serialise() const
{
    std::ostringstream text;
    // Six significant digits, not six decimals, since std::fixed is not set: 1234.5678 seconds is
    // written as 1234.57.
    text.precision(6);
    text << "stage=" << stage << "\n"
         << "probe=" << probeStatus << "\n"
         << "converted=" << (converted ? 1 : 0) << "\n"
         << "success=" << (success ? 1 : 0) << "\n"
         << "source_frames=" << source.videoFrames << "\n"
         << "source_audio_seconds=" << source.audioSeconds << "\n"
         << "output_frames=" << output.videoFrames << "\n"
         << "output_audio_seconds=" << output.audioSeconds << "\n"
         << "rate_kept=" << (rateKept ? 1 : 0) << "\n";
    // The loop variable hides the member of the same name, the Content whose figures were written
    // just above.
    for (const std::string& output : outputs) {
        text << "output=" << output << "\n";
    }
    // Without this line Parse leaves the field empty, which Judge takes as no exception.
    if (!exception.empty()) {
        text << "exception=" << exception << "\n";
    }
    return text.str();
}

TrialReport TrialReport::Parse(const std::string& text)
{
    // Later lines win: the trial appends a new block at every stage.
    TrialReport report;
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> outputs;
    while (std::getline(lines, line)) {
        // Split at the first '=' only, so a path such as /a=b/c.mkv keeps its own.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "stage") {
            report.stage = value;
            // A stage line opens a block that lists its outputs afresh. Without the reset, a file
            // named in two blocks would be held twice; single values need none, as a later line
            // overwrites them.
            outputs.clear();
        } else if (key == "probe") {
            report.probeStatus = value;
        } else if (key == "converted") {
            report.converted = value == "1";
        } else if (key == "success") {
            report.success = value == "1";
        } else if (key == "source_frames") {
            // atoi and strtod give 0 for text that is not a number, so a line cut off in the
            // middle does not throw.
            report.source.videoFrames = std::atoi(value.c_str());
        } else if (key == "source_audio_seconds") {
            report.source.audioSeconds = std::strtod(value.c_str(), nullptr);
        } else if (key == "output_frames") {
            report.output.videoFrames = std::atoi(value.c_str());
        } else if (key == "output_audio_seconds") {
            report.output.audioSeconds = std::strtod(value.c_str(), nullptr);
        } else if (key == "rate_kept") {
            report.rateKept = value == "1";
        } else if (key == "output") {
            outputs.push_back(value);
        } else if (key == "exception") {
            report.exception = value;
        }
        report.outputs = outputs;
    }
    return report;
}

const char* FindingKindName(FindingKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // that has no name yet.
    switch (kind) {
    case FindingKind::Crash:
        return "crash";
    case FindingKind::SanitizerReport:
        return "sanitizer report";
    case FindingKind::Hang:
        return "hang";
    case FindingKind::UnexpectedException:
        return "unexpected exception";
    case FindingKind::LeftoverFiles:
        return "leftover files";
    case FindingKind::MissingOutput:
        return "missing output";
    case FindingKind::ShortOutput:
        return "short output";
    case FindingKind::LongOutput:
        return "long output";
    case FindingKind::RepeatedPictures:
        return "repeated pictures";
    }
    return "unknown";
}

std::vector<Finding> Judge(const ProcessEnd& end, const std::string& log, const TrialReport& report,
    const std::vector<std::string>& leftovers, bool picturesKept)
{
    std::vector<Finding> findings;
    // The stage is empty when the process ended before its first stage line was written.
    const std::string where = report.stage.empty() ? "before probing" : "during " + report.stage;
    const std::string sanitizer = SanitizerLine(log);
    // Added before the early returns, so a trial that printed a report and then hung or died of a
    // signal shows both.
    if (!sanitizer.empty()) {
        findings.push_back({ FindingKind::SanitizerReport, where + ": " + sanitizer });
    }
    if (end.timedOut) {
        findings.push_back({ FindingKind::Hang, where });
        // What a killed process left says nothing about the product's cleaning up.
        return findings;
    }
    if (end.signal != 0) {
        findings.push_back({ FindingKind::Crash, where + ": " + strsignal(end.signal) });
        return findings;
    }
    if (!report.exception.empty()) {
        // An exception already explains a non-zero status, and so does a sanitizer's report, so
        // neither is counted again as a crash. Exit status 1 with no such line in the log is one.
        findings.push_back({ FindingKind::UnexpectedException, where + ": " + report.exception });
    } else if (end.exitCode != 0 && sanitizer.empty()) {
        findings.push_back({ FindingKind::Crash, where + ": exit status " + std::to_string(end.exitCode) });
    }
    // A trial that failed may not have reached its cleaning up or its measuring, so the checks
    // below would judge unfinished work.
    if (end.exitCode != 0) {
        return findings;
    }
    if (!leftovers.empty()) {
        std::string names;
        for (const std::string& leftover : leftovers) {
            names += (names.empty() ? "" : ", ") + leftover;
        }
        findings.push_back({ FindingKind::LeftoverFiles, names });
    }
    if (report.success && report.outputs.empty()) {
        findings.push_back({ FindingKind::MissingOutput, "success reported without an output" });
    }
    if (report.success && !report.outputs.empty()) {
        const Content& source = report.source;
        const Content& output = report.output;
        std::string lost;
        // With 10 source frames the bound is 5: an output of 4 is short, one of 5 is not. Sound is
        // judged apart from pictures, and both losses share one finding.
        if (source.videoFrames >= kShortOutputMinimumFrames
            && output.videoFrames < kShortOutputShare * source.videoFrames) {
            lost = "keeps " + std::to_string(output.videoFrames) + " of " + std::to_string(source.videoFrames)
                + " video frames";
        }
        if (source.audioSeconds >= kShortOutputMinimumSeconds
            && output.audioSeconds < kShortOutputShare * source.audioSeconds) {
            lost += (lost.empty() ? "keeps " : ", ") + Seconds(output.audioSeconds) + " of "
                + Seconds(source.audioSeconds) + " of sound";
        }
        if (!lost.empty()) {
            findings.push_back({ FindingKind::ShortOutput, "output " + lost });
        }
        std::string grown;
        // For 100 source frames the bound is 10 * 100 + 250 = 1250, so 1251 is too long. For 10 s
        // of sound it is 2 * 10 + 5 = 25 s.
        if (source.videoFrames >= kShortOutputMinimumFrames
            && output.videoFrames > kLongOutputFrameShare * source.videoFrames + kLongOutputExtraFrames) {
            grown = "holds " + std::to_string(output.videoFrames) + " video frames from "
                + std::to_string(source.videoFrames);
        }
        if (source.audioSeconds >= kShortOutputMinimumSeconds
            && output.audioSeconds > kLongOutputShare * source.audioSeconds + kLongOutputExtraSeconds) {
            grown += (grown.empty() ? "holds " : ", ") + Seconds(output.audioSeconds) + " of sound from "
                + Seconds(source.audioSeconds);
        }
        if (!grown.empty()) {
            findings.push_back({ FindingKind::LongOutput, "output " + grown });
        }
        // For 100 decoded pictures the bound is 102 when the mutant kept them, otherwise 1.2 * 100
        // + 5 = 125. Unlike the checks above, this one has no minimum beyond one source frame, so
        // very short clips are judged too.
        const double heldBound = picturesKept ? double(source.videoFrames + kRepeatedPicturesAllowed)
                                              : kHeldPicturesShare * source.videoFrames + kHeldPicturesExtra;
        if ((report.rateKept || picturesKept) && source.videoFrames > 0 && output.videoFrames > heldBound) {
            findings.push_back({ FindingKind::RepeatedPictures,
                "output holds " + std::to_string(output.videoFrames) + " pictures where "
                    + std::to_string(source.videoFrames) + " decode" });
        }
    }
    return findings;
}

} // namespace Fuzz
} // namespace Zelmar
