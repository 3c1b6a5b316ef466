/*
 * Checks the byte format of calls and answers without a socket. Valid frames must decode to what
 * was encoded, and a header must tell a partial frame from a whole one. The refusal cases start
 * from an encoded frame, bend one thing in it, and expect the decoder to name that fault. A
 * separate table tests the UTF-8 check on its own.
 */
#include "ipc/IpcProtocol/IpcFrame.h"

#include <gtest/gtest.h>

using namespace Zelmar::UniqueIPC;

namespace {

CallFrame SampleCall()
{
    CallFrame call;
    call.version = ApiVersion(1, 0, 0, 0);
    call.command = "OnAddFiles";
    // The empty second argument must survive as an argument of length zero and not be dropped.
    call.arguments = { "/tmp/a b.mp4;/tmp/ünï.mkv", "" };
    return call;
}

// Overwrites four bytes in place, highest byte first, so 0x7fffffff becomes 7f ff ff ff. The bytes
// from offset to offset + 3 must already exist.
void PutU32At(QByteArray& bytes, int offset, quint32 value)
{
    bytes[offset] = static_cast<char>(value >> 24);
    bytes[offset + 1] = static_cast<char>(value >> 16);
    bytes[offset + 2] = static_cast<char>(value >> 8);
    bytes[offset + 3] = static_cast<char>(value);
}

// Keeps the header's length in step after the payload was edited.
QByteArray Relength(QByteArray bytes)
{
    // The length field at offset 4 counts only what follows the header. Without this update an
    // edited frame would be judged by its old length, and the fault inside the payload might not
    // be reached.
    PutU32At(bytes, 4, static_cast<quint32>(bytes.size() - FrameHeaderSize));
    return bytes;
}

TEST(IpcFrame, CallAndAnswerSurviveTheRoundTrip)
{
    const CallFrame call = SampleCall();
    CallFrame decoded;
    const QByteArray bytes = EncodeCall(call);
    ASSERT_EQ(DecodeCall(bytes, decoded).status, FrameStatus::Complete);
    EXPECT_EQ(decoded.version, call.version);
    EXPECT_EQ(decoded.command, call.command);
    EXPECT_EQ(decoded.arguments, call.arguments);

    AnswerFrame answer { true, true, "", { "/out/x.mp4" } };
    AnswerFrame back;
    ASSERT_EQ(DecodeAnswer(EncodeAnswer(answer), back).status, FrameStatus::Complete);
    EXPECT_TRUE(back.accepted);
    EXPECT_TRUE(back.result);
    EXPECT_EQ(back.values, answer.values);
}

TEST(IpcFrame, HeaderTellsWhenTheFrameIsCompleteWhateverTheCut)
{
    const QByteArray bytes = EncodeCall(SampleCall());
    for (int cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_EQ(CheckFrameHeader(bytes.left(cut)).status, FrameStatus::NeedMore) << "cut at " << cut;
    }
    // The extra bytes stand for the start of a following frame: frameSize must leave them out,
    // since a reader cuts its buffer there.
    const FrameCheck whole = CheckFrameHeader(bytes + QByteArray("MOIP"));
    EXPECT_EQ(whole.status, FrameStatus::Complete);
    EXPECT_EQ(whole.frameSize, bytes.size());
}

// One damaged frame and a part of the error text it must cause. The name also becomes the test's
// name, so it has to be unique and free of spaces and punctuation.
struct BadFrame {
    const char* name;
    QByteArray (*make)();
    const char* reason;
};

// Offsets in a call: header 8, format 8, kind 9, version 10..25, version text 26..29 (empty),
// command length 30..33, command 34.., then the argument count and arguments.
constexpr int CommandLengthOffset = 30;
// Cutting at this offset plus 3 leaves "OnA" while the command length still says 10, so the
// command overruns a frame whose header length is right.
constexpr int CommandOffset = 34;

const BadFrame BadFrames[] = {
    { "NotOurMagic",
        [] {
            QByteArray b = EncodeCall(SampleCall());
            b[0] = 'X';
            return b;
        },
        "not a frame" },
    { "LengthOverTheLimit",
        [] {
            QByteArray b = EncodeCall(SampleCall());
            PutU32At(b, 4, MaxFramePayload + 1);
            return b;
        },
        "over the limit" },
    { "LengthTooShort",
        [] {
            QByteArray b = EncodeCall(SampleCall());
            PutU32At(b, 4, 1);
            // Header plus one payload byte makes 9, which matches the stated length of 1. The
            // frame is therefore whole, and its shortness is the fault rather than missing bytes.
            return b.left(9);
        },
        "too short" },
    { "UnknownFormatVersion",
        [] {
            QByteArray b = EncodeCall(SampleCall());
            b[8] = 7;
            return b;
        },
        "unsupported frame version" },
    { "AnswerSentAsCall",
        [] {
            return EncodeAnswer({ true, true, "", {} });
        },
        "unexpected frame kind" },
    { "CommandLengthPastTheEnd",
        [] {
            QByteArray b = EncodeCall(SampleCall());
            PutU32At(b, CommandLengthOffset, 0x7fffffff);
            return b;
        },
        "runs past the frame" },
    { "EmptyCommand",
        [] {
            CallFrame call = SampleCall();
            call.command.clear();
            // The encoder writes the empty name as it is; refusing it is up to the decoder.
            return EncodeCall(call);
        },
        "wrong length" },
    { "CommandWithPunctuation",
        [] {
            CallFrame call = SampleCall();
            call.command = "On/AddFiles";
            return EncodeCall(call);
        },
        "character" },
    { "ArgumentNotAText",
        [] {
            CallFrame call = SampleCall();
            call.arguments = { "x" };
            QByteArray b = EncodeCall(call);
            // The type byte of the only argument: five bytes before the end (type, length).
            b[b.size() - 6] = 2;
            return b;
        },
        "not a text" },
    { "ArgumentCountLies",
        [] {
            CallFrame call = SampleCall();
            call.arguments = {};
            QByteArray b = EncodeCall(call);
            // With no arguments the count is the last four bytes of the frame, so nothing follows
            // to back the claimed number.
            PutU32At(b, b.size() - 4, 100000000);
            return b;
        },
        "runs past the frame" },
    { "ArgumentNotUtf8",
        [] {
            CallFrame call = SampleCall();
            call.arguments = { std::string("\xff\xfe", 2) };
            return EncodeCall(call);
        },
        "not UTF-8" },
    { "BytesAfterTheArguments", [] { return Relength(EncodeCall(SampleCall()) + QByteArray("zz")); }, "bytes after" },
    { "CutInsideTheCommand", [] { return Relength(EncodeCall(SampleCall()).left(CommandOffset + 3)); },
        "runs past the frame" },
};

class IpcBadFrame : public ::testing::TestWithParam<BadFrame> { };

TEST_P(IpcBadFrame, IsRefusedWithItsReason)
{
    const QByteArray bytes = GetParam().make();
    CallFrame call;
    // A marker to show that a refused frame leaves the caller's object as it was, with no partly
    // decoded fields.
    call.command = "untouched";
    const FrameCheck check = DecodeCall(bytes, call);
    EXPECT_EQ(check.status, FrameStatus::Malformed);
    EXPECT_NE(check.error.find(GetParam().reason), std::string::npos) << check.error;
    EXPECT_EQ(call.command, "untouched");
}

INSTANTIATE_TEST_SUITE_P(Frames, IpcBadFrame, ::testing::ValuesIn(BadFrames),
    [](const ::testing::TestParamInfo<BadFrame>& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
};

class IpcUtf8 : public ::testing::TestWithParam<Utf8Case> { };

TEST_P(IpcUtf8, IsJudgedRight)
{
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().valid);
}

// In CutSequence the lead byte 0xe2 announces three bytes but the text ends after two, so the
// check must mind the end of the text as well as the byte values.
INSTANTIATE_TEST_SUITE_P(Texts, IpcUtf8,
    ::testing::Values(Utf8Case { "Ascii", "/tmp/a.mp4", true }, Utf8Case { "TwoByte", "\xc3\xbc", true },
        Utf8Case { "FourByte", "\xf0\x9f\x8e\xac", true }, Utf8Case { "CutSequence", "\xe2\x82", false },
        Utf8Case { "Overlong", "\xc0\xaf", false }, Utf8Case { "Surrogate", "\xed\xa0\x80", false },
        Utf8Case { "BeyondUnicode", "\xf4\x90\x80\x80", false }, Utf8Case { "LoneContinuation", "\x80", false }),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

} // namespace
