/*
 * Keeps the preset catalogue in memory, merged from a standard file and a user file, and writes it
 * back. A load builds a complete new content and commits it at the end; lookup tables are then
 * rebuilt from that content, as they are after each added or deleted preset. Records that can't be
 * used are carried along and saved again. One mutex guards this state, and observers are notified
 * after it is released. Adding and deleting change memory alone, so SavePresets must follow for
 * the change to last.
 */
#include "media/MediaClient/PresetStorage.h"

#include "base/RefCount/RefCountImpl.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/RegularFile.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/PresetException.h"
#include "media/FormatHelpers/PresetSupport.h"
#include "media/MediaClient/PresetJson.h"
#include "media/PresetModel/Preset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <glog/logging.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace Zelmar {
namespace ClientAPI {

const std::string PresetStorage::MESSAGE_DOMAIN = "PresetStorage";
const std::string PresetStorage::PresetGroupDevice = "devices";
const std::string PresetStorage::PresetGroupFormat = "formats";
const std::string PresetStorage::PresetGroupImages = "images";
const std::string PresetStorage::PresetGroupCustom = "custom";

namespace {

const int FileVersion = 1;
// The group of the user's presets when the catalogue declares none; it begins with the format
// prefix so that a preset without a picture of its own still finds a group picture.
const std::string DefaultUserGroupTag = "format_custom";
// The macro just marks the text for the translation tools; LocalizedName translates it when asked.
const char* DefaultUserGroupName = QT_TRANSLATE_NOOP("PresetStorage", "My presets");

QString ToQString(const ioPath& path)
{
    return QString::fromStdString(path.ToUtf8());
}

[[noreturn]] void ThrowIO(const std::string& text)
{
    ZELMAR_THROW(Core::IOException(text));
}

// A presets file past this is no catalogue: the standard one takes a few hundred KiB.
constexpr qint64 LargestPresetsFile = 64 * 1024 * 1024;

// The file's bytes; nothing when it does not exist. Throws when it exists and cannot be read.
// What is no regular file is never opened (a named pipe would wait for good): notAFile, when
// given, is set instead of throwing.
std::optional<QByteArray> ReadFile(const ioPath& path, const char* what, std::string* notAFile = nullptr)
{
    QByteArray bytes;
    const Core::RegularFileRead read = Core::ReadRegularFile(ToQString(path), LargestPresetsFile, bytes);
    switch (read.status) {
    case Core::RegularFileRead::Status::Read:
        return bytes;
    case Core::RegularFileRead::Status::Missing:
        return std::nullopt;
    case Core::RegularFileRead::Status::NotAFile:
        // The caller tells this case from a missing file by the text, since both return nothing.
        if (notAFile) {
            *notAFile = read.why.toStdString();
            return std::nullopt;
        }
        break;
    case Core::RegularFileRead::Status::TooLarge:
    case Core::RegularFileRead::Status::Failed:
        break;
    }
    ThrowIO(std::string("Can not read ") + what + " from file " + path.ToUtf8() + ": " + read.why.toStdString());
}

// The top-level object of a presets file, or nothing with the reason in error.
std::optional<QJsonObject> ParseCatalogue(const QByteArray& bytes, std::string& error)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString().toStdString() + " at offset " + std::to_string(parseError.offset);
        return std::nullopt;
    }
    // Valid JSON without a presets array is refused too. Taken as an empty catalogue, a user file
    // of another kind would be overwritten by the next save without a copy being kept.
    if (!document.isObject() || !document.object().value("presets").isArray()) {
        error = "no list of presets";
        return std::nullopt;
    }
    return document.object();
}

void WriteFile(const ioPath& path, const QJsonObject& content)
{
    const QString name = ToQString(path);
    const QString folder = QFileInfo(name).absolutePath();
    if (!QDir().mkpath(folder)) {
        ThrowIO("Can not create the folder " + folder.toStdString());
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure on the
    // way leaves the previous presets file intact.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        ThrowIO("Can not write presets to file " + path.ToUtf8() + ": " + file.errorString().toStdString());
    }
    const QByteArray bytes = QJsonDocument(content).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        ThrowIO("Can not write presets to file " + path.ToUtf8() + ": " + file.errorString().toStdString());
    }
}

