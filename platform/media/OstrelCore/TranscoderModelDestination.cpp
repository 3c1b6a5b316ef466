/*
 * Works out where each item's output will be written and keeps those paths unique, both among the
 * model's items and against files already on disk. A path is put together from a folder, a name
 * and an extension, and gets a number when something else holds it. Typed text is stored on the
 * item beside the finished path, and later passes start again from that text. Methods ending in
 * Locked expect the caller to hold m_mutex. The methods that announce changes queue the events
 * under that lock and deliver them only after letting it go.
 */
#include "media/OstrelCore/TranscoderModel.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <set>

namespace Zelmar {

namespace {

bool FileExists(const ioPath& path)
{
    try {
        return path.exists();
    } catch (const std::exception&) {
        // A folder that cannot be searched hides its files; the output would fail to open there
        // anyway, which the conversion reports.
        return false;
    }
}

} // namespace

ioPath TranscoderModel::FolderForLocked(const DataItem& item) const
{
    const ioPath source = item.GetSourcePath();
    if (m_sameAsSource || m_destinationFolder.empty()) {
        // A DVD's items are named after its titles and written beside the disc's folder.
        ioPath folder = source.parent_path();
        // For a source of /Movies/Disc/VIDEO_TS the first parent is /Movies/Disc, so one more step
        // up gives /Movies. A source of /Movies/Disc gets there with the first step alone.
        if (item.IsDVD() && boost::algorithm::iequals(source.filename().string(), "VIDEO_TS")) {
            folder = folder.parent_path();
        }
        return folder;
    }
    return m_destinationFolder;
}

// The owner is left out, or an item being renamed would find its own present path taken and be
// pushed on to a new number.
std::set<std::string> TranscoderModel::DestinationNamesLocked(std::uint32_t ownerUid) const
{
    std::set<std::string> used;
    const auto collect = [&](const DataItemPtr& item) {
        if (item && item->GetUid() != ownerUid) {
            used.insert(item->GetDestinationPath().string());
        }
    };
    std::for_each(m_items.begin(), m_items.end(), collect);
    collect(m_joinedItem);
    return used;
}

// When names is given, ownerUid plays no part, so the caller must keep the owner's own path out of
// that set.
ioPath TranscoderModel::UniquePathLocked(
    const ioPath& wanted, std::uint32_t ownerUid, const std::set<std::string>* names) const
{
    // The names held by the other items, gathered once: a long list of files with one name
    // would otherwise cost a pass over the list for every number tried.
    std::set<std::string> gathered;
    if (!names) {
        gathered = DestinationNamesLocked(ownerUid);
        names = &gathered;
    }
    const std::set<std::string>& used = *names;
    const auto taken = [&](const ioPath& candidate) { return used.count(candidate.string()) || FileExists(candidate); };
    if (!taken(wanted)) {
        return wanted;
    }
    const ioPath folder = wanted.parent_path();
    const std::string stem = wanted.stem().ToUtf8();
    const std::string extension = wanted.extension().ToUtf8();
    // Each try starts from the wanted stem: with clip.mp4 held by another item and clip (1).mp4 on
    // disk, the result is clip (2).mp4.
    for (int number = 1;; ++number) {
        const ioPath candidate = folder / ioPath(stem + " (" + std::to_string(number) + ")" + extension);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

namespace {

// The result carries no leading dot, so .mp4 and mp4 from the preset both give mp4. It can be
// empty, and UpdateDestinationLocked then adds no dot to the name.
std::string OutputExtension(const DataItem& item)
{
    const Conf::IPresetPtr preset = item.GetPreset();
    std::string extension = preset ? preset->GetFileExtension() : std::string();
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    if (extension.empty()) {
        extension = item.IsDVD() ? "mpg" : item.GetSourcePath().extension().ToUtf8();
        if (!extension.empty() && extension.front() == '.') {
            extension.erase(0, 1);
        }
    }
    return extension;
}

// A name made from outside text (a title, a typed name) must stay one file name in the folder.
std::string SafeFileName(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '_');
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    // Tested after the NUL bytes are gone, so a name made of nothing else also becomes output. The
    // names . and .. would point to a folder.
    if (name.empty() || name == "." || name == "..") {
        name = "output";
    }
    return name;
}

} // namespace

void TranscoderModel::UpdateDestinationLocked(const DataItemPtr& item, const std::set<std::string>* names)
{
    const std::string suffix = item->GetDestinationSuffix();
    const std::string extension = OutputExtension(*item);
    ioPath folder = FolderForLocked(*item);
    std::string stem = SafeFileName(item->GetTitle());
    if (!suffix.empty()) {
        const ioPath typed(suffix);
        if (typed.is_absolute()) {
            folder = typed.parent_path();
        }
        // A typed extension gives way to the one the preset calls for: with an mp4 preset,
        // /tmp/out/film.avi gives the folder /tmp/out and the name film.mp4.
        stem = SafeFileName(typed.stem().ToUtf8());
    }
    const ioPath wanted = folder / ioPath(extension.empty() ? stem : stem + "." + extension);
    // The suffix is written back as it was and the number goes into the path alone, so repeated
    // updates do not pile up names such as film (1) (1).mp4.
    item->SetDestination(UniquePathLocked(wanted, item->GetUid(), names), suffix);
}

void TranscoderModel::UpdateDestFilePathForItems()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Cleared first, so that an item never keeps a name only because it held it before.
        for (const DataItemPtr& item : m_items) {
            item->SetDestination(ioPath(), item->GetDestinationSuffix());
        }
        // The names taken so far are kept as the pass goes: gathering them afresh for every item
        // made a list of a thousand files cost a million path copies on the GUI thread.
        std::set<std::string> taken;
        for (const DataItemPtr& item : m_items) {
            taken.insert(item->GetDestinationPath().string());
        }
        if (m_joinedItem) {
            taken.insert(m_joinedItem->GetDestinationPath().string());
        }
        // List order decides who keeps the plain name: of two items that both want clip.mp4, the
        // earlier gets it and the later gets clip (1).mp4.
        for (const DataItemPtr& item : m_items) {
            UpdateDestinationLocked(item, &taken);
            taken.insert(item->GetDestinationPath().string());
            const std::uint32_t uid = item->GetUid();
            Post([uid](ITranscoderModelEvent* handler) { handler->OnItemChanged(uid); });
        }
        if (m_joinedItem) {
            // Named last and without the shared set, because that set holds the joined item's own
            // path. DestinationNamesLocked skips it by uid, so the item can keep the name it has.
            UpdateDestinationLocked(m_joinedItem);
        }
    }
    Deliver();
}

