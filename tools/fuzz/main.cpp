// Feeds damaged copies of generated media to the conversion core, each in a process of its own,
// and reports what went wrong: crashes, sanitizer reports, hangs, files left behind and outputs
// that keep far less than their source. The same seed makes the same mutants on every machine.
//
//   media_fuzz [--mutants N] [--seed S] [--time-limit SECONDS] [--jobs N] [--work DIR] [--only N] [--strict]
//
// The exit status is 1 when a trial crashed, hung, tripped a sanitizer, let an exception out, left
// files behind, claimed an output it did not write, or repeated the pictures of a mutant whose
// stated picture rate alone was rewritten. Short and long outputs are listed too, but a damaged
// source may really hold less (or, held still, more) than it seems to, so they fail the round only
// with --strict.
//
// A trial, as the harness starts it (also to repeat one by hand):
//   media_fuzz --trial FILE|DISC_FOLDER [--disc] --preset ID [--copy] --output DIR --temp DIR --report FILE

#include "Mutator.h"
#include "Trial.h"
#include "Verdict.h"

#include "support/DvdFolderWriter.h"
#include "support/MediaFixture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The harness's own environment, which Start copies and adjusts for each trial.
extern char** environ;

namespace fs = std::filesystem;
using namespace Zelmar;
using namespace Zelmar::Fuzz;