// Keeps a copy of a file the program could not understand before it is replaced. What is no
// regular file cannot be copied (reading a named pipe waits for good): it is moved aside instead.
void CopyAside(const ioPath& path)
{
    const QString name = ToQString(path);
    QString target = name + ".corrupt";
    // Looks for a free name: first .corrupt, then .corrupt.1, .corrupt.2 and so on. The link test
    // is needed because exists() follows links and reports a dangling one as absent.
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        target = name + ".corrupt." + QString::number(n);
    }
    if (!Core::NotAFileReason(name).isEmpty()) {
        // rename() would silently replace an existing file at the target, which the search for a
        // free name above prevents. It moves the entry itself and does not open it.
        if (::rename(QFile::encodeName(name).constData(), QFile::encodeName(target).constData()) != 0) {
            ThrowIO("Can not move the user presets path " + path.ToUtf8()
                + ", which is no file, aside; it is not replaced");
        }
        LOG(WARNING) << "The user presets path, which is no file, was moved to " << target.toStdString();
        return;
    }
    if (!QFile::copy(name, target)) {
        // Throwing here stops SavePresets before it writes, so the only copy of the user's data is
        // not lost.
        ThrowIO("Can not keep a copy of the unreadable user presets file " + path.ToUtf8() + "; it is not replaced");
    }
    LOG(WARNING) << "The unreadable user presets file was copied to " << target.toStdString();
}

struct Group {
    std::string tag;
    std::string name;
};

} // namespace

// Holds the storage's state. The field current is the source; ordered, byId and groupNames are
// derived from it by Rebuild and must not be changed on their own. The methods here take no lock:
// the caller must already hold the mutex, which is not recursive.
class PresetStorage::Impl {
public:
    // What one load produces. It is filled apart from the current state, so a load that throws
    // halfway leaves the earlier presets in use.
    struct Content {
        std::vector<Conf::IPresetPtr> standard;
        std::vector<Conf::IPresetPtr> user;
        // Records left out at load, written back unchanged so that a save loses nothing.
        QJsonArray keptStandard;
        QJsonArray keptUser;
        // The groups as read, written back as they are, including entries without a tag that the
        // parsed groups leave out.
        QJsonObject groupsJson;
        std::map<std::string, std::vector<Group>> groups;
    };

    // Presets from one file's list; records that cannot be used go to kept.
    void ReadPresets(const QJsonArray& records, bool userFile, const std::string& fileName,
        std::map<std::string, Conf::IPresetPtr>& seen, std::vector<Conf::IPresetPtr>& out, QJsonArray& kept) const
    {
        // A record must pass four tests in turn: a valid description, a user mark that fits the
        // file, FFmpeg support for its parts, and a free identifier. The map of seen identifiers
        // is shared by both files, and the standard file is read first, so a user preset with the
        // same identifier as a standard one is the one left out.
        for (const QJsonValue& record : records) {
            Conf::IPresetPtr preset;
            try {
                preset = Conf::Preset::Create(PresetJson::ToProperty(record, std::string()));
            } catch (const Conf::PresetException& e) {
                LOG(ERROR) << "A preset of " << fileName << " is left out: " << e.Description();
                kept.append(record);
                continue;
            }
            const std::string& id = preset->GetId();
            if (preset->IsUserPreset() != userFile) {
                LOG(ERROR) << "Preset " << id << " of " << fileName << " is left out: it is " << (userFile ? "not" : "")
                           << " marked as a user preset";
                kept.append(record);
                continue;
            }
            const std::string missing = Conf::PresetSupport::FindMissingPart(*preset);
            if (!missing.empty()) {
                LOG(WARNING) << "Preset " << id << " is not offered: this FFmpeg lacks the " << missing;
                // Kept because the same file may be used later with an FFmpeg that has the missing
                // part.
                kept.append(record);
                continue;
            }
            if (seen.count(id)) {
                LOG(ERROR) << "Preset " << id << " of " << fileName << " is left out: the identifier is taken";
                kept.append(record);
                continue;
            }
            // The object of an unchanged preset stays the same across reloads.
            const auto old = byId.find(id);
            if (old != byId.end() && old->second->GetPresetProperty() == preset->GetPresetProperty()) {
                preset = old->second;
            }
            seen.emplace(id, preset);
            out.push_back(preset);
        }
    }

