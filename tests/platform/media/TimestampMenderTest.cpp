/*
 * Feeds hand-written packet sequences through a TimestampMender and checks the times that come
 * out. Two tables, one for picture and sound and one for cues, drive parameterised tests that
 * watch their streams, mend packets in reading order and compare decoding times; further tests
 * cover unwatched streams, wild presentation times and leaps. No mender is shared between tests,
 * because the result for a packet depends on those before it. Streams are watched before their
 * first packet, and Mend changes packets in place.
 */
#include "media/Engine/TimestampMender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Zelmar::Proc;

namespace {

// Two streams in milliseconds, 0 picture and 1 sound, read packet after packet.
struct Read {
    int stream;
    // AV_NOPTS_VALUE stands for a packet without a time; the test then gives it no presentation
    // time either.
    int64_t dts;
    int64_t duration;
};

struct MendCase {
    const char* name;
    std::vector<Read> reads;
    // The decoding time stamps that come out, in the order read.
    std::vector<int64_t> mended;
    // Counts changes of a stream's shift, not packets moved. One stray packet costs two: sound at
    // 60040 is brought to 40, then the next one, read as 60, has to stay at 60. A stretch read
    // twice costs one, since 0, 40, 80 and 120 all move by the same 120.
    int jumps;
};

// GoogleTest finds this by argument-dependent lookup, so it must share a namespace with MendCase;
// otherwise failures print the case as raw bytes.
void PrintTo(const MendCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimestampMenderTest : public ::testing::TestWithParam<MendCase> { };

TEST_P(TimestampMenderTest, KeepsEachStreamInLine)
{
    const MendCase& c = GetParam();
    TimestampMender mender;
    mender.Watch(0, AVRational { 1, 1000 });
    mender.Watch(1, AVRational { 1, 1000 });
    std::vector<int64_t> mended;
    for (const Read& read : c.reads) {
        AVPacket* packet = av_packet_alloc();
        packet->stream_index = read.stream;
        packet->dts = read.dts;
        // The marker for no time is itself a number, so adding 80 to it would turn it into an
        // ordinary-looking time.
        packet->pts = read.dts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : read.dts + 80;
        packet->duration = read.duration;
        mender.Mend(*packet);
        mended.push_back(packet->dts);
        if (packet->dts != AV_NOPTS_VALUE) {
            // The presentation time moves with the decoding time.
            EXPECT_EQ(packet->pts, packet->dts + 80);
        }
        av_packet_free(&packet);
    }
    EXPECT_EQ(mended, c.mended);
    EXPECT_EQ(mender.Jumps(), c.jumps);
}

constexpr int64_t None = AV_NOPTS_VALUE;

// A lone stream keeps a pause of 5000 but loses one of 60000, which becomes 40, the end of the
// packet before. With two streams the other one counts: the picture may go from 40 to 3000 because
// sound has already reached that time. A step of 1 back, 20 where 21 was due, stays. Case names
// become part of the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(Sequences, TimestampMenderTest,
    ::testing::Values(
        MendCase { "SteadyStreamsStayAsTheyAre",
            { { 0, 0, 40 }, { 1, 0, 21 }, { 0, 40, 40 }, { 1, 21, 21 }, { 0, 80, 40 } }, { 0, 0, 40, 21, 80 }, 0 },
        MendCase { "OneSoundPacketFarAheadIsPutBack",
            { { 0, 0, 40 }, { 1, 0, 20 }, { 1, 20, 20 }, { 0, 40, 40 }, { 1, 60040, 20 }, { 1, 60, 20 },
                { 0, 80, 40 } },
            { 0, 0, 20, 40, 40, 60, 80 }, 2 },
        MendCase { "OnePacketFarBackIsPutForward",
            { { 1, 0, 20 }, { 1, 20, 20 }, { 1, 40, 20 }, { 1, -5000, 20 }, { 1, 80, 20 } }, { 0, 20, 40, 60, 80 }, 2 },
        MendCase { "AStretchReadTwiceFollowsOn",
            { { 0, 0, 40 }, { 0, 40, 40 }, { 0, 80, 40 }, { 0, 0, 40 }, { 0, 40, 40 }, { 0, 80, 40 }, { 0, 120, 40 } },
            { 0, 40, 80, 120, 160, 200, 240 }, 1 },
        MendCase { "AResetOfTheWholeFileKeepsBothStreamsGoing",
            { { 0, 9000, 40 }, { 1, 9000, 40 }, { 0, 9040, 40 }, { 1, 9040, 40 }, { 0, 0, 40 }, { 1, 0, 40 },
                { 0, 40, 40 }, { 1, 40, 40 } },
            { 9000, 9000, 9040, 9040, 9080, 9080, 9120, 9120 }, 2 },
        MendCase { "AGapTheOtherStreamCoversIsKept",
            { { 0, 0, 40 }, { 1, 0, 1000 }, { 0, 40, 40 }, { 1, 1000, 1000 }, { 1, 2000, 1000 }, { 1, 3000, 1000 },
                { 0, 3000, 40 } },
            { 0, 0, 40, 1000, 2000, 3000, 3000 }, 0 },
        MendCase { "ALoneStreamKeepsAPauseOfSeconds", { { 0, 0, 40 }, { 0, 5000, 40 }, { 0, 5040, 40 } },
            { 0, 5000, 5040 }, 0 },
        // Packets without lengths, a stretch read before its time: the pause before it is no step
        // of the stream, so the stretch after it follows on once, not a second later each packet.
        MendCase { "ALoneStreamWithoutLengthsMendsAStretchOutOfOrderOnce",
            { { 0, 0, 0 }, { 0, 40, 0 }, { 0, 80, 0 }, { 0, 120, 0 }, { 0, 1120, 0 }, { 0, 1160, 0 }, { 0, 1200, 0 },
                { 0, 160, 0 }, { 0, 200, 0 }, { 0, 240, 0 } },
            { 0, 40, 80, 120, 1120, 1160, 1200, 1240, 1280, 1320 }, 1 },
        MendCase {
            "ALoneStreamLosesAJumpOfAMinute", { { 0, 0, 40 }, { 0, 60000, 40 }, { 0, 60040, 40 } }, { 0, 40, 80 }, 1 },
        MendCase {
            "PacketsWithoutTimeAreLeftAlone", { { 1, 0, 20 }, { 1, None, 20 }, { 1, 40, 20 } }, { 0, None, 40 }, 0 },
        MendCase { "SmallStepsBackAreRounding", { { 1, 0, 21 }, { 1, 20, 21 }, { 1, 41, 21 } }, { 0, 20, 41 }, 0 },
        MendCase { "AFirstSoundFarAheadIsPutBesideThePicture",
            { { 0, 0, 40 }, { 1, 2982616, 20 }, { 1, 20, 20 }, { 0, 40, 40 } }, { 0, 0, 20, 40 }, 2 },
        MendCase { "AStreamBackBesideTheOtherAfterAWildFirstTimeStaysThere",
            { { 0, 2982616, 40 }, { 1, 0, 20 }, { 0, 40, 40 }, { 1, 20, 20 }, { 0, 80, 40 } },
            { 2982616, 0, 40, 20, 80 }, 0 }),
    [](const ::testing::TestParamInfo<MendCase>& info) { return info.param.name; });

// Subtitle cues, third stream in milliseconds, beside a steady picture.
struct CueCase {
    const char* name;
    std::vector<int64_t> pictures;
    std::vector<int64_t> cues;
    std::vector<int64_t> mended;
};

void PrintTo(const CueCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimestampMenderCueTest : public ::testing::TestWithParam<CueCase> { };

TEST_P(TimestampMenderCueTest, CuesFollowThePicture)
{
    const CueCase& c = GetParam();
    TimestampMender mender;
    mender.Watch(0, AVRational { 1, 1000 });
    // The third argument is passed for the cue stream alone. Cues may overlap, so one at 0 with a
    // length of 4000 can rightly be followed by one at 1000.
    mender.Watch(2, AVRational { 1, 1000 }, true);
    std::vector<int64_t> mended;
    AVPacket* packet = av_packet_alloc();
    // The picture goes first in each round, so a cue meets a picture already in place. A cue read
    // as 900000 in the second round comes out at 1000, where the picture stands. Cues that restart
    // at 0 in the fourth round meet a picture at 3000 and go on from there.
    for (size_t i = 0; i < std::max(c.pictures.size(), c.cues.size()); ++i) {
        if (i < c.pictures.size()) {
            packet->stream_index = 0;
            // One packet serves every round and Mend may have rewritten its times, so they are set
            // anew.
            packet->dts = packet->pts = c.pictures[i];
            packet->duration = 1000;
            mender.Mend(*packet);
        }
        if (i < c.cues.size()) {
            packet->stream_index = 2;
            packet->dts = packet->pts = c.cues[i];
            // Cues last long and may overlap the next one.
            packet->duration = 4000;
            mender.Mend(*packet);
            mended.push_back(packet->dts);
        }
    }
    av_packet_free(&packet);
    EXPECT_EQ(mended, c.mended);
}

INSTANTIATE_TEST_SUITE_P(Cues, TimestampMenderCueTest,
    ::testing::Values(CueCase { "OverlappingCuesAndPausesStay", { 0, 1000, 2000, 3000, 4000, 5000 },
                          { 0, 1000, 2500, 3000 }, { 0, 1000, 2500, 3000 } },
        CueCase {
            "ACueFarAheadIsPutBack", { 0, 1000, 2000, 3000 }, { 0, 900000, 2000, 3000 }, { 0, 1000, 2000, 3000 } },
        CueCase { "CuesReadAgainFollowOn", { 0, 1000, 2000, 3000, 4000, 5000 }, { 0, 1000, 2000, 0, 1000, 2000 },
            { 0, 1000, 2000, 3000, 4000, 5000 } }),
    [](const ::testing::TestParamInfo<CueCase>& info) { return info.param.name; });

// A stream that is not watched, a subtitle track say, keeps whatever times it has.
TEST(TimestampMenderOtherStreamsTest, AnUnwatchedStreamIsNotTouched)
{
    TimestampMender mender;
    mender.Watch(0, AVRational { 1, 1000 });
    AVPacket* packet = av_packet_alloc();
    packet->stream_index = 2;
    for (int64_t dts : { 0, 60000, 10 }) {
        packet->dts = dts;
        EXPECT_FALSE(mender.Mend(*packet));
        EXPECT_EQ(packet->dts, dts);
    }
    av_packet_free(&packet);
    EXPECT_EQ(mender.Jumps(), 0);
}

} // namespace

namespace {

// The caller owns the packet and must free it. The length is fixed at 40, so a stream last read at
// 40 is next due at 80.
AVPacket* PacketAt(int stream, int64_t dts, int64_t pts)
{
    AVPacket* packet = av_packet_alloc();
    packet->stream_index = stream;
    packet->dts = dts;
    packet->pts = pts;
    packet->duration = 40;
    return packet;
}

// A presentation time hours from its decoding time is put back beside it, at the stream's own
// distance between the two.
TEST(TimestampMenderPresentationTest, AWildPresentationTimeIsPutBesideItsDecodingTime)
{
    TimestampMender mender;
    mender.Watch(0, AVRational { 1, 1000 });
    std::vector<int64_t> shown;
    // The third pair is the wild one: its presentation time becomes 80 + 80 = 160, using the
    // distance of the pairs before it.
    for (const auto& times :
        std::vector<std::pair<int64_t, int64_t>> { { 0, 80 }, { 40, 120 }, { 80, 2990000 }, { 120, 200 } }) {
        AVPacket* packet = PacketAt(0, times.first, times.second);
        mender.Mend(*packet);
        shown.push_back(packet->pts);
        av_packet_free(&packet);
    }
    EXPECT_EQ(shown, (std::vector<int64_t> { 80, 120, 160, 200 }));
    EXPECT_EQ(mender.WildPresentations(), 1);
}

// A leap of one stream ahead of the other is told from a hole in the file by what the streams
// do next; a hole that is kept leaves both streams' times as they are.
TEST(TimestampMenderLeapTest, AHoleBothStreamsCrossIsToldFromAJump)
{
    TimestampMender mender;
    mender.Watch(0, AVRational { 1, 1000 });
    mender.Watch(1, AVRational { 1, 1000 });
    auto mend = [&](int stream, int64_t dts) {
        AVPacket* packet = PacketAt(stream, dts, dts);
        mender.Mend(*packet);
        const int64_t mended = packet->dts;
        av_packet_free(&packet);
        return mended;
    };
    mend(0, 0);
    mend(1, 0);
    mend(0, 40);
    mend(1, 40);
    // Both streams are due at 80 here, so a picture at 9080 is 9000 ahead. The four packets after
    // it are alternative next reads, all judged before the leap is mended.
    AVPacket* leap = PacketAt(0, 9080, 9080);
    AVPacket* behind = PacketAt(1, 80, 80);
    AVPacket* across = PacketAt(1, 9080, 9080);
    AVPacket* same = PacketAt(0, 9120, 9120);
    AVPacket* fallsBack = PacketAt(0, 80, 80);
    ASSERT_TRUE(mender.LeapsAhead(*leap));
    EXPECT_FALSE(mender.LeapsAhead(*behind));
    // Sound going on at 80 means the picture alone jumped; sound at 9080 means both crossed a
    // hole; more picture at 9120 settles nothing yet; picture back at 80 means the leaping packet
    // was wild.
    EXPECT_EQ(mender.JudgeLeap(*leap, *behind), TimestampMender::Leap::Jump);
    EXPECT_EQ(mender.JudgeLeap(*leap, *across), TimestampMender::Leap::Hole);
    EXPECT_EQ(mender.JudgeLeap(*leap, *same), TimestampMender::Leap::Continues);
    EXPECT_EQ(mender.JudgeLeap(*leap, *fallsBack), TimestampMender::Leap::Wild);
    // The hole is declared before the leaping packet is mended; both streams then carry on past it
    // unshifted.
    mender.KeepHole(*leap);
    mender.Mend(*leap);
    EXPECT_EQ(leap->dts, 9080);
    EXPECT_EQ(mend(1, 9080), 9080);
    EXPECT_EQ(mend(0, 9120), 9120);
    EXPECT_EQ(mender.Jumps(), 0);
    // A packet out of line on its own is put where its stream was going.
    AVPacket* lone = PacketAt(1, 12000, 12000);
    // The last sound was at 9080 with a length of 40, so 12000 becomes 9120.
    mender.PutInLine(*lone);
    mender.Mend(*lone);
    EXPECT_EQ(lone->dts, 9120);
    EXPECT_EQ(mender.Jumps(), 1);
    av_packet_free(&lone);
    for (AVPacket* packet : { leap, behind, across, same, fallsBack }) {
        av_packet_free(&packet);
    }

    // A gap in the picture that the sound covers is no hole.
    TimestampMender covered;
    covered.Watch(0, AVRational { 1, 1000 });
    covered.Watch(1, AVRational { 1, 1000 });
    std::vector<std::pair<int, int64_t>> reads { { 0, 0 }, { 0, 40 } };
    // Sound runs on to 9000 while the picture stops at 40, so the stretch the picture leaps over
    // is already filled when the verdict is asked for.
    for (int64_t dts = 0; dts <= 9000; dts += 500) {
        reads.emplace_back(1, dts);
    }
    for (const std::pair<int, int64_t>& read : reads) {
        AVPacket* packet = PacketAt(read.first, read.second, read.second);
        covered.Mend(*packet);
        av_packet_free(&packet);
    }
    AVPacket* still = PacketAt(0, 9080, 9080);
    AVPacket* sound = PacketAt(1, 9100, 9100);
    ASSERT_TRUE(covered.LeapsAhead(*still));
    EXPECT_EQ(covered.JudgeLeap(*still, *sound), TimestampMender::Leap::Covered);
    av_packet_free(&still);
    av_packet_free(&sound);
}

} // namespace
