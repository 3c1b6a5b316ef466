/*
 * Exercises PresetStorage against real files in a temporary folder. The fixture writes a standard
 * preset file before each test; Load() then reads it together with a user file that may be
 * missing, and calling it again on the same storage acts as a reload. Tests that need to see what
 * reached the disk save the user presets and read them into a second storage, or parse the JSON
 * themselves. The parameterised fixtures extend the same one to vary the standard file, what
 * stands in the user file's place, and the order file.
 */
#include "media/MediaClient/PresetStorage.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/PresetException.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTranslator>

#include <gmock/gmock.h>

#include <functional>

#include <sys/stat.h>

using namespace Zelmar;
using ClientAPI::PresetStorage;
using Conf::IPreset;
using Conf::IPresetPtr;
using testing::ElementsAre;

namespace {

// Makes one preset record as it stands in the JSON files, with a single h264 video stream. The
// encoder is a parameter so that a test can name one that does not exist or does not fit the
// codec. A user record also gets the user flag and "a" as its parent.
QJsonObject Record(
    const std::string& id, const QJsonArray& tags, const std::string& encoder = "libx264", bool user = false)
{
    const QJsonObject stream { { "$$TYPE_ID$$", "video" },
        { "$$VIDEO_CODEC$$", QJsonObject { { "codecId", "h264" }, { "encoder", QString::fromStdString(encoder) } } } };
    QJsonObject record { { "$$ID$$", QString::fromStdString(id) }, { "$$NAME$$", QString::fromStdString(id + " name") },
        { "$$TAGS$$", tags },
        { "$$CONTAINER$$", QJsonObject { { "$$CONTAINER$$", "mp4" }, { "$$STREAMS$$", QJsonArray { stream } } } } };
    if (user) {
        record.insert("$$USER_PRESET$$", true);
        record.insert("$$PARENT_ID$$", "a");
    }
    return record;
}

// Reduces presets to their identifiers, in the same order, so that one comparison checks both
// content and order.
std::vector<std::string> Ids(const std::vector<IPresetPtr>& presets)
{
    std::vector<std::string> ids;
    for (const auto& preset : presets) {
        ids.push_back(preset->GetId());
    }
    return ids;
}

class ObserverMock : public ClientAPI::IPresetStorageEvent {
public:
    MOCK_METHOD(void, OnPresetAdded, (const IPresetPtr&), (override));
    MOCK_METHOD(void, OnPresetDeleted, (const IPresetPtr&), (override));
};

class PresetStorageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without its folder.
        ASSERT_TRUE(m_folder.isValid());
        WriteStandard(QJsonArray { Record("a", { "format_mp4", IPreset::KEY_DEFAULT_PRESET.c_str() }),
            Record("b", { "format_mp4", "device_phone" }), Record("c", { "device_phone" }) });
    }

    std::string Path(const char* name) const { return m_folder.filePath(name).toStdString(); }

    void Write(const char* name, const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(name));
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void WriteStandard(const QJsonArray& presets)
    {
        // device_empty is listed ahead of device_phone but no preset carries its tag, so the tests
        // can see that groups without presets are left out.
        const QJsonObject groups {
            { "formats", QJsonArray { QJsonObject { { "tag", "format_mp4" }, { "name", "MP4 files" } } } },
            { "devices",
                QJsonArray { QJsonObject { { "tag", "device_empty" } },
                    QJsonObject { { "tag", "device_phone" }, { "name", "Phones" } } } }
        };
        Write("standard.json",
            QJsonDocument(QJsonObject { { "version", 1 }, { "groups", groups }, { "presets", presets } }).toJson());
    }

    void WriteUser(const QJsonArray& presets)
    {
        Write("user.json", QJsonDocument(QJsonObject { { "version", 1 }, { "presets", presets } }).toJson());
    }

    void Load() { m_storage->LoadPresets(Path("standard.json"), Path("user.json")); }

    // The identifier must belong to a loaded preset, because the result of the lookup is used
    // without a check. The property returned has the streams as a direct child and is the form
    // AddUserPreset takes.
    Core::Property FormatNodeOf(const std::string& id) { return m_storage->GetPreset(id)->GetProperty(); }

    QTemporaryDir m_folder;
    boost::intrusive_ptr<PresetStorage> m_storage = PresetStorage::Create();
};