    void Commit(Content content)
    {
        current = std::move(content);
        Rebuild();
    }

    // Must run after each change to the content or the orderer, or lookups would go on answering
    // from the old lists. It starts again from standard presets followed by user presets, so
    // presets the orderer doesn't name keep that order.
    void Rebuild()
    {
        byId.clear();
        ordered.clear();
        for (const auto* list : { &current.standard, &current.user }) {
            for (const auto& preset : *list) {
                byId.emplace(preset->GetId(), preset);
                ordered.push_back(preset);
            }
        }
        if (orderer) {
            orderer->OrderPresets(ordered);
        }
        groupNames.clear();
        for (const auto& kind : current.groups) {
            for (const Group& group : kind.second) {
                // emplace keeps the first name, so a tag declared under two kinds is shown with
                // the name from the kind that sorts first.
                groupNames.emplace(group.tag, group.name);
            }
        }
        // Has an effect only when the catalogue has not named this tag itself.
        groupNames.emplace(DefaultUserGroupTag, DefaultUserGroupName);
    }

    // The tag given to new user presets: the first group the catalogue declares under the custom
    // kind, or the default tag when there is none.
    std::string UserGroupTag() const
    {
        const auto custom = current.groups.find(PresetGroupCustom);
        return custom == current.groups.end() || custom->second.empty() ? DefaultUserGroupTag
                                                                        : custom->second.front().tag;
    }

    // Guards the fields below except the observer list, which is used outside this lock.
    mutable std::mutex mutex;
    Core::EventHandlerList<IPresetStorageEvent> observers;
    // May be null; the presets then stay in catalogue order.
    boost::intrusive_ptr<PresetOrderer> orderer;
    Content current;
    std::vector<Conf::IPresetPtr> ordered;
    std::map<std::string, Conf::IPresetPtr> byId;
    std::map<std::string, std::string> groupNames;
    // The user presets file found unreadable at the last load, copied aside before it is replaced.
    std::string corruptUserFile;
};

boost::intrusive_ptr<PresetStorage> PresetStorage::Create()
{
    return boost::intrusive_ptr<PresetStorage>(new RefCountImpl<PresetStorage>());
}

PresetStorage::PresetStorage()
    : m_impl(std::make_unique<Impl>())
{
}

// Defined here because destroying the pointer to Impl needs the complete type.
PresetStorage::~PresetStorage() = default;

void PresetStorage::SetPresetOrderer(const boost::intrusive_ptr<PresetOrderer>& orderer)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->orderer = orderer;
    // Applies the new order at once. With a null orderer the rebuild brings back the catalogue
    // order.
    m_impl->Rebuild();
}

Core::EventPublisher<IPresetStorageEvent>& PresetStorage::GetEventPublisher()
{
    return m_impl->observers;
}