namespace {

// Settings of a whole round. ParseOptions refuses a negative mutant count and a time limit that is
// not above zero, and raises jobs to at least 1.
struct Options {
    int mutants = 200;
    std::uint64_t seed = 1;
    double timeLimit = 60.0;
    int jobs = 4;
    // Empty means a folder of the round's own below the system's temporary folder, removed at the
    // end when nothing was found.
    std::string work;
    // An index of zero or more runs that one mutant and leaves the mutant count unused; a negative
    // value runs them all.
    long only = -1;
    bool strict = false; // short and long outputs fail the round too
};

// A seed: a file (or a disc folder) made by the test fixture, and what to convert it to.
struct Seed {
    // Also the file name in the seeds folder, so two seeds with the same extension need different
    // names or the later overwrites the earlier.
    std::string name;
    fs::path path;
    bool disc = false;
    std::string presetId;
    bool copyToo = false; // every second mutant is copied losslessly instead of encoded
};

// One mutant from Prepare through Start and Poll to Finish. The seed pointer refers into the
// vector that Run holds, which must neither change nor go away while jobs exist.
struct Job {
    long index = 0;
    const Seed* seed = nullptr;
    Mutant mutant;
    bool copy = false;
    fs::path folder;
    fs::path input;
    // Also the number of the trial's process group, which Poll relies on when it kills.
    pid_t pid = -1;
    std::chrono::steady_clock::time_point deadline;
    // Filled by Poll. Its timedOut flag also remembers that the kill has been sent.
    ProcessEnd end;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A missing file gives an empty string. Finish depends on this: a trial that died before it wrote
// its report then parses as an empty one, and Judge places the fault before probing.
std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Throws when the file cannot be opened or written, which ends the round with status 2 through
// main: a trial on a half-written mutant would say nothing.
void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Makes the undamaged sources and returns them in a fixed order. Prepare picks a seed by its place
// and by the number of seeds, so adding, removing or moving one changes which mutant an index
// stands for.
std::vector<Seed> MakeSeeds(const fs::path& folder)
{
    using Test::Clip;
    Test::MediaFixture fixture;
    fs::create_directories(folder);
    std::vector<Seed> seeds;
    // Copies a fixture file under the seed's name but with its own extension, which the mutant's
    // file name takes over later. The seed no longer depends on the fixture, which goes away when
    // this function returns.
    auto keep = [&](const std::string& made, const std::string& name, const std::string& preset, bool copyToo) {
        const fs::path path = folder / (name + fs::path(made).extension().string());
        fs::copy_file(made, path, fs::copy_options::overwrite_existing);
        seeds.push_back({ name, path, false, preset, copyToo });
    };
    keep(fixture.Path(Clip::Mp4H264Aac), "mp4", "mkv_h264_same", true);
    keep(fixture.Path(Clip::MkvTwoAudioSubtitle), "mkv", "mp4_h264_same", true);
    // Also the base that the slow and broadcast specifications are copied from, so a change here
    // reaches them as well.
    Test::VideoSpec transport;
    transport.container = "mpegts";
    transport.fileName = "transport.ts";
    keep(fixture.Make(transport), "ts", "mkv_h264_same", true);
    // A picture a second, so that libavformat sees too few pictures to tell their rate and takes
    // the one the stream states.
    Test::VideoSpec slow = transport;
    // Two seconds at this rate make about two pictures. That is below the 8 frames needed to judge
    // short or long output, but repeated pictures are still judged: if 2 decode from a mutant with
    // a rewritten rate, an output of 5 exceeds the bound of 4.
    slow.fps = 1;
    slow.seconds = 2.0;
    slow.fileName = "slow.ts";
    keep(fixture.Make(slow), "slow ts", "mkv_h264_same", false);
    // Broadcast recordings: surround sound beside the picture.
    Test::VideoSpec broadcast = transport;
    broadcast.audioCodec = "ac3";
    broadcast.channels = 6;
    broadcast.seconds = 2.5;
    broadcast.fileName = "broadcast.ts";
    keep(fixture.Make(broadcast), "ts ac3", "mkv_h264_same", false);
    Test::VideoSpec theora;
    theora.container = "ogg";
    theora.videoCodec = "libtheora";
    theora.audioCodec = "libvorbis";
    theora.seconds = 2.6;
    theora.fileName = "theora.ogv";
    keep(fixture.Make(theora), "ogg", "mp4_h264_same", false);
    Test::VideoSpec flash;
    flash.container = "flv";
    flash.videoCodec = "flv";
    flash.audioCodec = "libmp3lame";
    // FLV can state only a few sample rates for MP3 sound, and 44100 is one of them.
    flash.sampleRate = 44100;
    flash.seconds = 2.0;
    flash.fileName = "flash.flv";
    keep(fixture.Make(flash), "flv", "mp4_h264_same", false);
    Test::VideoSpec windows;
    windows.container = "asf";
    windows.videoCodec = "wmv2";
    windows.audioCodec = "wmav2";
    windows.seconds = 2.0;
    windows.fileName = "windows.wmv";
    keep(fixture.Make(windows), "wmv", "mp4_h264_same", false);
    keep(fixture.Path(Clip::Mp3), "mp3", "wav_pcm", false);
    keep(fixture.Path(Clip::Wav), "wav", "mp3_128", false);
    keep(fixture.Path(Clip::Png), "png", "jpg_original", false);
    keep(fixture.Path(Clip::Jpeg), "jpeg", "png_original", false);
    keep(fixture.Path(Clip::AnimatedGif), "gif", "mp4_h264_same", false);
    // A disc is a folder tree, so it is written in place and does not go through keep, which
    // copies single files.
    const fs::path disc = folder / "disc";
    Test::DvdFolderWriter::Write(Test::DvdSpec(), disc.string());
    seeds.push_back({ "disc", disc, true, "mp4_h264_same", false });
    return seeds;
}

// The files of a disc folder a mutant may damage, in a fixed order.
std::vector<fs::path> DiscFiles(const fs::path& disc)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disc)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), disc));
        }
    }
    // Directory iteration has no defined order. Unsorted, the same index could damage another file
    // on another machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Every file below a folder, relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        // Anything that is not a folder counts, so an odd entry such as a socket left behind shows
        // as well. Empty folders do not.
        if (!entry.is_directory()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Derives everything about a mutant from its index and the options, so --only with the same --seed
// builds the same one again. If there were 10 mutations, index 23 would be mutation 3 on seed 2.
void Prepare(Job& job, const std::vector<Seed>& seeds, const Options& options, const fs::path& work)
{
    // Mutations go round, and so do the seeds, so that every pair comes up in a short run.
    const auto mutation = static_cast<Mutation>(job.index % kMutationCount);
    job.seed = &seeds[static_cast<std::size_t>(job.index / kMutationCount) % seeds.size()];
    // Encoding and copying alternate by whole passes over all pairs. With 10 mutations and 14
    // seeds, indices 0 to 139 encode and 140 to 279 copy, where the seed allows it.
    job.copy = job.seed->copyToo && (job.index / kMutationCount / static_cast<long>(seeds.size())) % 2 == 1;
    // Six digits keep the folders in index order when listed by name, and 32 characters hold even
    // the longest long.
    char name[32];
    std::snprintf(name, sizeof name, "mutant-%06ld", job.index);
    job.folder = work / name;
    // A folder of the same name may remain from an earlier round in the same --work, and its files
    // would count as leftovers of this trial.
    fs::remove_all(job.folder);
    fs::create_directories(job.folder / "output");
    fs::create_directories(job.folder / "temp");
    // "output" and "temp" are handed over as arguments, while "tmp" becomes TMPDIR. Finish looks
    // through all three.
    fs::create_directories(job.folder / "tmp");
    if (job.seed->disc) {
        job.input = job.folder / "disc";
        // The whole disc is copied first, so the damage stays in this job's copy and the seed
        // remains usable for others.
        fs::copy(job.seed->path, job.input, fs::copy_options::recursive);
        std::vector<fs::path> files = DiscFiles(job.input);
        if (mutation == Mutation::RewrittenRate) {
            // Only the titles' video states a rate.
            files.erase(std::remove_if(files.begin(), files.end(),
                            [](const fs::path& file) { return file.extension() != ".VOB"; }),
                files.end());
        }
        // The choice rests on the index alone, so another --seed damages the same file of the
        // disc. The list must not be empty here, which for a rewritten rate means that the disc
        // has a .VOB file.
        const fs::path target = files[static_cast<std::size_t>(Random(job.index).Below(files.size()))];
        job.mutant = Mutate(ReadAll(job.input / target), mutation, options.seed, static_cast<std::uint64_t>(job.index));
        job.mutant.description = target.string() + ": " + job.mutant.description;
        WriteAll(job.input / target, job.mutant.bytes);
    } else {
        job.input = job.folder / ("mutant" + job.seed->path.extension().string());
        job.mutant = Mutate(ReadAll(job.seed->path), mutation, options.seed, static_cast<std::uint64_t>(job.index));
        WriteAll(job.input, job.mutant.bytes);
    }
    // The bytes are on disk now. Giving the memory back matters because the job lives as long as
    // its trial and several run at once; Finish needs just the mutation and its description.
    job.mutant.bytes.clear();
    job.mutant.bytes.shrink_to_fit();
}

// Builds the command line for both the real start and the one printed for a repeat, so the two
// cannot drift apart. The option names must match those that Trial reads, and --trial must stay
// first because main looks for it in argv[1].
std::vector<std::string> TrialArguments(const Job& job, const std::string& self)
{
    std::vector<std::string> arguments = { self, "--trial", job.input.string(), "--preset", job.seed->presetId,
        "--output", (job.folder / "output").string(), "--temp", (job.folder / "temp").string(), "--report",
        (job.folder / "report.txt").string() };
    if (job.seed->disc) {
        arguments.push_back("--disc");
    }
    if (job.copy) {
        arguments.push_back("--copy");
    }
    return arguments;
}

void Start(Job& job, const std::string& self, double timeLimit)
{
    const std::vector<std::string> arguments = TrialArguments(job, self);
    // These pointers borrow from the strings in arguments, which must stay unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The trial's own temporary folder, so that whatever the product puts there is seen.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        // The inherited values are dropped, not just added to: with two entries of one name, which
        // one the trial sees would depend on the lookup.
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0 && std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0) {
            environment.push_back(*variable);
        }
    }
    environment.push_back("TMPDIR=" + (job.folder / "tmp").string());
    // Lets Qt start without a display.
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    // The pointers are taken once the list is complete, since a later push_back could move the
    // strings.
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);

    const std::string log = (job.folder / "log.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so standard error joins the log just opened
    // as standard output. Sanitizers write there, and Judge searches that log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a kill reaches whatever the trial started.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Without this flag the group set above is ignored and the kill in Poll would not reach child
    // processes.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // The error number is the return value; errno is not the place to look.
    const int failed = posix_spawn(&job.pid, self.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        throw std::runtime_error(std::string("cannot start a trial: ") + std::strerror(failed));
    }
    // Counted from the start of this trial on a clock that does not jump when the system time is
    // changed.
    job.deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeLimit));
}

