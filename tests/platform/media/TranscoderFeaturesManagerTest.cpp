/*
 * Checks how stream-copy and hardware capabilities are worked out for presets and list items, and
 * how closely output sizes are predicted. The capability tests share a fixture that has one clip
 * analysed, connects a manager to the model and collects its answers in a recording handler. They
 * change a setting, wait for the manager to go idle and only then read the recorder. The size
 * tests need no manager: they set a prediction against a real conversion, or check how a
 * prediction is refused.
 */
#include "TranscoderTestSupport.h"

#include "media/FormatConfig/ImplNames.h"
#include "media/HardwareAccel/HardwareEncoderProbe.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/Transcoder/ItemSizePredictorFactory.h"
#include "media/OstrelCore/Transcoder/StreamSizePredictor.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "support/MediaFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <mutex>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Keeps the newest table and the newest answer per item, while the counters also show a repeated
// report that carries the same values.
class FeaturesRecorder : public ITranscoderFeaturesHandler {
public:
    void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) override
    {
        // The lock only orders the callbacks among themselves. The tests read the fields without
        // it, so they must call Settle() first.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++tables;
        // Each report replaces the whole table, so a preset absent from the newest report does not
        // linger from an earlier one.
        table = std::move(features);
    }
    void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++itemCalls;
        items[uid] = { features, available };
    }

    std::mutex m_mutex;
    int tables = 0;
    int itemCalls = 0;
    std::map<std::string, TranscodingFeatures> table;
    std::map<unsigned int, std::pair<TranscodingFeatures, bool>> items;
};

// True only when all three encoder families list no working codec; one working codec in any of
// them is enough to skip the fixture's tests.
bool NoHardwareHere()
{
    const auto& probe = Proc::HardwareEncoderProbe::Instance();
    return probe.WorkingCodecs("nvenc").empty() && probe.WorkingCodecs("qsv").empty()
        && probe.WorkingCodecs("vaapi").empty();
}

class TranscoderFeaturesManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp() here, so the manager stays null, and TearDown() has to
        // cope with that.
        if (!NoHardwareHere()) {
            GTEST_SKIP() << "a hardware encoder works on this machine; the expectations assume none";
        }
        storage = ClientAPI::PresetStorage::Create();
        storage->LoadPresets(
            ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
        model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
        uid = model.AddItem(ioPath(fixture.Path(Clip::Mp4H264Aac)), storage->GetPreset("mkv_h264_same"));
        // Gives the analysis up to 2000 rounds of 5 ms, about 10 seconds, and stops as soon as the
        // item leaves the analysing state. The manager is created after this, so it starts from an
        // item with known streams.
        for (int i = 0; i < 2000 && model.GetItem(uid)->GetStatus() == DataItemStatusAnalyzing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        manager = TranscoderFeaturesManager::Create(model, storage);
        // This registration is how model changes reach the manager; some tests only touch the
        // model and expect new answers.
        model.RegisterEventHandler(manager.get());
        manager->AddHandler(&handler);
    }
    void TearDown() override
    {
        // Both registrations hold raw pointers. They are undone here because the handler, declared
        // last, is destroyed before the manager and the model.
        if (manager) {
            model.UnregisterEventHandler(manager.get());
            manager->RemoveHandler(&handler);
        }
    }

    void Settle() { ASSERT_TRUE(manager->WaitUntilIdle(10000)); }

    MediaFixture fixture;
    boost::intrusive_ptr<ClientAPI::PresetStorage> storage;
    TranscoderModel model;
    std::uint32_t uid = 0;
    boost::intrusive_ptr<TranscoderFeaturesManager> manager;
    FeaturesRecorder handler;
};

TEST_F(TranscoderFeaturesManagerTest, LosslessItemsAndPresetsAreMarkedForStreamCopy)
{
    model.SetLosslessConversionEnabled(true);
    manager->UpdateCapabilities();
    Settle();
    // Checked before indexing, since operator[] would insert a default entry for an item that was
    // never reported.
    ASSERT_EQ(handler.items.count(uid), 1u);
    EXPECT_EQ(handler.items[uid], std::make_pair(TranscodingFeaturesHyperpass, true));
    // Same codecs and size: copy; a bigger frame or another codec: encoding, and no hardware here.
    EXPECT_EQ(handler.table.at("mkv_h264_same"), TranscodingFeaturesHyperpass);
    // The container alone does not matter: the same item may be copied under both the MKV and the
    // MP4 preset.
    EXPECT_EQ(handler.table.at("mp4_h264_same"), TranscodingFeaturesHyperpass);
    EXPECT_EQ(handler.table.at("mp4_h264_1080p"), TranscodingFeaturesNone);
    EXPECT_EQ(handler.table.at("webm_vp9_same"), TranscodingFeaturesNone);
    // Presets without any feature still get an entry, so the table is as large as the catalogue.
    EXPECT_EQ(handler.table.size(), storage->GetPresets().size());

    // An edit that needs decoding takes the copy away.
    model.GetItem(uid)->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 160, 120), "");
    // The crop was set directly on the stream, so the model is told explicitly that the item
    // changed.
    model.NotifyItemChanged(uid);
    Settle();
    EXPECT_EQ(handler.items[uid], std::make_pair(TranscodingFeaturesNone, false));
}