// Replaces the whole content; an empty path leaves that part empty. A standard file that is
// missing or malformed throws, and the earlier content stays. A missing user file just means no
// user presets, and a malformed one is remembered for SavePresets, but one that is too large or
// fails to read throws as well. Observers are not told about a load.
void PresetStorage::LoadPresets(const ioPath& standardPresets, const ioPath& userPresets)
{
    Impl::Content content;
    std::map<std::string, Conf::IPresetPtr> seen;
    std::string corruptUserFile;

    // Held while reading as well, because ReadPresets compares the records with the presets now in
    // use.
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (!standardPresets.empty()) {
        const std::optional<QByteArray> bytes = ReadFile(standardPresets, "standard presets");
        if (!bytes) {
            ThrowIO("Can not read standard presets from file " + standardPresets.ToUtf8() + ": file not found");
        }
        std::string error;
        const std::optional<QJsonObject> catalogue = ParseCatalogue(*bytes, error);
        if (!catalogue) {
            ThrowIO("Can not read standard presets from file " + standardPresets.ToUtf8() + ": " + error);
        }
        content.groupsJson = catalogue->value("groups").toObject();
        for (auto kind = content.groupsJson.begin(); kind != content.groupsJson.end(); ++kind) {
            for (const QJsonValue& entry : kind.value().toArray()) {
                const std::string tag = entry.toObject().value("tag").toString().toStdString();
                if (tag.empty()) {
                    LOG(ERROR) << "A group of kind " << kind.key().toStdString() << " has no tag; it is left out";
                    continue;
                }
                // The name is optional: an entry with the tag "tv" and no name is shown as "tv".
                const QString name = entry.toObject().value("name").toString();
                content.groups[kind.key().toStdString()].push_back(
                    Group { tag, name.isEmpty() ? tag : name.toStdString() });
            }
        }
        m_impl->ReadPresets(catalogue->value("presets").toArray(), false, standardPresets.ToUtf8(), seen,
            content.standard, content.keptStandard);
    }
    if (!userPresets.empty()) {
        std::string notAFile;
        const std::optional<QByteArray> bytes = ReadFile(userPresets, "user presets", &notAFile);
        if (!notAFile.empty()) {
            LOG(ERROR) << "The user presets path " << userPresets.ToUtf8() << " " << notAFile
                       << ", not a file; no user presets are offered";
            // Marked like a malformed file, so that a save moves the path aside before writing
            // there.
            corruptUserFile = userPresets.ToUtf8();
        }
        if (bytes) {
            std::string error;
            const std::optional<QJsonObject> userFile = ParseCatalogue(*bytes, error);
            if (userFile) {
                m_impl->ReadPresets(userFile->value("presets").toArray(), true, userPresets.ToUtf8(), seen,
                    content.user, content.keptUser);
            } else {
                LOG(ERROR) << "The user presets file " << userPresets.ToUtf8() << " can not be read (" << error
                           << "); no user presets are offered and the file is kept as it is";
                corruptUserFile = userPresets.ToUtf8();
            }
        }
    }
    // Nothing visible has changed before this point, so an exception above leaves the presets, and
    // the mark of a damaged file, as they were.
    m_impl->Commit(std::move(content));
    // Assigned even when empty, so a clean load clears the mark left by an earlier one.
    m_impl->corruptUserFile = corruptUserFile;
}

std::string PresetStorage::GetDamagedUserFile() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->corruptUserFile;
}

// Writes each file whose path is not empty, the user file first; if that throws, the standard file
// is not touched. Usable presets are written ahead of the kept records, so a record that was left
// out may move to the end of its list.
void PresetStorage::SavePresets(const ioPath& standardPresets, const ioPath& userPresets)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const Impl::Content& content = m_impl->current;
    auto records = [](const std::vector<Conf::IPresetPtr>& presets, const QJsonArray& kept) {
        QJsonArray array;
        for (const auto& preset : presets) {
            array.append(PresetJson::FromProperty(preset->GetPresetProperty()));
        }
        for (const QJsonValue& record : kept) {
            array.append(record);
        }
        return array;
    };
    if (!userPresets.empty()) {
        // A dangling link counts as present here, although exists() reports it as absent.
        if (m_impl->corruptUserFile == userPresets.ToUtf8()
            && (QFileInfo::exists(ToQString(userPresets)) || QFileInfo(ToQString(userPresets)).isSymLink())) {
            CopyAside(userPresets);
        }
        // Not reached when CopyAside throws: the mark then stays, and the next save tries to keep
        // a copy again.
        m_impl->corruptUserFile.clear();
        WriteFile(userPresets,
            QJsonObject { { "version", FileVersion }, { "presets", records(content.user, content.keptUser) } });
    }
    if (!standardPresets.empty()) {
        WriteFile(standardPresets,
            QJsonObject { { "version", FileVersion }, { "groups", content.groupsJson },
                { "presets", records(content.standard, content.keptStandard) } });
    }
}