// True once the trial has ended (by itself or killed at its deadline).
bool Poll(Job& job)
{
    int status = 0;
    // WNOHANG gives 0 while the trial still runs, so one slow trial does not hold up the others.
    const pid_t ended = waitpid(job.pid, &status, WNOHANG);
    if (ended == 0) {
        // Once timedOut is set, later calls just wait for the process to go, so the kill is sent a
        // single time.
        if (std::chrono::steady_clock::now() < job.deadline || job.end.timedOut) {
            return false;
        }
        job.end.timedOut = true;
        // A negative number addresses the whole group. The second kill names the trial itself, in
        // case the group cannot be reached. The job stays in the list until a later call collects
        // the process.
        kill(-job.pid, SIGKILL);
        kill(job.pid, SIGKILL);
        return false;
    }
    if (ended < 0) {
        // The end of the process cannot be learnt. The odd status keeps Judge from treating the
        // run as one that reached its end.
        job.end.exitCode = -1;
        return true;
    }
    if (WIFSIGNALED(status)) {
        // After a timeout the signal is the harness's own SIGKILL, so it is not recorded as the
        // trial's.
        job.end.signal = job.end.timedOut ? 0 : WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        job.end.exitCode = WEXITSTATUS(status);
    }
    return true;
}

// What remains of a job once its folder is deleted, kept for the printing at the end of Run. The
// command and the kept path are empty unless there are findings.
struct Outcome {
    long index = 0;
    std::string seed;
    std::string mutation;
    std::string command;
    std::string kept;
    std::string probeStatus;
    bool converted = false;
    bool success = false;
    std::vector<Finding> findings;
};

