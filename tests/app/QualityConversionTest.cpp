#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/TranscoderMediator.h"
#include "QualityEditor/Video/VideoQualityController.h"

#include "FileListTestSupport.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace Zelmar {
namespace {

using namespace FileListTest;
using Ostrel::VideoQualityController;

class StandInWindow : public IMainWindowSignals {
public:
    explicit StandInWindow(TranscoderModel& core)
        : core(core)
    {
    }
    void OnDestinationDirectoryChanged(QString path, bool sameAsInput) override
    {
        core.SetDestinationTheSameAsSource(sameAsInput);
        core.SetDestinationDirectoryPath(ioPath(path.toStdString()), false);
    }
    void ShowErrorMessage(const QString&, const QString&) override { }
    QAbstractItemView* GetFileListView() override { return nullptr; }

    TranscoderModel& core;
};

class QuietMediator : public TranscoderMediator {
public:
    using TranscoderMediator::TranscoderMediator;

protected:
    void PlaySound(const QString&) override { }
    void ExploreFolder(const ioPath&, const std::vector<ioPath>&) override { }
    void TurnOffSystem() override { }
    void HibernateSystem() override { }
};

class NoTracker : public Tracking::IApplicationTracker {
public:
    bool Initialize(const Tracking::Initializer&) override { return true; }
    bool Deinitialize() override { return true; }
    bool IsInitialized() const override { return true; }
    bool TrackEvent(const std::string&, const std::map<std::string, std::string>&) override { return true; }
    bool TrackException(const std::string&, const std::string&, const std::string&) override { return true; }
};

Zelmar::Test::MediaFixture& Fixture()
{
    static Zelmar::Test::MediaFixture fixture;
    return fixture;
}

// A clip the encoder cannot squeeze to nothing: a textured picture that shakes in every frame.
const std::string& BusyClip()
{
    static const std::string path = [] {
        Zelmar::Test::VideoSpec spec;
        spec.width = 640;
        spec.height = 360;
        spec.seconds = 6.0;
        spec.shakePixels = 12;
        spec.fileName = "busy.mp4";
        return Fixture().Make(spec);
    }();
    return path;
}

// An edit made in the quality editor, and what the converted file must then be.
struct ConversionCase {
    const char* name;
    std::function<void(VideoQualityController&)> edit;
    // The size the editor predicts must hold within this share of the real size; 0 when the rate
    // is variable and the editor names no size.
    double sizeTolerance;
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
};

class QualityConversionTest : public ::testing::TestWithParam<ConversionCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        QObject::connect(&window, &IMainWindowSignals::AllTranscodingCompleted,
            [this](bool success, const PathList&) { completions.push_back(success); });
        mediator = std::make_unique<QuietMediator>(nullptr, window, core, ioPath(), nullptr,
            std::make_shared<Tracking::GeneralZelmarTracker>(std::make_shared<NoTracker>()));
        mediator->GetDestinationDirectoryMediator()->OnActionSelected(QDir::toNativeSeparators(output.path()));
    }

    std::uint32_t Add()
    {
        const std::uint32_t uid = core.AddItem(ioPath(BusyClip()), Mp4Preset());
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        return uid;
    }

    // Converts and returns the output's size, 0 on failure.
    std::uint64_t Convert(std::uint32_t uid)
    {
        completions.clear();
        emit window.ConvertStartClicked();
        EXPECT_TRUE(PumpUntil([&] { return !completions.empty(); }, 180000));
        Pump();
        if (completions != std::vector<bool> { true }) {
            return 0;
        }
        return std::uint64_t(QFileInfo(QString::fromStdString(core.GetItem(uid)->GetDestinationPath().string())).size());
    }

    QTemporaryDir output;
    TranscoderModel core;
    StandInWindow window { core };
    std::unique_ptr<QuietMediator> mediator;
    std::vector<bool> completions;
};

TEST_P(QualityConversionTest, TheOutputHasTheSizeTheEditorPredicts)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no H.264 encoder";
    }
    const ConversionCase& c = GetParam();
    const std::uint32_t uid = Add();
    VideoQualityController controller(&core);
    controller.SetItem(uid);
    ASSERT_TRUE(controller.IsBitrateEditable());
    c.edit(controller);
    const std::uint64_t predicted = controller.GetFileSize();
    controller.Apply();

    const std::uint64_t size = Convert(uid);
    ASSERT_GT(size, 0u);
    const Zelmar::Test::ProbedFile probed = Zelmar::Test::MediaProbe::Probe(core.GetItem(uid)->GetDestinationPath().string());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_NEAR(probed.seconds, 6.0, 0.2);
    if (c.sizeTolerance > 0) {
        EXPECT_NEAR(double(size), double(predicted), double(predicted) * c.sizeTolerance)
            << "predicted " << predicted << " bytes, made " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, QualityConversionTest,
    ::testing::Values(
        // A capped constant rate: x264 keeps to it within a tenth over six seconds.
        ConversionCase { "ConstantRate", [](VideoQualityController& c) { c.SetBitrate(1500000); }, 0.10 },
        ConversionCase { "WishedSize", [](VideoQualityController& c) { c.SetFileSize(1200000); }, 0.10 },
        ConversionCase { "LowConstantRate", [](VideoQualityController& c) { c.SetBitrate(400000); }, 0.10 }),
    [](const auto& info) { return std::string(info.param.name); });

// A variable rate names no size; what must hold is that the quality setting reaches the encoder:
// a lower quality makes a clearly smaller file of the same clip.
TEST_F(QualityConversionTest, ALowerVariableQualityMakesASmallerFile)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no H.264 encoder";
    }
    std::vector<std::uint64_t> sizes;
    for (const int quality : { 20, 90 }) {
        const std::uint32_t uid = Add();
        VideoQualityController controller(&core);
        controller.SetItem(uid);
        ASSERT_TRUE(controller.IsVBRAvailable());
        controller.SetBitrateType(BitrateType::VBR);
        controller.SetVBRQuality(quality);
        controller.Apply();
        sizes.push_back(Convert(uid));
        ASSERT_GT(sizes.back(), 0u);
        core.RemoveItem(uid);
        Pump();
    }
    EXPECT_LT(sizes[0] * 2, sizes[1]) << "quality 20 made " << sizes[0] << " bytes, quality 90 " << sizes[1];
}

} // namespace
} // namespace Zelmar
