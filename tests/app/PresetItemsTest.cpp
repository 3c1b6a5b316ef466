// The items of the preset lists: the texts a preset's streams give its roles, the icon search
// with its fallbacks, the errors, and the pop-up row widget that reads the roles.

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/InGroupItem.h"
#include "Presets/InGroupItemDelegate.h"
#include "Presets/PresetItemCreator.h"
#include "Presets/PresetsWidget.h"
#include "media/MediaClient/PresetStorage.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using Zelmar::AccelerationCapabilitiesHandler;
using Zelmar::InGroupItem;
using Zelmar::ioPath;
using Zelmar::PresetItemCreator;
using Zelmar::PresetsWidget;
using Zelmar::ClientAPI::PresetStorage;

namespace {

// The resize object sits two keys deep in the stream, so callers pass just the inner part, such as
// the one Custom builds.
QJsonObject VideoStream(const QJsonObject& resize)
{
    return QJsonObject { { "$$TYPE_ID$$", "video" },
        { "$$VIDEO_CODEC$$", QJsonObject { { "codecId", "h264" }, { "encoder", "libx264" } } },
        { "$$VIDEO_RESIZE$$", QJsonObject { { "$$RESIZE$$", resize } } } };
}

QJsonObject AudioStream()
{
    return QJsonObject { { "$$TYPE_ID$$", "audio" },
        { "$$AUDIO_CODEC$$",
            QJsonObject { { "codecId", "aac" }, { "encoder", "aac" }, { "bitrate", 128000 }, { "sampleRate", 44100 },
                { "channelLayout", "stereo" }, { "sampleFormat", "fltp" } } } };
}

QJsonObject Custom(int width, int height, const char* mode)
{
    return QJsonObject { { "frameSize", "custom" }, { "width", width }, { "height", height }, { "mode", mode } };
}

// The id doubles as the catalogue name, which keeps it distinct from the "Shown name" that the
// tests hand to the item creator.
QJsonObject Record(const char* id, const QJsonArray& streams, const QJsonArray& tags, const char* container = "mp4")
{
    return QJsonObject { { "$$ID$$", id }, { "$$NAME$$", id }, { "$$TAGS$$", tags },
        { "$$CONTAINER$$", QJsonObject { { "$$CONTAINER$$", container }, { "$$STREAMS$$", streams } } } };
}

// One row of the table: a preset id from the fixture's catalogue and the texts its item must
// carry. An empty expected text also matches a role that was not set, since both convert to an
// empty string.
struct StreamsCase {
    const char* name;
    const char* presetId;
    std::string resolution;
    std::string videoCodec;
    std::string audioCodec;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of a dump of the struct.
void PrintTo(const StreamsCase& c, std::ostream* out)
{
    *out << c.name;
}

// Loads a small catalogue from a temporary folder into a real PresetStorage, so the items are made
// from presets that the storage itself has read. The five presets differ in their streams and in
// how they resize.
class PresetItemsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QJsonObject groups { { "devices",
                                       QJsonArray { QJsonObject { { "tag", "device_phone" }, { "name", "Phones" } } } },
            { "formats", QJsonArray { QJsonObject { { "tag", "format_mp4" }, { "name", "MP4" } } } } };
        const QJsonArray presets {
            Record("audio_only", { AudioStream() }, { "format_mp4" }, "ipod"),
            Record("video_only", { VideoStream(QJsonObject { { "frameSize", "original" } }) }, { "format_mp4" }),
            Record("fit", { VideoStream(Custom(1280, 720, "smartFit")), AudioStream() }, { "format_mp4" }),
            Record("up_to", { VideoStream(Custom(1280, 720, "upTo")) }, { "device_phone" }),
            Record("stretch", { VideoStream(Custom(1280, 720, "stretch")) }, { "format_mp4" }),
        };
        QFile file(m_folder.filePath("standard.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject { { "version", 1 }, { "groups", groups }, { "presets", presets } }).toJson());
        // Closing flushes the buffered text to disk; without it LoadPresets, which is given just
        // the path, could read an incomplete file. The test has not written the user file that is
        // also named in the call.
        file.close();
        m_storage->LoadPresets(ioPath(m_folder.filePath("standard.json").toStdString()),
            ioPath(m_folder.filePath("user.json").toStdString()));
    }

    // The returned item belongs to no list, so a unique_ptr takes ownership. An unknown id records
    // a failure and gives an empty pointer, which a caller must check before using the item.
    std::unique_ptr<QListWidgetItem> Item(const char* id, int listKind = PresetsWidget::NoTab) const
    {
        const auto preset = m_storage->GetPreset(id);
        EXPECT_TRUE(preset) << id << " is not in the catalogue";
        return std::unique_ptr<QListWidgetItem>(
            preset ? m_creator.CreatePresetItem(preset, "Shown name", listKind) : nullptr);
    }

    // Members are destroyed in reverse order, so the folder is removed after the storage that was
    // loaded from it.
    QTemporaryDir m_folder;
    boost::intrusive_ptr<PresetStorage> m_storage = PresetStorage::Create();
    PresetItemCreator m_creator;
};

class PresetStreamTextsTest : public PresetItemsTest, public testing::WithParamInterface<StreamsCase> { };

TEST_P(PresetStreamTextsTest, TheStreamsGiveTheResolutionAndCodecRoles)
{
    const auto item = Item(GetParam().presetId);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->data(PresetsWidget::ResolutionRole).toString().toStdString(), GetParam().resolution);
    EXPECT_EQ(item->data(PresetsWidget::VideoCodecRole).toString().toStdString(), GetParam().videoCodec);
    EXPECT_EQ(item->data(PresetsWidget::AudioCodecRole).toString().toStdString(), GetParam().audioCodec);
}

// The mode picks the wording: at 1280 by 720, "smartFit" gives "fit to 1280x720", "upTo" gives "up
// to 1280x720" and "stretch" gives the bare size. The codecs are not treated alike: without a
// video stream the role reads "No video", without an audio stream it has no text.
INSTANTIATE_TEST_SUITE_P(Presets, PresetStreamTextsTest,
    testing::Values(StreamsCase { "AudioOnly", "audio_only", "", "No video", "aac" },
        StreamsCase { "VideoOnly", "video_only", "original", "h264", "" },
        StreamsCase { "SmartFit", "fit", "fit to 1280x720", "h264", "aac" },
        StreamsCase { "UpTo", "up_to", "up to 1280x720", "h264", "" },
        StreamsCase { "OtherFitMode", "stretch", "1280x720", "h264", "" }),
    [](const testing::TestParamInfo<StreamsCase>& info) { return std::string(info.param.name); });

TEST_F(PresetItemsTest, APresetItemCarriesItsRolesAndWhatAScreenReaderSays)
{
    const auto item = Item("fit", PresetsWidget::VideoTab);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Shown name");
    EXPECT_EQ(item->data(PresetsWidget::PresetIdRole).toString(), "fit");
    EXPECT_EQ(item->data(PresetsWidget::PresetNameRole).toString(), "Shown name");
    EXPECT_EQ(item->data(PresetsWidget::ListKindRole).toInt(), PresetsWidget::VideoTab);
    // Comparing the text with its own upper case checks the casing without fixing the wording.
    EXPECT_EQ(item->data(PresetsWidget::FormatNameRole).toString(),
        item->data(PresetsWidget::FormatNameRole).toString().toUpper());
    // The cast gives the list a single element type, which the deduction of a braced list in a
    // range-based for needs.
    for (int role : { int(Qt::DecorationRole), PresetsWidget::PresetIconRole, PresetsWidget::PressedIconRole,
             PresetsWidget::DisabledIconRole }) {
        EXPECT_EQ(item->data(role).userType(), qMetaTypeId<QIcon>()) << "role " << role;
    }
    // A new item starts with an explicit KindNone, not with an unset role.
    EXPECT_EQ(item->data(AccelerationCapabilitiesHandler::AccelerationRole).toInt(),
        AccelerationCapabilitiesHandler::KindNone);
    EXPECT_EQ(item->data(Qt::AccessibleTextRole).toString(), "Shown name");
    EXPECT_TRUE(item->data(Qt::AccessibleDescriptionRole).toString().contains("fit to 1280x720"));

    std::unique_ptr<QListWidgetItem> group(m_creator.CreateGroupItem("device_phone", "Phones"));
    EXPECT_EQ(group->text(), "Phones");
    EXPECT_EQ(group->data(PresetsWidget::GroupTagRole).toString(), "device_phone");
    EXPECT_FALSE(group->data(PresetsWidget::GroupMarkRole).toBool());
    // A group item has a tag and no preset id, while a preset item has an id, so the valid role
    // tells the two apart.
    EXPECT_FALSE(group->data(PresetsWidget::PresetIdRole).isValid());
    for (int role : { int(Qt::DecorationRole), PresetsWidget::PressedIconRole, PresetsWidget::DisabledIconRole }) {
        EXPECT_EQ(group->data(role).userType(), qMetaTypeId<QIcon>()) << "role " << role;
    }
}

TEST_F(PresetItemsTest, NullPresetsAndEmptyGroupTagsAreRefused)
{
    // A try block is used because the message is checked as well as the type. FAIL ends the test
    // if nothing is thrown.
    try {
        m_creator.CreatePresetItem(nullptr, "x", 0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Preset can't be NULL");
    }
    EXPECT_THROW(PresetItemCreator::PresetIcon(nullptr), std::invalid_argument);
    try {
        PresetItemCreator::PresetGroupIcon(std::string());
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Preset group name can't be empty");
    }
}

TEST(PresetIconSearch, TriesEverShorterPartsOfTheNameWithTheSuffix)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An ASSERT inside a lambda returns from the lambda alone, so a failed save is reported but
    // the test carries on.
    const auto picture = [&](const char* name, Qt::GlobalColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(folder.filePath(QString::fromLatin1(name))));
    };
    picture("mp4_hd_disabled.png", Qt::red);
    picture("mp4.png", Qt::blue);
    picture("a.png", Qt::green);
    const QString pattern = folder.path() + QStringLiteral("/%1%2.png");
    // The test pictures are filled with one colour, so the first pixel tells which file was found.
    // A null pixmap becomes an invalid QColor.
    const auto colour = [&](const char* name, const char* suffix) {
        const QPixmap found
            = PresetItemCreator::FindIconPixmap(pattern, QString::fromLatin1(name), QString::fromLatin1(suffix));
        return found.isNull() ? QColor() : QColor(found.toImage().pixel(0, 0));
    };
    EXPECT_EQ(colour("mp4_hd_1080", "_disabled"), QColor(Qt::red)) << "mp4_hd_1080_disabled, then mp4_hd_disabled";
    EXPECT_EQ(colour("mp4_hd_1080", ""), QColor(Qt::blue)) << "mp4_hd_1080, mp4_hd, then mp4";
    // The suffix stays on while the name gets shorter, so the plain mp4.png does not stand in for
    // a pressed picture.
    EXPECT_FALSE(colour("mp4_hd_1080", "_pressed").isValid()) << "no picture has the suffix _pressed";
    EXPECT_EQ(colour("a__b", ""), QColor(Qt::green)) << "a run of underscores is cut whole";
    EXPECT_FALSE(colour("_a", "").isValid()) << "nothing is left before a leading underscore";
}

