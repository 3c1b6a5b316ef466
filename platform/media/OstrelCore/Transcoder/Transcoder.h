#pragma once

#include "base/FilePath/ioPath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;
class TranscoderModel;

// Converts list items, each through one engine job (in join mode all of them into the joined item's
// output). Items too small to fill the machine on their own are converted several at once, in list
// order, as many as the cores take; a large one runs alone. Every Start ends in exactly one result,
// also after Stop or Abort, whose outputs follow the list's order whatever order the items finished
// in. Callbacks come one at a time, in order, from the transcoder's own thread, and none comes once
// the destructor has begun, which stops the run and waits for it.
class Transcoder {
public:
    struct TranscondingResult {
        // Every item was converted.
        bool success = false;
        // Stop or Abort ended the run early.
        bool aborted = false;
        // The files written, in the order of the items.
        PathList outputs;
    };
    using ItemChangedCallback = std::function<void(std::uint32_t uid)>;
    using TotalProgressCallback = std::function<void(int percent, int remainingSeconds)>;
    using TranscondingResultCallback = std::function<void(const TranscondingResult&)>;

    Transcoder();
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Outputs are written there until complete; a missing folder is created, private to the user.
    void SetTemporaryDir(const ioPath& folder);
    // False while a run is going on or when the temporary folder cannot be used.
    bool ReadyToStart() const;

    void SetItemChangedCallback(ItemChangedCallback callback);
    void SetTotalProgressCallback(TotalProgressCallback callback);
    void SetTranscondingResultCallback(TranscondingResultCallback callback);

    // The list whose join mode and lossless switch the batches follow; none for single items.
    void SetTranscoderModel(TranscoderModel* model);
    // Whether an existing file at an item's destination is replaced; when not (the default), the
    // output takes the next free name. A source file is never replaced.
    void SetOverwriteExistingFiles(bool overwrite);
    // Whether every stream an output keeps is copied as it is, packet for packet, whatever frame
    // size, rates and channels its preset would give it: a save without converting. A stream that
    // cannot be copied (its codec is not the output's, an edit needs its frames) is still
    // converted. Off by default.
    void SetKeepStreams(bool keep);

    // The cores the items of a batch may keep busy together; 0, the default, is every core this
    // process may use. 1 converts one item after another. Taken at the next Start.
    void SetCoresForItems(unsigned cores);

    // Throws std::logic_error while a run is going on.
    void Start(const std::vector<std::shared_ptr<DataItem>>& items);
    void Pause();
    void Resume();
    // Pause holds every item in flight within a frame, Resume lets them go on. Stop and Abort end
    // the run within a frame; every item in flight returns to its former state and leaves no file,
    // items already converted keep theirs, items not begun are left as they were.
    void Stop();
    void Abort();

    // Writes one subtitle stream of the item to a subtitle file of the format ("srt", "ass", "ssa");
    // the result callback tells how it went. Throws std::logic_error while a run is going on.
    void ExtractSubtitles(
        std::shared_ptr<DataItem> clone, std::uint32_t streamId, const ioPath& path, const std::string& formatName);

    // True after every second batch that succeeded.
    bool IsEverySecondConversion() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar
