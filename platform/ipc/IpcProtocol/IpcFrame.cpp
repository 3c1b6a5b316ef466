/*
 * Turns calls and answers into length-prefixed frames and back. Encoding builds a payload with the
 * Put functions, and Wrap sets the magic bytes and the length before it. For reading, the receiver
 * first asks CheckFrameHeader whether its buffer holds a whole frame, cuts that many bytes off and
 * passes them to DecodeCall or DecodeAnswer, which read the fields through Reader in the order
 * they were written. Both sides must keep that order, as the bytes carry no field names.
 */
#include "ipc/IpcProtocol/IpcFrame.h"

#include <cstring>

namespace Zelmar {
namespace UniqueIPC {

namespace {

// High byte first, whatever the machine: 258 becomes 00 00 01 02.
void PutU32(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>((value >> 24) & 0xff));
    out.append(static_cast<char>((value >> 16) & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
    out.append(static_cast<char>(value & 0xff));
}

void PutText(QByteArray& out, const std::string& text)
{
    // The length counts bytes, not characters: the two bytes c3 a9, one character, go out as 00 00
    // 00 02 c3 a9.
    PutU32(out, static_cast<quint32>(text.size()));
    out.append(text.data(), static_cast<int>(text.size()));
}

void PutArguments(QByteArray& out, const Arguments& arguments)
{
    // Count first, then for each entry a type byte, a length and the bytes: "ab" takes 1 + 4 + 2 =
    // 7.
    PutU32(out, static_cast<quint32>(arguments.size()));
    for (const std::string& argument : arguments) {
        out.append(static_cast<char>(ArgumentType::Text));
        PutText(out, argument);
    }
}

QByteArray Wrap(const QByteArray& payload)
{
    QByteArray frame(FrameMagic, sizeof FrameMagic);
    PutU32(frame, static_cast<quint32>(payload.size()));
    frame.append(payload);
    return frame;
}

// Reads the payload front to back; any read past its end or any bad field marks it failed, and
// the first reason is kept.
class Reader {
public:
    // Keeps a pointer into the frame, so the frame must outlive the reader. For a frame shorter
    // than the header m_size is negative, which is why ReadPrologue checks the header before it
    // reads.
    Reader(const QByteArray& frame)
        : m_data(frame.constData() + FrameHeaderSize)
        , m_size(frame.size() - FrameHeaderSize)
    {
    }

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    bool AtEnd() const { return m_position == m_size; }
    int Remaining() const { return m_size - m_position; }

    void Fail(const std::string& why)
    {
        if (m_error.empty()) {
            m_error = why;
        }
    }

    quint8 U8(const char* what)
    {
        // Once failed, a read returns 0 and moves nothing, so the decoders can read their fields
        // in a row and ask Ok afterwards.
        if (!Ok() || Remaining() < 1) {
            Fail(std::string("truncated ") + what);
            return 0;
        }
        return static_cast<quint8>(m_data[m_position++]);
    }

    quint32 U32(const char* what)
    {
        if (!Ok() || Remaining() < 4) {
            Fail(std::string("truncated ") + what);
            return 0;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_data + m_position);
        m_position += 4;
        return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
    }

    std::string Text(const char* what)
    {
        const quint32 length = U32(what);
        if (!Ok()) {
            return {};
        }
        // Compared before the cast to int and before the copy: a length of 10 with 6 bytes left
        // fails, one of 6 takes them all.
        if (length > static_cast<quint32>(Remaining())) {
            Fail(std::string("length of ") + what + " runs past the frame");
            return {};
        }
        std::string text(m_data + m_position, length);
        m_position += static_cast<int>(length);
        if (!IsValidUtf8(text)) {
            Fail(std::string(what) + " is not UTF-8 text");
            return {};
        }
        return text;
    }

    Arguments TextList(const char* what)
    {
        Arguments list;
        const quint32 count = U32(what);
        // Each entry takes at least five bytes: a count beyond that is a lie, refused before any
        // memory is reserved for it.
        if (!Ok() || count > static_cast<quint32>(Remaining()) / 5) {
            Fail(std::string("count of ") + what + " runs past the frame");
            return {};
        }
        list.reserve(count);
        for (quint32 i = 0; i < count && Ok(); ++i) {
            if (U8(what) != static_cast<quint8>(ArgumentType::Text)) {
                Fail(std::string("an entry of ") + what + " is not a text");
                break;
            }
            list.push_back(Text(what));
        }
        return list;
    }

private:
    const char* m_data;
    int m_size;
    int m_position = 0;
    std::string m_error;
};

FrameCheck Malformed(const std::string& why)
{
    return { FrameStatus::Malformed, 0, why };
}

FrameCheck ReadPrologue(const QByteArray& frame, Reader& reader, FrameKind expected)
{
    const FrameCheck header = CheckFrameHeader(frame);
    if (header.status != FrameStatus::Complete) {
        // The decoders are given a whole frame, so a short one is an error here, not a reason to
        // wait.
        return header.status == FrameStatus::NeedMore ? Malformed("truncated frame") : header;
    }
    // Complete also holds for a longer buffer, so the exact size is checked separately.
    if (header.frameSize != frame.size()) {
        return Malformed("bytes after the end of the frame");
    }
    const quint8 format = reader.U8("format version");
    if (reader.Ok() && format != FrameFormatVersion) {
        return Malformed("unsupported frame version " + std::to_string(format));
    }
    const quint8 kind = reader.U8("frame kind");
    if (reader.Ok() && kind != static_cast<quint8>(expected)) {
        return Malformed("unexpected frame kind " + std::to_string(kind));
    }
    return reader.Ok() ? header : Malformed(reader.Error());
}

} // namespace

bool IsValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        // The lead byte's high bits give the number of bytes that follow. For c3 a9, extra is 1,
        // codePoint starts as 3, and (3 << 6) | 0x29 gives 0xe9.
        int extra = 0;
        unsigned int codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            extra = 1;
            codePoint = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2;
            codePoint = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // The last byte needed is at i + extra: a three-byte lead at index 3 in a text of 5 bytes
        // needs index 5 and fails.
        if (i + static_cast<size_t>(extra) >= size) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xc0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3f);
        }
        // Indexed by extra, which is 1 to 3 here: c0 af decodes to 0x2f, below 0x80, and is
        // refused as a longer form than needed; ed a0 80 gives 0xd800, a surrogate.
        static const unsigned int smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) {
            return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// With an empty version text, the command "OnAddFiles" and one argument "a.txt", the payload is 2
// + 16 + 4 + 14 + (4 + 10) = 50 bytes.
QByteArray EncodeCall(const CallFrame& call)
{
    QByteArray payload;
    payload.append(static_cast<char>(FrameFormatVersion));
    payload.append(static_cast<char>(FrameKind::Call));
    // A negative part goes out as its bit pattern, -1 as ff ff ff ff, and the cast in DecodeCall
    // turns it back.
    PutU32(payload, static_cast<quint32>(call.version.major));
    PutU32(payload, static_cast<quint32>(call.version.minor));
    PutU32(payload, static_cast<quint32>(call.version.build));
    PutU32(payload, static_cast<quint32>(call.version.revision));
    PutText(payload, call.version.text);
    PutText(payload, call.command);
    PutArguments(payload, call.arguments);
    return Wrap(payload);
}

QByteArray EncodeAnswer(const AnswerFrame& answer)
{
    QByteArray payload;
    payload.append(static_cast<char>(FrameFormatVersion));
    payload.append(static_cast<char>(FrameKind::Answer));
    payload.append(static_cast<char>(answer.accepted ? 1 : 0));
    payload.append(static_cast<char>(answer.result ? 1 : 0));
    PutText(payload, answer.error);
    PutArguments(payload, answer.values);
    return Wrap(payload);
}

FrameCheck CheckFrameHeader(const QByteArray& buffer)
{
    // Compares as much of the magic as has arrived, so a stranger is refused from its first wrong
    // byte; an empty buffer matches.
    const int magicBytes = std::min(buffer.size(), static_cast<int>(sizeof FrameMagic));
    if (std::memcmp(buffer.constData(), FrameMagic, static_cast<size_t>(magicBytes)) != 0) {
        return Malformed("not a frame of this protocol");
    }
    if (buffer.size() < FrameHeaderSize) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.constData() + 4);
    const quint32 length
        = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
    // Tested while still unsigned, so an oversized length never reaches the cast to int below.
    if (length > static_cast<quint32>(MaxFramePayload)) {
        return Malformed("frame of " + std::to_string(length) + " bytes is over the limit");
    }
    // Format version and frame kind take one byte each, and both must be there.
    if (length < 2) {
        return Malformed("frame too short");
    }
    FrameCheck check;
    check.frameSize = FrameHeaderSize + static_cast<int>(length);
    check.status = buffer.size() >= check.frameSize ? FrameStatus::Complete : FrameStatus::NeedMore;
    return check;
}