// The preset has no tags and the catalogue has no groups, so there is no group to take an icon
// from. The creator must still return an item with an icon value instead of throwing.
TEST_F(PresetItemsTest, APresetWithoutAGroupStillGetsAnItem)
{
    QTemporaryDir folder;
    const QJsonArray presets { Record("lonely", { VideoStream(QJsonObject { { "frameSize", "original" } }) }, {}) };
    QFile file(folder.filePath("standard.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QJsonDocument(QJsonObject { { "version", 1 }, { "groups", QJsonObject() }, { "presets", presets } }).toJson());
    file.close();
    boost::intrusive_ptr<PresetStorage> storage = PresetStorage::Create();
    storage->LoadPresets(
        ioPath(folder.filePath("standard.json").toStdString()), ioPath(folder.filePath("user.json").toStdString()));
    const auto preset = storage->GetPreset("lonely");
    ASSERT_TRUE(preset);
    std::unique_ptr<QListWidgetItem> item;
    // The pointer is stored inside the checked statement, so the item is owned as soon as it
    // exists.
    EXPECT_NO_THROW(item.reset(m_creator.CreatePresetItem(preset, "Lonely", 0)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->data(Qt::DecorationRole).userType(), qMetaTypeId<QIcon>());
}

// The row of a pop-up, and the one row the watch-folder settings give one preset after another.
TEST_F(PresetItemsTest, ARowShowsWhatEachPresetGivenToItHas)
{
    InGroupItem row;
    auto* audio = row.findChild<QLabel*>("audioCodec");
    auto* help = row.findChild<QPushButton*>("tooltipButton");
    ASSERT_TRUE(audio && help);
    EXPECT_EQ(row.size(), QSize(408, 59));
    // isVisible is false for a child of a hidden window, so without this call the checks for
    // visible labels and buttons below would fail whatever the row decided.
    row.show();

    const auto withAudio = Item("fit");
    // The role is set by hand because no capabilities report reaches this item, and the help
    // button depends on it.
    withAudio->setData(
        AccelerationCapabilitiesHandler::AccelerationRole, int(AccelerationCapabilitiesHandler::KindNvidia));
    row.SetPresetItem(withAudio.get());
    EXPECT_EQ(row.findChild<QLabel*>("presetName")->text(), "Shown name");
    EXPECT_EQ(row.findChild<QLabel*>("resolution")->text(), "fit to 1280x720");
    EXPECT_EQ(audio->text(), "aac");
    EXPECT_TRUE(audio->isVisible());
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->accessibleName().isEmpty());
    EXPECT_FALSE(help->accessibleDescription().isEmpty());

    // "up_to" has just a video stream and keeps the KindNone it was created with, so both optional
    // widgets must disappear.
    const auto silent = Item("up_to");
    row.SetPresetItem(silent.get());
    EXPECT_FALSE(audio->isVisible()) << "a preset without audio hides the audio codec";
    EXPECT_FALSE(help->isVisible()) << "a preset without acceleration hides the help button";

    row.SetPresetItem(withAudio.get());
    EXPECT_TRUE(audio->isVisible()) << "the next preset with audio shows its codec again";
    EXPECT_TRUE(help->isVisible()) << "the next accelerated preset shows the help button again";
    row.SetTooltipButtonVisible(false);
    EXPECT_FALSE(help->isVisible());

    // This item has a group tag but no preset id. The row keeps the texts of the last preset it
    // was given.
    QListWidgetItem group(nullptr);
    group.setData(PresetsWidget::GroupTagRole, "format_mp4");
    row.SetPresetItem(&group);
    EXPECT_EQ(row.findChild<QLabel*>("presetName")->text(), "Shown name") << "a group item changes nothing";
}

TEST(InGroupItemTexts, EveryAccelerationKindHasItsHelpAndItsMark)
{
    // The accepted kinds are consecutive, and the second loop tries 268 and 273 right outside
    // them, so shifting or widening the range fails in one of the loops.
    for (int kind : { 269, 270, 271, 272 }) {
        EXPECT_FALSE(InGroupItem::TooltipText(kind).isEmpty()) << kind;
        EXPECT_TRUE(Zelmar::InGroupItemDelegate::AccelerationPicture(kind, true).endsWith("_hovered_pressed.png"));
        EXPECT_TRUE(Zelmar::InGroupItemDelegate::AccelerationPicture(kind, false).endsWith("_normal.png"));
    }
    for (int kind : { -1, 0, 268, 273 }) {
        EXPECT_TRUE(InGroupItem::TooltipText(kind).isEmpty()) << kind;
        EXPECT_TRUE(Zelmar::InGroupItemDelegate::AccelerationPicture(kind, false).isEmpty()) << kind;
    }
    // The flag changes the width alone. The height of 80 is also what the pop-up height in
    // PresetsBrowserTest.cpp is computed from, so the two must change together.
    EXPECT_EQ(Zelmar::InGroupItemDelegate(true).sizeHint({}, {}), QSize(608, 80));
    EXPECT_EQ(Zelmar::InGroupItemDelegate(false).sizeHint({}, {}), QSize(592, 80));
}

} // namespace
