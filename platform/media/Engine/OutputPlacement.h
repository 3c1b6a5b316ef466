#pragma once

#include "base/FilePath/ioPath.h"

#include <chrono>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// Where a run's outputs live until they are complete: files of their own in the temporary folder,
// moved to their final names only when the whole run succeeded. What a run leaves behind on
// failure is only what it created itself, and that it removes. Each file is locked while its run
// holds it, so the files of a run that was killed are known for leftovers and go with the next run.
class OutputPlacement {
public:
    // Creates the folder, private to the user, when it is missing; refuses a folder that is not
    // the user's own. Removes what killed runs left in it. Throws EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE).
    explicit OutputPlacement(const ioPath& temporaryFolder);
    // Removes every file of this run that was not committed, and the folders it made once empty.
    ~OutputPlacement();
    OutputPlacement(const OutputPlacement&) = delete;
    OutputPlacement& operator=(const OutputPlacement&) = delete;

    // A new, empty file in the temporary folder for the output that will become `finalPath`.
    // Throws EngineFailure: CAN_NOT_CREATE_OUTPUT_FILE, NOT_ENOUGH_DISK_SPACE.
    ioPath CreateTemporary(const ioPath& finalPath);

    // Moves every temporary file to its final name: that name when it is free or `overwrite`
    // is asked, else the first free "name (n).ext". Either all are moved or none remains. A final
    // folder removed meanwhile is made again; where it cannot be, or where the folder cannot be
    // written to, the finished output is kept in the temporary folder under its final name
    // instead (see KeptInstead), never lost.
    // Throws EngineFailure: CAN_NOT_CREATE_OUTPUT_FILE, NOT_ENOUGH_DISK_SPACE.
    PathList CommitAll(bool overwrite);

    // The outputs of the last commit that were kept in the temporary folder because their final
    // folder was gone and could not be made again, or could not be written to, each with the
    // folder it was meant for and what was the matter with it.
    struct Kept {
        ioPath file;
        ioPath folder;
        std::string why; // "is gone and cannot be made again", …
    };
    const std::vector<Kept>& KeptInstead() const { return m_kept; }

    // Makes the folder and those above it where missing, as the user makes folders (the umask
    // decides their modes). False when it cannot be made or something else is in its place.
    static bool MakeOutputFolder(const ioPath& folder);

    // The name a non-overwriting commit would choose now.
    static ioPath FreeName(const ioPath& path);

    // Temporary parts never live in the folder they are moved into: removing that folder during
    // the run would take them with it. The temporary folder for these outputs is preferred, unless
    // it is one of their folders or lies inside one; then fallback, unless that does too (an
    // output folder such as the home folder holds every folder of the user), and then preferred.
    static ioPath TemporaryFolderFor(const ioPath& preferred, const ioPath& fallback, const PathList& outputs);

    // Removes the folders of the list that are empty, deepest first, and keeps the others listed.
    // For folders a run made itself: a folder that holds anything is never touched.
    static void RemoveEmptyFolders(std::vector<ioPath>& folders);

    // While one is alive, every name a commit of this process takes is the batch's own: no later
    // commit replaces it, overwriting or not, and takes the next free name instead. Overwriting is
    // meant for the user's older files, never for an output another item has just written.
    class BatchNames {
    public:
        BatchNames();
        ~BatchNames();
        BatchNames(const BatchNames&) = delete;
        BatchNames& operator=(const BatchNames&) = delete;
    };

    // Removes the files that runs left in the temporary folder and that were last written before
    // `before`: only files named as a run names them, owned by the user and locked by no run still
    // going. Returns how many went.
    static int RemoveLeftovers(const ioPath& temporaryFolder, std::chrono::system_clock::time_point before);

private:
    struct Entry {
        ioPath temporary;
        ioPath final;
        // Holds the file's lock for as long as the run owns it.
        int lock = -1;
    };

    void RemoveLeftovers() const;

    ioPath Place(const Entry& entry, bool overwrite);
    // Moves the entry's file to its final name inside the temporary folder.
    ioPath KeepInstead(const Entry& entry, const std::string& why);

    ioPath m_folder;
    std::vector<Entry> m_entries;
    std::vector<Kept> m_kept;
    // The temporary folder and its parents where this run made them; they go with it when empty.
    std::vector<ioPath> m_madeFolders;
};

} // namespace Proc
} // namespace Zelmar