TEST_F(PresetStorageTest, LoadsStandardPresetsInFileOrderWithAMissingUserFile)
{
    Load();
    EXPECT_THAT(Ids(m_storage->GetPresets()), ElementsAre("a", "b", "c"));
    EXPECT_FALSE(m_storage->GetPreset("unknown"));
    // Two lookups must give the same object, not two equal ones; other tests compare presets by
    // pointer.
    EXPECT_EQ(m_storage->GetPreset("b"), m_storage->GetPreset("b"));
    EXPECT_EQ(m_storage->GetPreset("b")->GetName(), "b name");
}

TEST_F(PresetStorageTest, GetPresetsByTagReplacesTheContentOfTheVector)
{
    Load();
    // Starts with a and b in the vector: if the next call appended, the result would be a, b, b, c
    // instead of b, c.
    std::vector<IPresetPtr> presets = m_storage->GetPresetsByTag("format_mp4");
    m_storage->GetPresetsByTag("device_phone", presets);
    EXPECT_THAT(Ids(presets), ElementsAre("b", "c"));
    m_storage->GetPresetsByTag("no_such_tag", presets);
    EXPECT_TRUE(presets.empty());
}

TEST_F(PresetStorageTest, GroupTagsComeInDisplayOrderWithoutEmptyGroups)
{
    Load();
    EXPECT_THAT(m_storage->GetGroupTags(PresetStorage::PresetGroupDevice), ElementsAre("device_phone"));
    EXPECT_THAT(m_storage->GetGroupTags(PresetStorage::PresetGroupFormat), ElementsAre("format_mp4"));
    EXPECT_TRUE(m_storage->GetGroupTags(PresetStorage::PresetGroupImages).empty());
    EXPECT_EQ(m_storage->LocalizedName("device_phone"), "Phones");
    // A tag without a name is shown as the tag itself.
    EXPECT_EQ(m_storage->LocalizedName("unknown_tag"), "unknown_tag");
}

// Stands in for a loaded translation file.
class GermanNames : public QTranslator {
public:
    // A QTranslator with no file loaded reports itself as empty. The texts here come from
    // translate(), so it has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string tells Qt that there is no translation here, and the source text is used in
        // the end. That is how "c name" stays as it is.
        if (QByteArray(context) != PresetStorage::MESSAGE_DOMAIN.c_str()) {
            return QString();
        }
        const QByteArray text(source);
        return text == "Phones" ? QStringLiteral("Telefone") : text == "b name" ? QStringLiteral("B-Name") : QString();
    }
};

TEST_F(PresetStorageTest, NamesComeInTheCurrentLanguageExceptTheUsersOwn)
{
    Load();
    // The user preset is given the name of a standard preset that does have a translation. If user
    // names were looked up too, it would come out as "B-Name".
    const IPresetPtr mine = m_storage->AddUserPreset(m_storage->GetPreset("b"), "b name", FormatNodeOf("b"));
    GermanNames german;
    // Installed after Load(), so the names can only come out in German if they are translated when
    // asked for, not when the file is read.
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(m_storage->LocalizedName("device_phone"), "Telefone");
    EXPECT_EQ(m_storage->LocalizedName(m_storage->GetPreset("b")), "B-Name");
    EXPECT_EQ(m_storage->LocalizedName(m_storage->GetPreset("c")), "c name");
    EXPECT_EQ(m_storage->LocalizedName(mine), "b name");
    // The translator is a local object but is registered with the whole application, so it is
    // taken out before the other tests run. The check below shows that the names follow the change
    // back without a reload.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(m_storage->LocalizedName("device_phone"), "Phones");
}