std::vector<Conf::IPresetPtr> PresetStorage::GetPresets() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Returns a copy of the list, so the caller can go through it without the lock while the
    // storage changes.
    return m_impl->ordered;
}

Conf::IPresetPtr PresetStorage::GetPreset(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const auto found = m_impl->byId.find(id);
    // An unknown identifier gives a null pointer.
    return found == m_impl->byId.end() ? Conf::IPresetPtr() : found->second;
}

void PresetStorage::GetPresetsByTag(const std::string& tag, std::vector<Conf::IPresetPtr>& out) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Earlier contents of the caller's vector are dropped, not added to.
    out.clear();
    for (const auto& preset : m_impl->ordered) {
        if (preset->HasTag(tag)) {
            out.push_back(preset);
        }
    }
}

std::vector<Conf::IPresetPtr> PresetStorage::GetPresetsByTag(const std::string& tag) const
{
    std::vector<Conf::IPresetPtr> presets;
    // The other overload takes the lock; taking it here as well would block for good, since the
    // mutex is not recursive.
    GetPresetsByTag(tag, presets);
    return presets;
}

// Returns the tags of a kind that at least one preset carries, so an empty group is not offered.
// They come in the catalogue's order unless an orderer rearranges them; an unknown kind gives an
// empty list.
std::list<std::string> PresetStorage::GetGroupTags(const std::string& groupKind) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::list<std::string> tags;
    auto add = [&](const std::string& tag) {
        for (const auto& preset : m_impl->ordered) {
            if (preset->HasTag(tag)) {
                tags.push_back(tag);
                return;
            }
        }
    };
    const auto kind = m_impl->current.groups.find(groupKind);
    if (kind != m_impl->current.groups.end()) {
        for (const Group& group : kind->second) {
            add(group.tag);
        }
    }
    // Covers a catalogue without custom groups: user presets then carry the default tag, which no
    // declared group lists. With one such preset the result is that single tag.
    if (groupKind == PresetGroupCustom && tags.empty()) {
        add(m_impl->UserGroupTag());
    }
    if (m_impl->orderer) {
        m_impl->orderer->OrderGroupTags(groupKind, tags);
    }
    return tags;
}

std::string PresetStorage::LocalizedName(const Conf::IPresetPtr& preset) const
{
    if (!preset) {
        return std::string();
    }
    if (preset->IsUserPreset()) {
        // The user's own words are shown as typed, even when they match a text that has a
        // translation.
        return preset->GetName();
    }
    const std::string name = preset->GetName();
    // translate() returns the source text when there is no translation, so a name is shown in any
    // case.
    return QCoreApplication::translate(MESSAGE_DOMAIN.c_str(), name.c_str()).toStdString();
}

std::string PresetStorage::LocalizedName(const std::string& tag) const
{
    // A tag without a known group name is itself used as the text.
    std::string name = tag;
    {
        // The lock covers just the lookup; the translation works on the local copy.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        const auto found = m_impl->groupNames.find(tag);
        if (found != m_impl->groupNames.end()) {
            name = found->second;
        }
    }
    return QCoreApplication::translate(MESSAGE_DOMAIN.c_str(), name.c_str()).toStdString();
}

