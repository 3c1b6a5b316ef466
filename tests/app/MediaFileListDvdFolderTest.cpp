/*
 * Writes a small DVD folder to a temporary directory and passes it to the list model, then pumps
 * events until the outcome arrives. A whole disc must give one analysed item and one row per
 * title, while a disc with a VOB file taken out must give a single error and no rows. The core,
 * with its extraction queue, does the opening and probing, and the model is watched through its
 * rows and its Error signal.
 */
#include "FileList/MediaFileListModel.h"

#include "FileListTestSupport.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/DvdFolderWriter.h"
#include "support/MediaFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using namespace FileListTest;
using Test::DvdFolderWriter;
using Test::DvdSpec;

struct DiscCase {
    const char* name;
    bool vobMissing;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const DiscCase& c, std::ostream* out)
{
    *out << c.name;
}

class MediaFileListDvdFolderTest : public ::testing::TestWithParam<DiscCase> { };

// The disc's folder, as the main window hands it over, becomes one row per title; a disc whose
// video files are missing is reported once and adds no row.
TEST_P(MediaFileListDvdFolderTest, DiscFolderAddsItsTitles)
{
    // The disc is encoded on the spot, so a libavcodec built without these encoders skips the test
    // rather than failing it.
    for (const char* encoder : { "mpeg2video", "ac3" }) {
        if (!Zelmar::Test::MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    QTemporaryDir temp;
    const QString disc = temp.filePath("Holiday");
    DvdSpec spec;
    spec.titles = { { 1, 1 }, { 2, 2 } };
    DvdFolderWriter::Write(spec, disc.toStdString());
    if (GetParam().vobMissing) {
        // One missing VOB is enough for the whole disc to be refused, although the rest of the
        // folder is intact.
        ASSERT_TRUE(QFile::remove(disc + "/VIDEO_TS/VTS_01_1.VOB"));
    }

    TranscoderModel core;
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    MediaFileListModel model { core, nullptr };
    // Connected before AddDVD, so that no error can be missed.
    QSignalSpy errors(&model, &MediaFileListModel::Error);
    model.AddDVD(ioPath(disc.toStdString()), nullptr);

    if (GetParam().vobMissing) {
        ASSERT_TRUE(PumpUntil([&] { return errors.count() == 1; }));
        EXPECT_TRUE(errors.at(0).at(1).toString().startsWith("Sorry, failed to open DVD in the folder"));
        EXPECT_TRUE(errors.at(0).at(1).toString().contains(disc + "/VIDEO_TS"));
        // Gives rows that might still be on their way a chance to arrive before the list is
        // declared empty.
        Pump();
        EXPECT_EQ(model.rowCount(), 0);
        return;
    }
    // Rows follow the core through events, so both sides are awaited, along with the end of the
    // core's work; only then are status and duration final.
    ASSERT_TRUE(PumpUntil([&] {
        return core.GetItemCount() == 2 && !(core.GetStatus() & TranscoderModel::STATUS_BUSY) && model.rowCount() == 2;
    }));
    EXPECT_EQ(errors.count(), 0);
    for (size_t i = 0; i < 2; ++i) {
        const DataItemPtr item = core.GetItemByIndex(i);
        EXPECT_EQ(item->GetTitle(), "Holiday Title " + std::to_string(i + 1));
        EXPECT_EQ(item->GetStatus(), DataItemStatusReady);
        // The two titles differ in length, 1 s and 2 s, so titles listed in the wrong order would
        // fail here.
        EXPECT_EQ(item->GetSourceMetadata().duration, avTime(i + 1) * AV_TIME_SECOND);
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, MediaFileListDvdFolderTest,
    ::testing::Values(DiscCase { "Whole", false }, DiscCase { "VobMissing", true }),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zelmar