TEST_F(PresetStorageTest, ReloadKeepsTheObjectOfAnUnchangedPresetOnly)
{
    Load();
    const IPresetPtr a = m_storage->GetPreset("a");
    const IPresetPtr b = m_storage->GetPreset("b");
    // a is written as before, b loses its device_phone tag and c is dropped. The same object is
    // then expected for a, a new one for b and none for c.
    WriteStandard(QJsonArray {
        Record("a", { "format_mp4", IPreset::KEY_DEFAULT_PRESET.c_str() }), Record("b", { "format_mp4" }) });
    Load();
    EXPECT_EQ(m_storage->GetPreset("a"), a);
    ASSERT_TRUE(m_storage->GetPreset("b"));
    EXPECT_NE(m_storage->GetPreset("b"), b);
    EXPECT_FALSE(m_storage->GetPreset("c"));
}

TEST_F(PresetStorageTest, LeavesOutPresetsThisFfmpegCannotWriteAndDuplicates)
{
    // "missing" names an encoder that does not exist and "wrong" pairs the h264 codec with an
    // audio encoder. The second a differs from the first in its tag, which shows below that the
    // first record with an identifier wins.
    WriteStandard(QJsonArray { Record("a", { "format_mp4" }), Record("missing", { "format_mp4" }, "no_such_encoder"),
        Record("a", { "device_phone" }), Record("wrong", { "format_mp4" }, "aac") });
    Load();
    EXPECT_THAT(Ids(m_storage->GetPresets()), ElementsAre("a"));
    EXPECT_TRUE(m_storage->GetPreset("a")->HasTag("format_mp4"));
}

struct BrokenStandardFile {
    const char* name;
    // A null array means that the file is removed; an empty one would not be null and would be
    // written.
    QByteArray content;
};

class BrokenStandardFileTest : public PresetStorageTest, public testing::WithParamInterface<BrokenStandardFile> { };