// Must follow a Poll that returned true, because it reads the finished report and log and then
// deletes the job's folder.
Outcome Finish(Job& job, const std::string& self, const fs::path& findingsFolder)
{
    Outcome outcome;
    outcome.index = job.index;
    outcome.seed = job.seed->name + (job.copy ? " (copied)" : "");
    outcome.mutation = std::string(MutationName(job.mutant.mutation)) + ", " + job.mutant.description;
    const TrialReport report = TrialReport::Parse(ReadText(job.folder / "report.txt"));
    const std::string log = ReadText(job.folder / "log.txt");
    outcome.probeStatus = report.probeStatus.empty() ? "no answer" : report.probeStatus;
    outcome.converted = report.converted;
    outcome.success = report.success;

    std::vector<std::string> leftovers;
    std::vector<std::string> claimed;
    for (const std::string& output : report.outputs) {
        // Made relative to compare with what FilesBelow gives: a claimed output/a.mkv becomes
        // a.mkv. A path outside the folder starts with ".." and matches nothing there.
        claimed.push_back(fs::relative(output, job.folder / "output").string());
    }
    for (const std::string& file : FilesBelow(job.folder / "output")) {
        if (std::find(claimed.begin(), claimed.end(), file) == claimed.end()) {
            leftovers.push_back("output/" + file);
        }
    }
    // No file here can be claimed, so whatever is found counts as left behind.
    for (const char* folder : { "temp", "tmp" }) {
        for (const std::string& file : FilesBelow(job.folder / folder)) {
            leftovers.push_back(std::string(folder) + "/" + file);
        }
    }
    outcome.findings = Judge(job.end, log, report, leftovers, job.mutant.mutation == Mutation::RewrittenRate);
    if (!outcome.findings.empty()) {
        // The mutant and its log stay for whoever looks into it.
        char name[32];
        std::snprintf(name, sizeof name, "mutant-%06ld", job.index);
        const fs::path kept = findingsFolder / name;
        fs::remove_all(kept);
        fs::create_directories(kept);
        // Copies a single file or a whole disc folder alike, thanks to the recursive option.
        fs::copy(job.input, kept / job.input.filename(), fs::copy_options::recursive);
        fs::copy_file(job.folder / "log.txt", kept / "log.txt");
        outcome.kept = kept.string();
        // A copy of the job with its paths moved into the kept folder gives a command that still
        // works after the trial's folder is gone. Its output goes to "rerun", away from the kept
        // mutant.
        Job rerun = job;
        rerun.input = kept / job.input.filename();
        rerun.folder = kept / "rerun";
        std::string command;
        for (const std::string& argument : TrialArguments(rerun, self)) {
            command += (command.empty() ? "" : " ") + argument;
        }
        outcome.command = command;
    }
    fs::remove_all(job.folder);
    return outcome;
}