FrameCheck DecodeCall(const QByteArray& frame, CallFrame& call)
{
    Reader reader(frame);
    FrameCheck check = ReadPrologue(frame, reader, FrameKind::Call);
    if (check.status != FrameStatus::Complete) {
        return check;
    }
    CallFrame decoded;
    decoded.version.major = static_cast<int>(reader.U32("API version"));
    decoded.version.minor = static_cast<int>(reader.U32("API version"));
    decoded.version.build = static_cast<int>(reader.U32("API version"));
    decoded.version.revision = static_cast<int>(reader.U32("API version"));
    decoded.version.text = reader.Text("API version text");
    decoded.command = reader.Text("command");
    if (reader.Ok() && (decoded.command.empty() || decoded.command.size() > MaxCommandLength)) {
        reader.Fail("command name of a wrong length");
    }
    for (const char c : decoded.command) {
        if (reader.Ok() && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            reader.Fail("command name with a character other than letters, digits and '_'");
        }
    }
    decoded.arguments = reader.TextList("arguments");
    if (reader.Ok() && !reader.AtEnd()) {
        reader.Fail("bytes after the arguments");
    }
    if (!reader.Ok()) {
        return Malformed(reader.Error());
    }
    // Only now is the caller's object changed; after any failure it is as before.
    call = std::move(decoded);
    return check;
}

FrameCheck DecodeAnswer(const QByteArray& frame, AnswerFrame& answer)
{
    Reader reader(frame);
    FrameCheck check = ReadPrologue(frame, reader, FrameKind::Answer);
    if (check.status != FrameStatus::Complete) {
        return check;
    }
    AnswerFrame decoded;
    // Any nonzero byte counts as true, while EncodeAnswer writes only 0 or 1.
    decoded.accepted = reader.U8("answer") != 0;
    decoded.result = reader.U8("answer") != 0;
    decoded.error = reader.Text("error text");
    decoded.values = reader.TextList("values");
    if (reader.Ok() && !reader.AtEnd()) {
        reader.Fail("bytes after the values");
    }
    if (!reader.Ok()) {
        return Malformed(reader.Error());
    }
    answer = std::move(decoded);
    return check;
}

} // namespace UniqueIPC
} // namespace Zelmar