TEST_P(BrokenStandardFileTest, ThrowsIOExceptionAndKeepsTheContent)
{
    // The first load has to succeed, so that there are three presets which the failing reload
    // could lose.
    Load();
    if (GetParam().content.isNull()) {
        QFile::remove(m_folder.filePath("standard.json"));
    } else {
        Write("standard.json", GetParam().content);
    }
    EXPECT_THROW(Load(), Core::IOException);
    EXPECT_EQ(m_storage->GetPresets().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStandardFileTest,
    testing::Values(BrokenStandardFile { "Missing", QByteArray() }, BrokenStandardFile { "NotJson", "{\"presets\": [" },
        BrokenStandardFile { "NoPresetList", "{\"version\": 1}" }, BrokenStandardFile { "Array", "[]" }),
    [](const testing::TestParamInfo<BrokenStandardFile>& info) { return std::string(info.param.name); });

TEST_F(PresetStorageTest, AUserFileThatCannotBeOpenedThrows)
{
    // File permissions do not stop root, so the open would succeed and nothing would be thrown.
    if (Zelmar::Test::RunningAsRoot()) {
        return Zelmar::Test::RunThisTestAsUnprivilegedUser();
    }
    Write("user.json", "{\"presets\": []}");
    // Clears all permission bits. A missing user file is accepted, but one that exists and cannot
    // be opened has to be reported.
    ASSERT_TRUE(QFile::setPermissions(m_folder.filePath("user.json"), QFileDevice::Permissions()));
    EXPECT_THROW(Load(), Core::IOException);
}

// What stands in the user file's place and is no file (a folder, a named pipe, a link to a
// device) is never opened: reading a named pipe would wait for good. It is taken for a damaged
// file, so the standard presets are offered, and it is moved aside as it is before the next save.
struct NotAFileCase {
    const char* name;
    // Puts the object at the path and returns whether that worked.
    std::function<bool(const QString& path)> make;
    // The file type bits expected of the object once it has been moved aside.
    mode_t kept;
};

class PresetStorageNotAFileTest : public PresetStorageTest, public ::testing::WithParamInterface<NotAFileCase> { };

TEST_P(PresetStorageNotAFileTest, IsTakenForADamagedFileAndMovedAsideAtTheNextSave)
{
    const QString path = m_folder.filePath("user.json");
    ASSERT_TRUE(GetParam().make(path));
    Load();
    EXPECT_EQ(m_storage->GetPresets().size(), 3u);
    EXPECT_EQ(m_storage->GetDamagedUserFile(), Path("user.json"));

    m_storage->AddUserPreset(m_storage->GetPreset("a"), "Mine", FormatNodeOf("a"));
    m_storage->SavePresets(ioPath(), Path("user.json"));
    struct stat info { };
    // lstat looks at the link itself. With stat, the link to /dev/zero would show up as a
    // character device and not as a link.
    ASSERT_EQ(::lstat(QFile::encodeName(path + ".corrupt").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, GetParam().kept) << "kept as it is";
    // A second storage has only the files to go by, so four presets mean that the three standard
    // ones and the saved one were read from disk.
    auto reloaded = PresetStorage::Create();
    reloaded->LoadPresets(Path("standard.json"), Path("user.json"));
    EXPECT_EQ(reloaded->GetPresets().size(), 4u);
}

// The pipe is given owner read and write permission, so it is its kind that must keep it from
// being read, not a lack of rights. Reading /dev/zero would never come to an end.
INSTANTIATE_TEST_SUITE_P(Kinds, PresetStorageNotAFileTest,
    ::testing::Values(NotAFileCase { "Folder", [](const QString& path) { return QDir().mkpath(path); }, S_IFDIR },
        NotAFileCase {
            "NamedPipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; }, S_IFIFO },
        NotAFileCase { "LinkToDevZero", [](const QString& path) { return QFile::link("/dev/zero", path); }, S_IFLNK }),
    [](const ::testing::TestParamInfo<NotAFileCase>& info) { return std::string(info.param.name); });

TEST_F(PresetStorageTest, UserPresetsRoundTripThroughTheUserFile)
{
    Load();
    const IPresetPtr added = m_storage->AddUserPreset(m_storage->GetPreset("b"), "My phone", FormatNodeOf("b"));
    ASSERT_TRUE(added);
    m_storage->SavePresets(ioPath(), Path("user.json"));

    auto reloaded = PresetStorage::Create();
    reloaded->LoadPresets(Path("standard.json"), Path("user.json"));
    const IPresetPtr read = reloaded->GetPreset(added->GetId());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsUserPreset());
    EXPECT_EQ(read->GetParentId(), "b");
    EXPECT_EQ(read->GetName(), "My phone");
    EXPECT_EQ(reloaded->LocalizedName(read), "My phone");
    EXPECT_EQ(read->GetPresetProperty(), added->GetPresetProperty());
    // The tag of the custom group is asked for rather than written out here. The call to front()
    // relies on the group being there, which it is once a user preset has been loaded.
    EXPECT_THAT(Ids(reloaded->GetPresetsByTag(reloaded->GetGroupTags(PresetStorage::PresetGroupCustom).front())),
        ElementsAre(added->GetId()));
    EXPECT_FALSE(QFile::exists(m_folder.filePath("standard.json.corrupt")));
}

TEST_F(PresetStorageTest, AUserPresetMadeFromAUserPresetKeepsTheStandardParent)
{
    Load();
    const IPresetPtr first = m_storage->AddUserPreset(m_storage->GetPreset("a"), "First", FormatNodeOf("a"));
    // The source is itself a user preset with parent a. The new one must point to a and not to
    // first, so parents do not form chains.
    const IPresetPtr second = m_storage->AddUserPreset(first, "Second", first->GetProperty());
    EXPECT_EQ(second->GetParentId(), "a");
    EXPECT_NE(second->GetId(), first->GetId());
}

TEST_F(PresetStorageTest, RefusesUserPresetsItCannotWrite)
{
    Load();
    Core::Property broken = FormatNodeOf("a");
    // Spoils a copy of the format node: the codec of the first stream stays h264 but its encoder
    // becomes one that does not exist.
    broken.Child(IPreset::KEY_STREAMS)
        .Child(size_t(0))
        .Child(IPreset::KEY_FILTER_VIDEO_CODEC)
        .SetChild("encoder", std::string("nope"));
    EXPECT_THROW(m_storage->AddUserPreset(m_storage->GetPreset("a"), "Broken", broken), Conf::PresetException);
    EXPECT_THROW(m_storage->AddUserPreset(m_storage->GetPreset("a"), "", FormatNodeOf("a")), std::invalid_argument);
    EXPECT_THROW(m_storage->AddUserPreset(IPresetPtr(), "Name", FormatNodeOf("a")), std::invalid_argument);
    // None of the three refused calls may leave a preset behind.
    EXPECT_EQ(m_storage->GetPresets().size(), 3u);
}

TEST_F(PresetStorageTest, ObserversHearOfChangesAfterTheyAreComplete)
{
    Load();
    ObserverMock observer;
    m_storage->GetEventPublisher().AddObserver(&observer);
    // Filled inside the callback, which runs before AddUserPreset has returned and so before
    // "added" has a value.
    std::string addedId;
    EXPECT_CALL(observer, OnPresetAdded(testing::_)).WillOnce([&](const IPresetPtr& preset) {
        // Observers save and reload from inside the notification, as the preset browser does.
        EXPECT_EQ(m_storage->GetPreset(preset->GetId()), preset);
        m_storage->SavePresets(ioPath(), Path("user.json"));
        // Reloading here replaces the storage's content while AddUserPreset is still running. The
        // saved preset is read back unchanged, so its object is kept and the pointer returned to
        // the caller stays the one in the storage.
        Load();
        addedId = preset->GetId();
    });
    const IPresetPtr added = m_storage->AddUserPreset(m_storage->GetPreset("a"), "Mine", FormatNodeOf("a"));
    // Checks and clears the expectation at this point, so that a notification that did not come is
    // reported here and not when the mock is destroyed.
    testing::Mock::VerifyAndClearExpectations(&observer);
    ASSERT_EQ(addedId, added->GetId());
    EXPECT_EQ(m_storage->GetPreset(addedId), added) << "the reload keeps the object";

    EXPECT_CALL(observer, OnPresetDeleted(testing::_)).WillOnce([&](const IPresetPtr& preset) {
        // By the time observers are told, the preset can no longer be found; they get it through
        // the argument instead.
        EXPECT_FALSE(m_storage->GetPreset(preset->GetId()));
    });
    EXPECT_TRUE(m_storage->DeletePreset(added));
    testing::Mock::VerifyAndClearExpectations(&observer);

    // A refused deletion must not notify. The first call tries a standard preset, the second a
    // preset that is already gone.
    EXPECT_CALL(observer, OnPresetDeleted(testing::_)).Times(0);
    EXPECT_FALSE(m_storage->DeletePreset(m_storage->GetPreset("a")));
    EXPECT_FALSE(m_storage->DeletePreset(added));
    // The storage belongs to the fixture and outlives this local mock, so the observer has to be
    // taken out first.
    m_storage->GetEventPublisher().RemoveObserver(&observer);
}

TEST_F(PresetStorageTest, ACorruptUserFileIsKeptAsideBeforeTheNextSave)
{
    // JSON that breaks off in the middle, as after an interrupted write.
    const QByteArray corrupt = "{\"presets\": [ {\"$$ID$$\": ";
    Write("user.json", corrupt);
    Load();
    EXPECT_EQ(m_storage->GetPresets().size(), 3u);
    QFile original(m_folder.filePath("user.json"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), corrupt) << "loading leaves the file as it was";
    original.close();

    m_storage->AddUserPreset(m_storage->GetPreset("a"), "Mine", FormatNodeOf("a"));
    // Only the save moves the damaged file aside, and it does so before writing the new one, so
    // the user's old data is not overwritten.
    m_storage->SavePresets(ioPath(), Path("user.json"));
    QFile kept(m_folder.filePath("user.json.corrupt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), corrupt);
    auto reloaded = PresetStorage::Create();
    reloaded->LoadPresets(Path("standard.json"), Path("user.json"));
    EXPECT_EQ(reloaded->GetPresets().size(), 4u);
}

TEST_F(PresetStorageTest, UserPresetsLeftOutAtLoadSurviveTheNextSave)
{
    // The first record loads. The second needs an encoder that does not exist, and the third uses
    // the identifier of a standard preset, so both are left out but must still be in the file
    // after a save.
    WriteUser(QJsonArray { Record("mine", { "format_custom" }, "libx264", true),
        Record("later", { "format_custom" }, "no_such_encoder", true),
        Record("a", { "format_custom" }, "libx264", true) });
    Load();
    EXPECT_TRUE(m_storage->GetPreset("mine"));
    EXPECT_FALSE(m_storage->GetPreset("later"));
    EXPECT_FALSE(m_storage->GetPreset("a")->IsUserPreset()) << "a standard identifier is not taken over";
    m_storage->SavePresets(ioPath(), Path("user.json"));

    QFile file(m_folder.filePath("user.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is parsed directly, because loading it into a storage would leave the same records
    // out again and hide whether they were saved.
    const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).object().value("presets").toArray();
    std::vector<std::string> ids;
    for (const QJsonValue& record : saved) {
        ids.push_back(record.toObject().value("$$ID$$").toString().toStdString());
    }
    EXPECT_THAT(ids, testing::UnorderedElementsAre("mine", "later", "a"));
}

TEST_F(PresetStorageTest, SaveFailsLoudlyWhenTheFileCannotBeWritten)
{
    Load();
    // A folder stands where the file should go. Unlike a folder found in the user file's place at
    // load, this one is not moved aside, and the save has to throw.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("taken"));
    EXPECT_THROW(m_storage->SavePresets(ioPath(), Path("taken")), Core::IOException);
}

struct OrderCase {
    const char* name;
    // Null means that no order file is written.
    QByteArray orderFile;
    std::vector<std::string> presets;
    // Compared with the tags of the device groups.
    std::vector<std::string> formatGroups;
};

class PresetOrderTest : public PresetStorageTest, public testing::WithParamInterface<OrderCase> { };

TEST_P(PresetOrderTest, OrdersPresetsAndGroupTags)
{
    WriteStandard(QJsonArray { Record("a", { "format_mp4" }), Record("b", { "format_mp4" }),
        Record("c", { "format_mp4" }), Record("d", { "device_phone" }) });
    if (!GetParam().orderFile.isNull()) {
        Write("order.json", GetParam().orderFile);
    }
    m_storage->SetPresetOrderer(ClientAPI::PresetOrderer::Create(Path("order.json")));
    Load();
    EXPECT_EQ(Ids(m_storage->GetPresets()), GetParam().presets);
    EXPECT_EQ(Ids(m_storage->GetPresetsByTag("format_mp4")),
        std::vector<std::string>(GetParam().presets.begin(), GetParam().presets.begin() + 3));
    const auto groups = m_storage->GetGroupTags(PresetStorage::PresetGroupDevice);
    EXPECT_EQ(std::vector<std::string>(groups.begin(), groups.end()), GetParam().formatGroups);
}

// A missing or malformed order file must not stop the load; the order of the standard file then
// holds. With c, unknown, a, c as the order, c comes first, the unknown identifier is skipped, a
// follows, the second c has no effect, and b and d come after in file order. Naming device_empty
// in the order does not make the empty group appear.
INSTANTIATE_TEST_SUITE_P(Cases, PresetOrderTest,
    testing::Values(OrderCase { "Missing", QByteArray(), { "a", "b", "c", "d" }, { "device_phone" } },
        OrderCase { "Malformed", "{\"presets\": [\"c\"", { "a", "b", "c", "d" }, { "device_phone" } },
        OrderCase { "NamedFirstOthersKeepTheirOrder", "{\"presets\": [\"c\", \"unknown\", \"a\", \"c\"]}",
            { "c", "a", "b", "d" }, { "device_phone" } },
        OrderCase { "Groups", "{\"groups\": {\"devices\": [\"device_phone\", \"device_empty\"]}}",
            { "a", "b", "c", "d" }, { "device_phone" } }),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

} // namespace
