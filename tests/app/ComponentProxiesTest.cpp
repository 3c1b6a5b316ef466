/*
 * Checks a single shared proxy that passes subtitle extraction requests to an extractor and
 * completion notices to a handler, either of which may be unset.
 */
#include "components/Transcoder/TranscoderMediatorProxy.h"

#include <gmock/gmock.h>

using Zelmar::Ostrel::Transcoder::Adapters::IExtractSubtitles;
using Zelmar::Ostrel::Transcoder::Adapters::TranscoderMediatorProxy;

namespace {

class MockExtractor : public IExtractSubtitles {
public:
    MOCK_METHOD(
        void, ExtractSubtitlesTrack, (std::uint32_t, std::size_t, const std::string&, const std::string&), (override));
};

class TranscoderMediatorProxyTest : public ::testing::Test {
protected:
    // The proxy outlives each test, while the extractor and the vector captured by the handler are
    // locals of the test bodies. Clearing both keeps dangling references and leftover state out of
    // the next test.
    void TearDown() override
    {
        proxy.SetExtractSubtitles(nullptr);
        proxy.SetExtractCompletedHandler(nullptr);
    }

    TranscoderMediatorProxy& proxy = TranscoderMediatorProxy::GetInstance();
};

TEST_F(TranscoderMediatorProxyTest, TrackRequestReachesTheExtractorWhileOneIsSet)
{
    EXPECT_FALSE(proxy.ExtractSubtitlesTrack(7, 1, "srt", "English"));

    MockExtractor extractor;
    // Expects exactly one call, so the requests made before setting and after clearing the
    // extractor must not reach it.
    EXPECT_CALL(extractor, ExtractSubtitlesTrack(7u, 1u, "srt", "English"));
    proxy.SetExtractSubtitles(&extractor);
    EXPECT_TRUE(proxy.ExtractSubtitlesTrack(7, 1, "srt", "English"));

    proxy.SetExtractSubtitles(nullptr);
    EXPECT_FALSE(proxy.ExtractSubtitlesTrack(7, 1, "srt", "English"));
}

TEST_F(TranscoderMediatorProxyTest, CompletedExtractionReachesTheHandlerWhenOneIsSet)
{
    // With no handler the notice is dropped, not kept: the list below holds only the later path.
    proxy.ExtractCompleted(Zelmar::ioPath("/tmp/nobody.srt"));

    std::vector<std::string> completed;
    proxy.SetExtractCompletedHandler([&completed](const Zelmar::ioPath& path) { completed.push_back(path.ToUtf8()); });
    proxy.ExtractCompleted(Zelmar::ioPath("/tmp/clip.srt"));
    EXPECT_THAT(completed, ::testing::ElementsAre("/tmp/clip.srt"));
}

} // namespace