std::set<ioPath> TranscoderModel::RefreshTakenDestinations()
{
    std::set<ioPath> folders;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto refresh = [&](const DataItemPtr& item) {
            if (!item) {
                return;
            }
            const ioPath current = item->GetDestinationPath();
            if (current.empty()) {
                return;
            }
            folders.insert(current.parent_path());
            const DataItemStatus status = item->GetStatus();
            // In these states the file found at the path may be the item's own output, so the item
            // keeps its path.
            if (status == DataItemStatusConverting || status == DataItemStatusConverted
                || status == DataItemStatusExporting || !FileExists(current)) {
                return;
            }
            UpdateDestinationLocked(item);
            if (item->GetDestinationPath() != current) {
                const std::uint32_t uid = item->GetUid();
                Post([uid](ITranscoderModelEvent* handler) { handler->OnItemChanged(uid); });
            }
        };
        std::for_each(m_items.begin(), m_items.end(), refresh);
        refresh(m_joinedItem);
    }
    Deliver();
    return folders;
}

void TranscoderModel::UpdateDestFilePathForItem(std::uint32_t uid, const ioPath& name)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        DataItemPtr item = FindLocked(uid);
        if (!item && m_joinedItem && m_joinedItem->GetUid() == uid) {
            item = m_joinedItem;
        }
        if (!item) {
            return;
        }
        // An absolute path is kept whole and so overrides the folder. From a relative one just the
        // last part is used: sub/film becomes film. Empty text brings back the item's title.
        const std::string typed = name.is_absolute() ? name.string() : name.filename().ToUtf8();
        item->SetDestination(ioPath(), typed);
        UpdateDestinationLocked(item);
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemChanged(uid); });
    }
    Deliver();
}

void TranscoderModel::SetDestinationTheSameAsSource(bool same)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Existing paths stay as they are until one of the update methods runs again.
    m_sameAsSource = same;
}

bool TranscoderModel::IsDestinationTheSameAsSource() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sameAsSource;
}

void TranscoderModel::SetDestinationDirectoryPath(const ioPath& folder, bool update)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_destinationFolder = folder;
    }
    // Runs after the lock above is released, so the events are not delivered under it.
    if (update) {
        UpdateDestFilePathForItems();
    }
}

ioPath TranscoderModel::GetDestinationDirectoryPath() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_destinationFolder;
}

} // namespace Zelmar
