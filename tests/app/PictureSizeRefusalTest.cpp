/*
 * Checks that a picture with too many pixels is refused during analysis with a message that names
 * its size, while a small one becomes ready. Each case builds a file in memory, writes it to a
 * temporary folder, probes it and hands the result straight to a DataItem, without the list's own
 * analysis queue. Status, stream size, message and error code are then read from that item.
 */
#include "FileList/ItemErrorMessage.h"

#include "FileListTestSupport.h"
#include "media/Engine/PictureBound.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaProber.h"
#include "media/ProcessingApi/TranscodingErrors.h"
#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace Zelmar {
namespace {

using namespace Zelmar::Test::PictureFiles;

// Inputs whose pictures have more pixels than any decoder may make, whatever their files state:
// the row says why in the program's words and shows the picture's true size; nothing is decoded.
// A picture within the bound is added as usual.
struct InputCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> bytes;
    DataItemStatus status;
    QSize kept; // the size the row shows
    const char* message; // empty: none
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.name;
}

class PictureSizeRefusalTest : public ::testing::TestWithParam<InputCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(PictureSizeRefusalTest, TheRowSaysWhyAndShowsTheTrueSize)
{
    const InputCase& c = GetParam();
    const QString path = folder.filePath(QString::fromLatin1(c.fileName));
    ASSERT_TRUE(Write(path, c.bytes()));
    auto item = std::make_shared<DataItem>(ioPath::FromUtf8(path.toStdString()), FileListTest::Mp4Preset());
    item->SetAnalysisResult(MediaProber::ProbeFile(item->GetSourcePath(), {}));
    EXPECT_EQ(item->GetStatus(), c.status) << item->GetProcessingError().GetErrorDescription();
    const std::vector<ModelStreamInfo> video = item->GetVideoStreamsInfo();
    // A refused item still has its one video stream, from which the row takes the size. The check
    // must be fatal because front() needs an element.
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(QSize(video.front().width, video.front().height), c.kept);
    EXPECT_EQ(GetItemErrorMessage(item).toStdString(), c.message);
    if (*c.message) {
        EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::PICTURE_TOO_LARGE);
    }
}

// 15000 * 15000 is 225 million pixels, over the bound of 200 million.
const char* const TooLarge
    = "The picture is 15000 by 15000 pixels: pictures of at most 200 million pixels can be converted.";

// The icon cases state 1 by 1 in the icon's directory while the PNG inside is 15000 by 15000: the
// inner size has to win. The same bytes named .png must give the same result, so the file's
// extension cannot decide it.
INSTANTIATE_TEST_SUITE_P(Inputs, PictureSizeRefusalTest,
    ::testing::Values(InputCase { "PngOverTheBound", "large.png", [] { return Png(15000, 15000, false); },
                          DataItemStatusCannotOpen, QSize(15000, 15000), TooLarge },
        InputCase { "IconThatSaysOnePixel", "lie.ico",
            [] {
                return Ico({ IconEntry { 1, 1, Png(15000, 15000, false) } });
            },
            DataItemStatusCannotOpen, QSize(15000, 15000), TooLarge },
        InputCase { "IconNamedPng", "lie.png",
            [] {
                return Ico({ IconEntry { 1, 1, Png(15000, 15000, false) } });
            },
            DataItemStatusCannotOpen, QSize(15000, 15000), TooLarge },
        InputCase { "TiffOverTheBound", "large.tif", [] { return TiffHeader(15000, 15000); }, DataItemStatusCannotOpen,
            QSize(15000, 15000), TooLarge },
        InputCase {
            "PictureWithinTheBound", "small.png", [] { return Png(64, 48); }, DataItemStatusReady, QSize(64, 48), "" }),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// The message spells the bound out in words, so a changed bound stops the build here until the
// expected text is changed too.
static_assert(Proc::PictureBound::MaxPixels == 200 * 1000 * 1000, "the message above names the bound");

} // namespace
} // namespace Zelmar
