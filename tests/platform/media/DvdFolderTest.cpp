#include "media/OstrelCore/DvdReader.h"

#include "support/DvdFolderWriter.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

TEST(DvdReaderTest, ListsTheWrittenTitles)
{
    QTemporaryDir temp;
    DvdSpec spec;
    spec.titles = { { 3, 3 }, { 1, 1 } };
    spec.audioLanguages = { "en", "ru" };
    spec.cellsStoredBackwards = true;
    const std::string disc = temp.filePath("My Disc").toStdString();
    const auto written = DvdFolderWriter::Write(spec, disc);
    DvdReader reader { ioPath(disc) };
    ASSERT_EQ(reader.GetTitles().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const DvdReader::Title& title = reader.GetTitles()[i];
        EXPECT_EQ(title.number, int(i + 1));
        EXPECT_EQ(title.blocks, written[i].cells);
        EXPECT_EQ(title.duration, avTime(written[i].seconds * AV_TIME_SECOND));
    }
    EXPECT_EQ(reader.GetVolumeName(), "My Disc");
    const DataItem::AnalysisResult result = reader.ProbeTitle(1, {});
    EXPECT_EQ(result.status, DataItemStatusReady) << result.error.GetErrorDescription();
    ASSERT_EQ(result.audio.size(), 2u);
    EXPECT_EQ(result.audio[0].language, "en");
    EXPECT_EQ(result.audio[1].language, "ru");
}

} // namespace