TEST_F(TranscoderFeaturesManagerTest, SwitchingLosslessOffIsReportedOnceAndOnlyWhenItChanges)
{
    model.SetLosslessConversionEnabled(true);
    manager->UpdateCapabilities();
    Settle();
    // A baseline is taken instead of a fixed number, so the checks below count only what follows.
    const int before = handler.itemCalls;
    manager->RereadSettings();
    Settle();
    EXPECT_EQ(handler.itemCalls, before) << "an unchanged answer is not repeated";

    // Two triggers arrive before one wait. Whichever setting the reread sees, only the real change
    // may be reported: with a baseline of 1 the count ends at 2, not 3.
    manager->RereadSettings();
    model.SetLosslessConversionEnabled(false);
    Settle();
    EXPECT_EQ(handler.itemCalls, before + 1);
    EXPECT_EQ(handler.items[uid], std::make_pair(TranscodingFeaturesNone, false));
    EXPECT_EQ(handler.table.at("mkv_h264_same"), TranscodingFeaturesNone);
}

TEST_F(TranscoderFeaturesManagerTest, HardwareIsReportedOnlyWhereTheEncoderPolicyAllowsIt)
{
    // The encoder must be built into libavcodec, because marking it available cannot supply a
    // missing one.
    if (!avcodec_find_encoder_by_name("h264_nvenc")) {
        GTEST_SKIP() << "this libavcodec has no h264_nvenc";
    }
    // The probe result stands in for a machine whose NVENC works.
    Proc::HardwareEncoderProbe::Instance().SetAvailable("h264_nvenc", true);
    Core::CoreManager& core = Core::CoreManager::Instance();
    // Shuts the core down on every way out of the test body, including a failed assertion, and
    // before TearDown() detaches the manager.
    struct CoreGuard {
        ~CoreGuard() { Core::CoreManager::Instance().Uninitialize(); }
    } guard;
    core.Initialize({}, {}, nullptr, false);
    core.WaitUntilInitialized();

    // With lossless conversion on, the item would be reported for stream copy, which would hide
    // the encoder answer tested here.
    model.SetLosslessConversionEnabled(false);
    manager->UpdateCapabilities();
    Settle();
    EXPECT_EQ(handler.table.at("mp4_h264_1080p"), TranscodingFeaturesNvidia);
    // Only the H.264 encoder was marked as working, so a VP9 preset gains nothing from it.
    EXPECT_EQ(handler.table.at("webm_vp9_same"), TranscodingFeaturesNone);
    EXPECT_EQ(handler.items[uid], std::make_pair(TranscodingFeaturesNvidia, true));

    // The user switched NVIDIA acceleration off for H.264.
    core.GetEncoderPolicy()->SetImplementationDisabled("h264", Proc::ImplNames::NVENC, true);
    // The policy belongs to the core and not to the model, so the manager is asked to read it
    // again.
    manager->RereadSettings();
    Settle();
    EXPECT_EQ(handler.table.at("mp4_h264_1080p"), TranscodingFeaturesNone);
    EXPECT_EQ(handler.items[uid], std::make_pair(TranscodingFeaturesNone, false));
}

TEST_F(TranscoderFeaturesManagerTest, RemovedHandlerHearsNothing)
{
    // TearDown() removes the same handler again, so removing one that is no longer registered must
    // be harmless.
    manager->RemoveHandler(&handler);
    manager->UpdateCapabilities();
    Settle();
    // Zero also shows that nothing was reported between AddHandler() in SetUp() and the removal.
    EXPECT_EQ(handler.tables, 0);
    EXPECT_EQ(handler.itemCalls, 0);
}

struct PredictionCase {
    const char* preset;
    const char* extension;
};

// GoogleTest finds this overload by argument type and prints the preset name instead of the raw
// bytes of the struct.
void PrintTo(const PredictionCase& c, std::ostream* out)
{
    *out << c.preset;
}

