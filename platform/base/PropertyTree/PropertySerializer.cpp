/*
 * Writes a property tree as indented JSON and reads it back. JsonWriter descends the tree and
 * picks plain JSON for a node where that loses nothing, or else a tagged object that spells out
 * array mark, value and children. JsonReader is a recursive descent parser over one text, with a
 * shared position that its methods move forward, and it recognises the tagged form by its first
 * key. The two halves must agree on that form and on the depth limits. Errors on either side are
 * thrown as PropertyException.
 */
#include "base/PropertyTree/PropertySerializer.h"

#include "base/PropertyTree/PropertyException.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Zelmar {
namespace Core {

namespace {

const char* const kTagKey = "@property";
// Deep enough for any tree this program builds, shallow enough that reading hostile text cannot
// exhaust the stack of a worker thread. A node costs at most four JSON levels in the tagged form.
constexpr int kMaxPropertyDepth = 200;
// Comes to 808. The deepest tree the writer accepts, 200 nodes all tagged, needs at most 800
// levels, so the reader does not refuse what the writer produced.
constexpr int kMaxJsonDepth = 4 * kMaxPropertyDepth + 8;

void CheckFormat(int format)
{
    if (format != PropertySerializer::FORMAT_JSON) {
        ZELMAR_THROW(PropertyException("Unsupported property tree format " + std::to_string(format)));
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

class JsonWriter {
public:
    // A node's name is written by whatever encloses it, so the root gets an outer object with one
    // member, as in {"root": ...}. Level 1 is the indentation inside that object, and depth counts
    // the root as 1.
    std::string Write(const Property& tree)
    {
        m_text = "{\n";
        Indent(1);
        WriteString(tree.GetName());
        m_text += ": ";
        WriteNode(tree, 1, 1);
        m_text += "\n}\n";
        return std::move(m_text);
    }

private:
    // JSON has no notation for infinities and NaN; they need the tagged form's "double" member.
    // Nodes without a double count as finite.
    static bool IsFinite(const Property& node)
    {
        return node.GetValueType() != Property::ValueType::Double || std::isfinite(node.GetDouble());
    }

    // True where plain JSON would lose something: a value beside children or an array mark, a
    // double that is not finite, or names of children in an array.
    static bool NeedsTaggedForm(const Property& node)
    {
        if (node.HasValue()) {
            return node.Count() > 0 || node.IsArray() || !IsFinite(node);
        }
        if (node.IsArray()) {
            for (const Property& child : node) {
                if (!child.GetName().empty()) {
                    return true;
                }
            }
            return false;
        }
        // An ordinary object that begins with this key would be read back as a tagged node. Only
        // the first child matters, because the reader tests only the first key.
        return node.Count() > 0 && node.Child(size_t(0)).GetName() == kTagKey;
    }

    void Indent(int level) { m_text.append(static_cast<size_t>(level) * 4, ' '); }

    void WriteString(const std::string& text)
    {
        static const char* const kHex = "0123456789abcdef";
        m_text += '"';
        for (char c : text) {
            switch (c) {
            case '"':
                m_text += "\\\"";
                break;
            case '\\':
                m_text += "\\\\";
                break;
            case '\n':
                m_text += "\\n";
                break;
            case '\r':
                m_text += "\\r";
                break;
            case '\t':
                m_text += "\\t";
                break;
            case '\b':
                m_text += "\\b";
                break;
            case '\f':
                m_text += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    m_text += "\\u00";
                    m_text += kHex[(c >> 4) & 0xF];
                    m_text += kHex[c & 0xF];
                } else {
                    // Bytes from 0x80 up go out as they are: UTF-8 stays readable, and bytes that are
                    // not UTF-8 still come back unchanged.
                    m_text += c;
                }
            }
        }
        m_text += '"';
    }

    // Expects a finite double; WriteNode and WriteTagged sort out the others before they call it.
    void WriteScalar(const Property& node)
    {
        switch (node.GetValueType()) {
        case Property::ValueType::String:
            WriteString(node.GetString());
            break;
        case Property::ValueType::Bool:
            m_text += node.GetBool() ? "true" : "false";
            break;
        case Property::ValueType::Integer:
            m_text += std::to_string(node.GetInt64());
            break;
        case Property::ValueType::Double: {
            // The shortest form of a double takes at most 24 characters, so the buffer cannot run
            // out.
            char buffer[64];
            const auto result = std::to_chars(buffer, buffer + sizeof(buffer), node.GetDouble());
            std::string number(buffer, result.ptr);
            // The shortest form that reads back to the same double; a decimal point marks it as one.
            if (number.find_first_of(".e") == std::string::npos) {
                // 3.0 comes from to_chars as "3" and would be read back as an integer; it is
                // written as "3.0", while "1e+30" stays as it is.
                number += ".0";
            }
            m_text += number;
            break;
        }
        case Property::ValueType::None:
            m_text += "null";
            break;
        }
    }

    void WriteNode(const Property& node, int level, int depth)
    {
        // The root has depth 1, so 200 levels pass and the 201st throws. This also bounds the
        // recursion through WriteChildren and WriteTagged.
        if (depth > kMaxPropertyDepth) {
            ZELMAR_THROW(PropertyException("Property tree is deeper than " + std::to_string(kMaxPropertyDepth)
                + " levels at " + "'" + node.GetName() + "'"));
        }
        // This test must come first: each branch below writes only part of a node and relies on
        // the rest being absent.
        if (NeedsTaggedForm(node)) {
            WriteTagged(node, level, depth);
        } else if (node.HasValue()) {
            WriteScalar(node);
        } else if (node.IsArray()) {
            WriteChildren(node, level, depth, '[', ']', false);
        } else {
            // Also takes a node with neither value nor children; it is written as {} and reads
            // back as the same empty node.
            WriteChildren(node, level, depth, '{', '}', true);
        }
    }

    // level steers only the indentation, while depth counts tree nodes. They drift apart below a
    // tagged node, whose children sit three levels further in but one node deeper.
    void WriteChildren(const Property& node, int level, int depth, char open, char close, bool named)
    {
        m_text += open;
        if (node.Count() == 0) {
            m_text += close;
            return;
        }
        bool first = true;
        for (const Property& child : node) {
            m_text += first ? "\n" : ",\n";
            first = false;
            Indent(level + 1);
            if (named) {
                WriteString(child.GetName());
                m_text += ": ";
            }
            WriteNode(child, level + 1, depth + 1);
        }
        m_text += '\n';
        Indent(level);
        m_text += close;
    }

    // Writes {"@property": {"array": false, "value": 5, "children": [{"a": 1}, {"a": 2}]}}. Each
    // child is an object of its own with one member, so empty and repeated names keep their order
    // even inside an array.
    void WriteTagged(const Property& node, int level, int depth)
    {
        m_text += "{\n";
        Indent(level + 1);
        WriteString(kTagKey);
        m_text += ": {\n";
        Indent(level + 2);
        // Written for each tagged node, so the optional members after it can all start with a
        // comma.
        m_text += "\"array\": ";
        m_text += node.IsArray() ? "true" : "false";
        if (node.HasValue()) {
            m_text += ",\n";
            Indent(level + 2);
            if (IsFinite(node)) {
                m_text += "\"value\": ";
                WriteScalar(node);
            } else {
                // Stored as a word in quotes under a key of its own, so it cannot be mistaken for
                // a string value.
                const double value = node.GetDouble();
                m_text += "\"double\": ";
                m_text += std::isnan(value) ? "\"nan\"" : (value > 0 ? "\"inf\"" : "\"-inf\"");
            }
        }
        if (node.Count() > 0) {
            m_text += ",\n";
            Indent(level + 2);
            m_text += "\"children\": [";
            bool first = true;
            for (const Property& child : node) {
                m_text += first ? "\n" : ",\n";
                first = false;
                Indent(level + 3);
                m_text += "{";
                WriteString(child.GetName());
                m_text += ": ";
                WriteNode(child, level + 3, depth + 1);
                m_text += "}";
            }
            m_text += '\n';
            Indent(level + 2);
            m_text += ']';
        }
        m_text += '\n';
        Indent(level + 1);
        m_text += "}\n";
        Indent(level);
        m_text += '}';
    }

    std::string m_text;
};

// ---------------------------------------------------------------------------------------------
// Reading

class JsonReader {
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit JsonReader(const std::string& text)
        : m_text(text)
    {
        // A byte-order mark from an editor is not part of the data.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            m_position = 3;
        }
    }

    // Reads exactly one root: an object with a single member, whose key becomes the name of the
    // root node. A second member or text after the closing brace is refused, not ignored.
    Property Read()
    {
        SkipSpace();
        if (AtEnd()) {
            Fail("the text is empty");
        }
        Expect('{', "'{' opening the root object");
        SkipSpace();
        if (Peek() == '}') {
            Fail("the root object is empty; it must hold one member, the root's name and content");
        }
        std::string name = ReadString();
        SkipSpace();
        Expect(':', "':' after the root's name");
        Property root = ReadNode(std::move(name));
        SkipSpace();
        if (Peek() == ',') {
            Fail("the root object holds more than one member");
        }
        Expect('}', "'}' closing the root object");
        SkipSpace();
        if (!AtEnd()) {
            Fail("unexpected text after the root object");
        }
        return root;
    }

private:
    bool AtEnd() const { return m_position >= m_text.size(); }
    // '\0' stands for the end of the text, but the text may hold that byte as well; code that must
    // tell them apart asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_position]; }

    // Derives line and column from m_position only now, so normal reading need not count them.
    // Columns count bytes, so a letter of two UTF-8 bytes moves the column by two. Callers step
    // m_position back where it has already passed the offending character.
    [[noreturn]] void Fail(const std::string& what) const
    {
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < m_position && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        ZELMAR_THROW(PropertyException("Malformed property tree text at line " + std::to_string(line) + ", column "
            + std::to_string(column) + ": " + what));
    }

    void SkipSpace()
    {
        while (!AtEnd()) {
            const char c = m_text[m_position];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_position;
        }
    }

    void Expect(char c, const char* what)
    {
        SkipSpace();
        if (Peek() != c || AtEnd()) {
            Fail(std::string("expected ") + what);
        }
        ++m_position;
    }

    // Counts the JSON level being opened, so deep nesting ends in an exception before the
    // recursion uses up the stack. Each Enter needs its Leave on the normal path; after a failure
    // the count no longer matters, as the exception ends the whole read.
    void Enter()
    {
        if (++m_depth > kMaxJsonDepth) {
            Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
    }
    void Leave() { --m_depth; }

    // Moves on only after a full match. It does not look at what follows: in "truex" the word is
    // taken and the x is then refused by whoever expects a comma or a closing bracket.
    bool ConsumeWord(const char* word)
    {
        const size_t length = std::strlen(word);
        if (m_text.compare(m_position, length, word) == 0) {
            m_position += length;
            return true;
        }
        return false;
    }

    unsigned ReadHex4()
    {
        // m_position does not pass the end of the text, so this subtraction cannot wrap around.
        if (m_text.size() - m_position < 4) {
            Fail("incomplete \\u escape");
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_position++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                // Back onto the bad digit, so that the message gives its place.
                --m_position;
                Fail("invalid hexadecimal digit in a \\u escape");
            }
        }
        return value;
    }

    // Appends one code point as one to four bytes: 0xE9 becomes C3 A9, from 0xE9 >> 6 = 3 and 0xE9
    // & 0x3F = 0x29. ReadString removes surrogates before it calls this.
    static void AppendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Skips leading blanks, then returns the text between the quotes with its escapes resolved.
    // Bytes from 0x80 up are copied without a check, matching the writer.
    std::string ReadString()
    {
        SkipSpace();
        if (Peek() != '"' || AtEnd()) {
            Fail("expected a string");
        }
        ++m_position;
        std::string out;
        while (true) {
            if (AtEnd()) {
                Fail("unterminated string");
            }
            const char c = m_text[m_position++];
            if (c == '"') {
                return out;
            }
            // JSON wants these characters escaped; a raw line break therefore fails here instead
            // of running on to the next quote.
            if (static_cast<unsigned char>(c) < 0x20) {
                --m_position;
                Fail("control character inside a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd()) {
                Fail("unterminated escape");
            }
            const char escaped = m_text[m_position++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = ReadHex4();
                // A low surrogate is valid only as the second half of a pair, which the branch
                // below reads together with the first half.
                if (code >= 0xDC00 && code <= 0xDFFF) {
                    Fail("lone low surrogate in a \\u escape");
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (!ConsumeWord("\\u")) {
                        Fail("high surrogate without its low surrogate");
                    }
                    const unsigned low = ReadHex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        Fail("high surrogate without its low surrogate");
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                --m_position;
                Fail(std::string("unknown escape '\\") + escaped + "'");
            }
        }
    }

    // First walks over the number by the JSON grammar, then converts exactly that stretch.
    // from_chars alone is looser: it would take "01" or "1." as well. A point or an exponent makes
    // the value a double even when it is whole.
    void ReadNumber(Property& node)
    {
        const size_t start = m_position;
        bool integer = true;
        if (Peek() == '-') {
            ++m_position;
        }
        // A leading zero stands alone: of "012" only the 0 is taken, and the caller then stops at
        // the 1.
        if (Peek() == '0') {
            ++m_position;
        } else if (Peek() >= '1' && Peek() <= '9') {
            while (Peek() >= '0' && Peek() <= '9') {
                ++m_position;
            }
        } else {
            Fail("invalid number");
        }
        if (Peek() == '.') {
            integer = false;
            ++m_position;
            if (!(Peek() >= '0' && Peek() <= '9')) {
                Fail("digits expected after the decimal point");
            }
            while (Peek() >= '0' && Peek() <= '9') {
                ++m_position;
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integer = false;
            ++m_position;
            if (Peek() == '+' || Peek() == '-') {
                ++m_position;
            }
            if (!(Peek() >= '0' && Peek() <= '9')) {
                Fail("digits expected in the exponent");
            }
            while (Peek() >= '0' && Peek() <= '9') {
                ++m_position;
            }
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_position;
        if (integer) {
            int64_t value = 0;
            // 9223372036854775807 still fits and stays an integer; 9223372036854775808 is out of
            // range and goes on to the conversion to double.
            const auto result = std::from_chars(first, last, value);
            if (result.ec == std::errc() && result.ptr == last) {
                node.SetValue(value);
                return;
            }
            // Beyond 64 bits a whole number can only be kept approximately.
        }
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec != std::errc() || result.ptr != last) {
            // Back to the first character, so that the message for a number such as 1e999 points
            // at its start and not behind it.
            m_position = start;
            Fail("number out of range");
        }
        node.SetValue(value);
    }

    // A plain JSON value (no children) into node.
    bool ReadScalar(Property& node)
    {
        // When nothing fits, false is returned with the position unmoved, so ReadNode can still
        // show the offending character.
        const char c = Peek();
        if (c == '"') {
            node.SetValue(ReadString());
        } else if (ConsumeWord("true")) {
            node.SetValue(true);
        } else if (ConsumeWord("false")) {
            node.SetValue(false);
        } else if (ConsumeWord("null")) {
            // An empty node.
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            ReadNumber(node);
        } else {
            return false;
        }
        return true;
    }

    // Reads whatever value comes next into a new node of the given name. It calls itself again
    // through ReadArray and ReadObject, which count the levels; a scalar adds none.
    Property ReadNode(std::string name)
    {
        SkipSpace();
        Property node(std::move(name));
        if (AtEnd()) {
            Fail("a value expected");
        }
        if (Peek() == '[') {
            node.SetArrayType(true);
            ReadArray(node);
        } else if (Peek() == '{') {
            ReadObject(node);
        } else if (!ReadScalar(node)) {
            Fail(std::string("unexpected character '") + Peek() + "'");
        }
        return node;
    }

    // The items of a list whose opening was just read, up to `close` and the comma between them.
    // `readItem` reads one item; it returns false where it has read the end of the list itself.
    template <typename ReadItem> void ReadItems(char close, const char* expected, const ReadItem& readItem)
    {
        SkipSpace();
        // An empty list is settled here, since readItem expects an item to be there.
        if (Peek() == close) {
            ++m_position;
            return;
        }
        // After a comma another item must follow, so a trailing comma as in [1,] fails inside
        // readItem.
        while (readItem()) {
            SkipSpace();
            if (Peek() != ',') {
                // Consumes the closing character, or fails with the caller's message if something
                // else stands there.
                Expect(close, expected);
                return;
            }
            ++m_position;
        }
    }

    void ReadArray(Property& node)
    {
        Enter();
        // Steps over the bracket that ReadNode only looked at.
        ++m_position;
        ReadItems(']', "',' or ']' in an array", [&] {
            node.AddChild(ReadNode(std::string()));
            return true;
        });
        Leave();
    }

    void ReadObject(Property& node)
    {
        Enter();
        ++m_position;
        bool first = true;
        ReadItems('}', "',' or '}' in an object", [&] {
            std::string key = ReadString();
            SkipSpace();
            Expect(':', "':' after a name");
            // Mirrors NeedsTaggedForm: the key has its special meaning only as the first member,
            // and further down it is an ordinary child name.
            if (first && key == kTagKey) {
                ReadTagged(node);
                SkipSpace();
                // The object's closing brace is consumed here, so false tells ReadItems to stop
                // without looking for it.
                Expect('}', "'}': a tagged node holds nothing beside \"@property\"");
                return false;
            }
            first = false;
            node.AddChild(ReadNode(std::move(key)));
            return true;
        });
        Leave();
    }

    // Fills node from the object behind the tag. The members may come in any order, and one that
    // is absent leaves the node's default: no array mark, no value, no children. Unknown members
    // are refused, so no content is dropped silently.
    void ReadTagged(Property& node)
    {
        Enter();
        SkipSpace();
        Expect('{', "'{' opening a tagged node");
        ReadItems('}', "',' or '}' in a tagged node", [&] {
            const std::string key = ReadString();
            Expect(':', "':' after a name");
            SkipSpace();
            if (key == "array") {
                if (ConsumeWord("true")) {
                    node.SetArrayType(true);
                } else if (!ConsumeWord("false")) {
                    Fail("\"array\" must be true or false");
                }
            } else if (key == "value") {
                if (Peek() == '[' || Peek() == '{' || !ReadScalar(node)) {
                    Fail("\"value\" must be a string, a number or a bool");
                }
            } else if (key == "double") {
                // The three words are those WriteTagged uses for doubles that are not finite.
                const std::string text = ReadString();
                if (text == "nan") {
                    node.SetValue(std::nan(""));
                } else if (text == "inf") {
                    node.SetValue(HUGE_VAL);
                } else if (text == "-inf") {
                    node.SetValue(-HUGE_VAL);
                } else {
                    Fail("\"double\" must be \"nan\", \"inf\" or \"-inf\"");
                }
            } else if (key == "children") {
                ReadTaggedChildren(node);
            } else {
                Fail("unknown member \"" + key + "\" of a tagged node");
            }
            return true;
        });
        Leave();
    }

    void ReadTaggedChildren(Property& node)
    {
        Enter();
        Expect('[', "'[' opening the children of a tagged node");
        ReadItems(']', "',' or ']' in the children of a tagged node", [&] {
            // The object around a child is a level of its own. With those of ReadObject,
            // ReadTagged and the list here, that makes the four levels a tagged node may cost.
            Enter();
            Expect('{', "'{' around a child of a tagged node");
            std::string name = ReadString();
            Expect(':', "':' after a name");
            node.AddChild(ReadNode(std::move(name)));
            Expect('}', "'}': a child of a tagged node is an object with one member");
            Leave();
            return true;
        });
        Leave();
    }

    const std::string& m_text;
    // Next byte to read; at most the length of the text, which ConsumeWord relies on when it
    // compares from here.
    size_t m_position = 0;
    // JSON levels open now, which can be up to four times the number of nested nodes.
    int m_depth = 0;
};

} // namespace

void PropertySerializer::Serialize(const Property& tree, IDataOutput& output, int format)
{
    CheckFormat(format);
    // The whole text is built before output is touched, so a tree that is too deep throws without
    // anything having been written.
    output.Write(JsonWriter().Write(tree));
}

void PropertySerializer::Deserialize(Property& tree, IDataInput& input, int format)
{
    CheckFormat(format);
    // Must be a named variable: the reader refers to this string while it parses.
    const std::string text = input.ReadAll();
    // The tree is replaced only once the whole text has been read; on malformed text it keeps its
    // former content.
    tree = JsonReader(text).Read();
}

void PropertySerializer::Deserialize(Property& tree, const std::shared_ptr<IDataInput>& input, int format)
{
    if (!input) {
        // A null pointer is reported as a PropertyException, like the other failures here, before
        // it is dereferenced below.
        ZELMAR_THROW(PropertyException("No input to read a property tree from"));
    }
    Deserialize(tree, *input, format);
}

} // namespace Core
} // namespace Zelmar