// Builds a description from the format node and the parent, checks it and adds the preset in
// memory. A missing parent or an empty name throws, as does a format this FFmpeg can't write, and
// in these cases the storage is unchanged. A preset made from a user preset takes over that
// preset's parent identifier, so if B came from standard A, then C made from B also names A.
Conf::IPresetPtr PresetStorage::AddUserPreset(
    const Conf::IPresetPtr& parent, const std::string& name, const Core::Property& formatNode)
{
    if (!parent) {
        throw std::invalid_argument("A user preset needs the preset it is made from");
    }
    if (name.empty()) {
        throw std::invalid_argument("A user preset needs a name");
    }
    using Conf::IPreset;
    Core::Property node;
    // A random identifier lets presets share a name, and lets one be made without looking through
    // those that exist.
    node.AddChild(IPreset::KEY_ID, "user_" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    node.AddChild(IPreset::KEY_NAME, name);
    node.AddChild(IPreset::KEY_USER_PRESET, true);
    // The preset the user started from, so that pictures and groups of a standard preset apply.
    node.AddChild(IPreset::KEY_PARENT_ID, parent->IsUserPreset() ? parent->GetParentId() : parent->GetId());
    // A copy, because the node has to be renamed and the caller's one is const.
    Core::Property format = formatNode;
    format.SetName(Conf::IFormatFile::TAG_CONTAINER);
    // The container node holds a child of the same name with the container's value. The format
    // name and extension are taken from the parent only when that value matches, since those of an
    // mp4 parent would be wrong for an mkv preset.
    const bool sameContainer = format.ChildExists(Conf::IFormatFile::TAG_CONTAINER)
        && format.Child(Conf::IFormatFile::TAG_CONTAINER).IsString()
        && format.Child(Conf::IFormatFile::TAG_CONTAINER).GetString() == parent->GetContainer();
    if (sameContainer) {
        node.AddChild(IPreset::KEY_FORMAT, parent->GetFormatName());
        node.AddChild(IPreset::KEY_EXTENSION, parent->GetFileExtension());
    }
    node.AddChild(format);

    Conf::IPresetPtr preset;
    {
        // Taken before the tag is chosen, because UserGroupTag reads the current groups, and held
        // until the preset is in the tables.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        Core::Property tags(IPreset::KEY_TAGS);
        tags.SetArrayType(true);
        tags.AddChild(std::string(), m_impl->UserGroupTag());
        node.AddChild(tags);
        // Stored in the form a reload of the user file gives, so that the reload keeps this object.
        preset = Conf::Preset::Create(PresetJson::ToProperty(PresetJson::FromProperty(node), std::string()));
        // The same test as at load, made before the preset is stored: one that fails it would be
        // left out at the next reload.
        const std::string missing = Conf::PresetSupport::FindMissingPart(*preset);
        if (!missing.empty()) {
            ZELMAR_THROW(Conf::PresetException(Conf::PresetException::InvalidDescription,
                "The preset can not be written: this FFmpeg lacks the " + missing));
        }
        m_impl->current.user.push_back(preset);
        m_impl->Rebuild();
    }
    // Called without the lock, since an observer may call back into the storage and would
    // otherwise wait for a mutex its own thread holds.
    m_impl->observers.Notify(&IPresetStorageEvent::OnPresetAdded, preset);
    return preset;
}

// Removes a user preset from memory. Returns false, without notifying, for null, for a standard
// preset and for one that is no longer stored.
bool PresetStorage::DeletePreset(const Conf::IPresetPtr& preset)
{
    if (!preset || !preset->IsUserPreset()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        auto& user = m_impl->current.user;
        // Matched by identifier and not by pointer, so an object obtained before a reload still
        // finds its preset.
        const auto found = std::find_if(user.begin(), user.end(),
            [&preset](const Conf::IPresetPtr& candidate) { return candidate->GetId() == preset->GetId(); });
        if (found == user.end()) {
            return false;
        }
        user.erase(found);
        m_impl->Rebuild();
    }
    // Observers get the caller's object, which stays alive although the storage has let go of its
    // own.
    m_impl->observers.Notify(&IPresetStorageEvent::OnPresetDeleted, preset);
    return true;
}

} // namespace ClientAPI
} // namespace Zelmar