class TranscoderSizePredictionTest : public ::testing::TestWithParam<PredictionCase> {
protected:
    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

class PredictionObserver : public Ostrel::IItemSizePredictorObserver {
public:
    void OnPredictionFinished(bool ok, std::uint64_t size) override
    {
        success = ok;
        predicted = size;
        ++calls;
    }
    bool success = false;
    std::uint64_t predicted = 0;
    int calls = 0;
};

// Constant-rate outputs are predicted closely; the converted file lands inside the range.
TEST_P(TranscoderSizePredictionTest, PredictionMatchesTheConvertedFile)
{
    const std::string target = folder.filePath(QString("out.") + GetParam().extension).toStdString();
    // Long enough for the container's fixed share not to dominate.
    VideoSpec spec;
    spec.seconds = 8.0;
    spec.width = 160;
    spec.height = 120;
    spec.fileName = "source.mp4";
    const DataItemPtr item = MakeItem(fixture.Make(spec), CataloguePreset(GetParam().preset), target);
    const auto predictor = Ostrel::ItemSizePredictorFactory().CreateStreamSizePredictor();
    PredictionObserver observer;
    predictor->AddObserver(&observer);
    predictor->SetItem(item);
    predictor->Start();
    // Checked straight after Start() with no wait, so the prediction has to finish and notify the
    // observer before Start() returns.
    ASSERT_EQ(observer.calls, 1);
    ASSERT_TRUE(observer.success);
    EXPECT_EQ(predictor->GetStatus(), Ostrel::IItemSizePredictor::StatusReady);
    EXPECT_EQ(predictor->GetPredictedSize(), observer.predicted);

    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    // Attached before Start(), so that no result can arrive unrecorded; unlike the prediction, the
    // conversion has to be waited for.
    TranscoderRecorder recorder(transcoder);
    transcoder.Start({ item });
    ASSERT_TRUE(recorder.WaitForResults(1));
    ASSERT_TRUE(recorder.Results().front().success);
    const double actual = double(QFileInfo(QString::fromStdString(target)).size());
    // The tolerance is relative to the real file: an output of 100000 bytes allows a prediction
    // 5000 bytes off either way.
    EXPECT_NEAR(double(observer.predicted), actual, actual * 0.05);
}

// The preset name becomes part of the test name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ConstantRate, TranscoderSizePredictionTest,
    ::testing::Values(
        PredictionCase { "mp3_128", "mp3" }, PredictionCase { "wav_pcm", "wav" }, PredictionCase { "ac3_192", "ac3" }),
    [](const ::testing::TestParamInfo<PredictionCase>& info) { return std::string(info.param.preset); });

TEST(TranscoderSizePrediction, ItemWithoutLengthIsNotPredicted)
{
    MediaFixture fixture;
    const DataItemPtr picture = MakeItem(fixture.Path(Clip::Png), CataloguePreset("jpg_original"), "/tmp/x.jpg");
    Ostrel::StreamSizePredictor predictor;
    PredictionObserver observer;
    predictor.AddObserver(&observer);
    predictor.SetItem(picture);
    predictor.Start();
    // A refusal is still announced, exactly once and as a failure, and leaves the predictor idle
    // instead of ready.
    EXPECT_EQ(observer.calls, 1);
    EXPECT_FALSE(observer.success);
    EXPECT_EQ(predictor.GetStatus(), Ostrel::IItemSizePredictor::StatusIdle);
}

// The same refusal takes two forms: TryPredict() returns an empty optional and fills in a reason,
// while Predict() throws.
TEST(TranscoderSizePrediction, TheQuietAskAgreesWithThePredictionAndItsRefusals)
{
    MediaFixture fixture;
    const DataItemPtr picture = MakeItem(fixture.Path(Clip::Png), CataloguePreset("jpg_original"), "/tmp/x.jpg");
    // Starts as null so that the assertion below proves the call set it.
    const char* reason = nullptr;
    EXPECT_FALSE(Ostrel::StreamSizePredictor::TryPredict(*picture, &reason));
    ASSERT_NE(reason, nullptr);
    EXPECT_THROW(Ostrel::StreamSizePredictor::Predict(*picture), std::invalid_argument);

    const DataItemPtr tone = MakeItem(fixture.Path(Clip::Mp4H264Aac), CataloguePreset("mp3_128"), "/tmp/x.mp3");
    const boost::optional<Proc::SizePredictor::Range> quiet = Ostrel::StreamSizePredictor::TryPredict(*tone);
    ASSERT_TRUE(quiet);
    const Proc::SizePredictor::Range thrown = Ostrel::StreamSizePredictor::Predict(*tone);
    // Without this, two ranges of zeros would pass the comparisons below.
    EXPECT_GT(quiet->high, 0);
    EXPECT_EQ(quiet->low, thrown.low);
    EXPECT_EQ(quiet->high, thrown.high);
}

} // namespace
