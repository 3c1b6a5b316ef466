#pragma once

#include "ipc/IpcInvoker/Invoker.h"
#include "ipc/IpcUtil/ApiVersion.h"

#include <QByteArray>

#include <string>

namespace Zelmar {
namespace UniqueIPC {

// A frame on the wire: "MOIP", the payload's length (big-endian 32 bits), then the payload:
// the frame format version, the kind, and the kind's fields. Texts are a 32-bit length and
// UTF-8 bytes; every argument carries a type byte, and only texts are accepted.
constexpr char FrameMagic[4] = { 'M', 'O', 'I', 'P' };
constexpr int FrameHeaderSize = 8;
constexpr quint8 FrameFormatVersion = 1;
// Far above any list of paths a person hands over, far below what could hurt this process.
constexpr int MaxFramePayload = 1 << 20;
constexpr int MaxCommandLength = 128;

enum class FrameKind : quint8 { Call = 1, Answer = 2 };
enum class ArgumentType : quint8 { Text = 1 };

struct CallFrame {
    ApiVersion version;
    std::string command;
    Arguments arguments;
};

struct AnswerFrame {
    // False when the endpoint refused the call; error then says why.
    bool accepted = false;
    bool result = false;
    std::string error;
    Arguments values;
};

enum class FrameStatus { NeedMore, Complete, Malformed };

struct FrameCheck {
    FrameStatus status = FrameStatus::NeedMore;
    // The whole frame's size, header included, once the header is complete.
    int frameSize = 0;
    std::string error;
};

QByteArray EncodeCall(const CallFrame& call);
QByteArray EncodeAnswer(const AnswerFrame& answer);

// Looks at the start of what arrived: whether a whole frame is there, how long it is, or why it
// can never become one (wrong magic, a length over the limit).
FrameCheck CheckFrameHeader(const QByteArray& buffer);
// Decodes one whole frame (header included). Malformed with the reason on any fault.
FrameCheck DecodeCall(const QByteArray& frame, CallFrame& call);
FrameCheck DecodeAnswer(const QByteArray& frame, AnswerFrame& answer);

bool IsValidUtf8(const std::string& text);

} // namespace UniqueIPC
} // namespace Zelmar