// Returns false for an unknown option, a missing value, or a number that cannot be read or is out
// of range; main then prints the usage. Options other than --strict take the next argument as
// their value.
bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int index = 1; index < argc; ++index) {
        const std::string name = argv[index];
        if (name == "--strict") {
            options->strict = true;
            continue;
        }
        if (index + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++index];
        try {
            if (name == "--mutants") {
                options->mutants = std::stoi(value);
            } else if (name == "--seed") {
                options->seed = std::stoull(value);
            } else if (name == "--time-limit") {
                options->timeLimit = std::stod(value);
            } else if (name == "--jobs") {
                // With no job allowed, Run would start nothing and its loop would never end.
                options->jobs = std::max(1, std::stoi(value));
            } else if (name == "--work") {
                options->work = value;
            } else if (name == "--only") {
                options->only = std::stol(value);
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    // Zero mutants are allowed and give an empty round.
    return options->mutants >= 0 && options->timeLimit > 0;
}

int Trial(int argc, char** argv)
{
    TrialOptions options;
    for (int index = 1; index < argc; ++index) {
        const std::string name = argv[index];
        // Steps on to the next argument and returns it, or an empty string at the end of the line.
        auto value = [&]() { return index + 1 < argc ? std::string(argv[++index]) : std::string(); };
        if (name == "--trial") {
            options.input = value();
        } else if (name == "--disc") {
            options.disc = true;
        } else if (name == "--copy") {
            options.copy = true;
        } else if (name == "--preset") {
            options.presetId = value();
        } else if (name == "--output") {
            options.outputFolder = value();
        } else if (name == "--temp") {
            options.temporaryFolder = value();
        } else if (name == "--report") {
            options.reportPath = value();
        }
    }
    // This also creates the parent "rerun" folder when a kept mutant is repeated by hand, so the
    // report has a place to go.
    fs::create_directories(options.outputFolder);
    return RunTrial(options);
}

// Runs a round: makes the seeds, keeps up to the allowed number of trials going, then prints the
// findings in index order and the totals. Returns 0 when no finding counts as a fault, otherwise
// 1.
int Run(const Options& options, const std::string& self)
{
    const bool ownWork = options.work.empty();
    // The process number keeps rounds that run at the same time apart. A given folder is made
    // absolute so that the printed commands work from any folder.
    const fs::path work
        = ownWork ? fs::temp_directory_path() / ("media-fuzz-" + std::to_string(getpid())) : fs::absolute(options.work);
    const fs::path trials = work / "trials";
    const fs::path findingsFolder = work / "findings";
    // The findings folder tells about this round only.
    fs::remove_all(findingsFolder);
    fs::create_directories(trials);
    const std::vector<Seed> seeds = MakeSeeds(work / "seeds");

    std::vector<long> indices;
    if (options.only >= 0) {
        indices.push_back(options.only);
    } else {
        for (long index = 0; index < options.mutants; ++index) {
            indices.push_back(index);
        }
    }
    std::cerr << "media_fuzz: " << indices.size() << " mutants of " << seeds.size() << " seeds, seed " << options.seed
              << ", " << options.jobs << " at a time, " << options.timeLimit << " s each\n";

    std::vector<Outcome> outcomes;
    std::vector<Job> running;
    std::size_t next = 0;
    const auto started = std::chrono::steady_clock::now();
    // Each pass fills the free places, then asks every running trial once whether it has ended.
    while (next < indices.size() || !running.empty()) {
        while (next < indices.size() && static_cast<int>(running.size()) < options.jobs) {
            Job job;
            job.index = indices[next++];
            Prepare(job, seeds, options, trials);
            Start(job, self, options.timeLimit);
            running.push_back(std::move(job));
        }
        bool ended = false;
        // The loop steps on by itself, because erase already returns the next job and a further
        // step would skip it.
        for (auto job = running.begin(); job != running.end();) {
            if (Poll(*job)) {
                outcomes.push_back(Finish(*job, self, findingsFolder));
                job = running.erase(job);
                ended = true;
                if (outcomes.size() % 50 == 0) {
                    std::cerr << "media_fuzz: " << outcomes.size() << " of " << indices.size() << " done\n";
                }
            } else {
                ++job;
            }
        }
        // Sleeps just when nothing ended, so a freed place is filled again at once.
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Trials end in any order; sorting makes the listing follow the mutants' numbers.
    std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) { return a.index < b.index; });

    std::map<FindingKind, int> counts;
    for (const Outcome& outcome : outcomes) {
        for (const Finding& finding : outcome.findings) {
            ++counts[finding.kind];
            std::cout << "mutant " << outcome.index << " (" << outcome.seed << "; " << outcome.mutation
                      << "): " << FindingKindName(finding.kind) << ": " << finding.detail << "\n";
        }
        if (!outcome.findings.empty()) {
            std::cout << "  kept in " << outcome.kept << "\n  again: " << outcome.command << "\n";
        }
    }
    // What the product made of the mutants, to show the round reached the conversion.
    std::map<std::string, int> statuses;
    int converted = 0;
    int succeeded = 0;
    for (const Outcome& outcome : outcomes) {
        ++statuses[outcome.probeStatus];
        converted += outcome.converted ? 1 : 0;
        succeeded += outcome.success ? 1 : 0;
    }
    std::cout << "analysis:";
    for (const auto& [status, count] : statuses) {
        std::cout << " " << count << " " << status << ";";
    }
    std::cout << " converted " << converted << ", of which " << succeeded << " succeeded\n";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int faults = 0;
    int listed = 0;
    std::cout << "fuzz: " << outcomes.size() << " mutants in " << static_cast<int>(seconds) << " s";
    // A new kind of finding must be added here too: one not in this list is neither summed up nor
    // able to fail the round.
    for (FindingKind kind : { FindingKind::Crash, FindingKind::SanitizerReport, FindingKind::Hang,
             FindingKind::UnexpectedException, FindingKind::LeftoverFiles, FindingKind::MissingOutput,
             FindingKind::RepeatedPictures, FindingKind::ShortOutput, FindingKind::LongOutput }) {
        // Indexing the map creates a zero for a kind that did not occur, so each kind in the list
        // is printed.
        std::cout << ", " << counts[kind] << " " << FindingKindName(kind);
        listed += counts[kind];
        // With 3 short outputs and nothing else, listed is 3 and faults is 0: the round passes but
        // its folder is kept. With --strict, faults is 3 and the round fails.
        if ((kind != FindingKind::ShortOutput && kind != FindingKind::LongOutput) || options.strict) {
            faults += counts[kind];
        }
    }
    std::cout << std::endl;
    fs::remove_all(trials);
    fs::remove_all(work / "seeds");
    // The findings' mutants stay for whoever looks into them.
    if (ownWork && listed == 0) {
        fs::remove_all(work);
    }
    return faults == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the two roles part, so it holds in the harness and in each trial, whose log would
    // otherwise fill with libav's messages about damaged data.
    av_log_set_level(AV_LOG_QUIET);
    if (argc > 1 && std::string(argv[1]) == "--trial") {
        // Outside the try block below: an exception that leaves Trial aborts the process, and the
        // harness then sees a signal and counts a crash.
        return Trial(argc, argv);
    }
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::cerr << "usage: media_fuzz [--mutants N] [--seed S] [--time-limit SECONDS] [--jobs N] [--work DIR] "
                     "[--only N] [--strict]\n";
        // Status 2 means that the harness itself could not do its work, apart from 1 for faults
        // found.
        return 2;
    }
    try {
        char self[4096] = {};
        // The link gives the program's full path however it was started. readlink adds no closing
        // null, so the length it returns marks the end.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            std::cerr << "media_fuzz: cannot find its own program file\n";
            return 2;
        }
        return Run(options, std::string(self, static_cast<std::size_t>(length)));
    } catch (const std::exception& error) {
        std::cerr << "media_fuzz: " << error.what() << "\n";
        return 2;
    }
}
