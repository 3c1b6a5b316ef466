/*
 * Checks that property trees come back from JSON text exactly as they went in, and that faulty
 * text is refused without touching the target tree. Write and Read carry a tree to text and back,
 * and a table of builder functions supplies shapes that JSON expresses directly as well as ones it
 * does not. A root becomes the single member of the outer object, and the reader also knows a
 * tagged form built around an "@property" member. A second table pairs faulty texts with a piece
 * of the message each must produce.
 */
#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/PropertyException.h"
#include "base/PropertyTree/PropertySerializer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using Zelmar::Core::DataInputFile;
using Zelmar::Core::DataInputString;
using Zelmar::Core::DataOutputString;
using Zelmar::Core::Property;
using Zelmar::Core::PropertyException;
using Zelmar::Core::PropertySerializer;

using namespace std::string_literals;

namespace {

std::string Write(const Property& tree)
{
    DataOutputString output;
    PropertySerializer::Serialize(tree, output, PropertySerializer::FORMAT_JSON);
    return output.GetString();
}

// Starts from an unnamed empty tree, so everything in the result comes from the text. A parse
// error leaves as an exception and fails the calling test.
Property Read(const std::string& text)
{
    Property tree;
    PropertySerializer::Deserialize(tree, DataInputString::Create(text), true);
    return tree;
}

template <class T>
Property Value(const std::string& name, const T& value)
{
    Property node(name);
    node.SetValue(value);
    return node;
}

// The mark is set on the node itself, so an array without children still differs from an empty
// object.
Property Array(const std::string& name)
{
    Property node(name);
    node.SetArrayType();
    return node;
}

struct TreeCase {
    const char* title;
    // Called in the test body, so the tree is built when the case runs and not when the cases are
    // registered.
    std::function<Property()> make;
};

void PrintTo(const TreeCase& treeCase, std::ostream* out)
{
    *out << treeCase.title;
}

class PropertySerializerRoundTrip : public ::testing::TestWithParam<TreeCase> {
};

TEST_P(PropertySerializerRoundTrip, ReadsBackExactlyWhatWasWritten)
{
    const Property tree = GetParam().make();
    const std::string text = Write(tree);
    const Property back = Read(text);
    EXPECT_EQ(back, tree) << text;
    // Writing the result once more must give the same text, which also shows up a difference that
    // the tree comparison does not look at.
    EXPECT_EQ(Write(back), text);
}

Property EveryValue()
{
    Property root("values");
    root.AddChild("empty", "");
    root.AddChild("unicode", "Видео 映画 🎬 \"quoted\" back\\slash /");
    root.AddChild("control", "tab\tnew\nline\r\x01\x1f"s);
    // The s suffix keeps the full length of three characters; a plain literal would end at the
    // zero byte and leave only "a".
    root.AddChild("nul", "a\0b"s);
    // 0xFF and 0xFE never occur in UTF-8, and the final 0xE9 starts a sequence that is not
    // completed. The bytes must still come back unchanged.
    root.AddChild("notUtf8", "\xff\xfe latin \xe9"s);
    root.AddChild("true", true);
    root.AddChild("false", false);
    root.AddChild("zero", 0);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it directly
    // would give a wider type.
    root.AddChild("int", -2147483647 - 1);
    root.AddChild("int64Min", std::numeric_limits<int64_t>::min());
    root.AddChild("int64Max", std::numeric_limits<int64_t>::max());
    // Neither 0.1 nor a third has an exact binary form, so the text needs enough digits to lead
    // back to the very same double.
    root.AddChild("tenth", 0.1);
    root.AddChild("third", 1.0 / 3.0);
    // Has to keep a mark of being a double in the text, such as the ".0", or it would read back as
    // an integer.
    root.AddChild("wholeDouble", 2.0);
    root.AddChild("negativeZero", -0.0);
    // This is the largest finite double, and the next value is the smallest one above zero.
    root.AddChild("huge", 1.7976931348623157e308);
    root.AddChild("tiny", 4.9406564584124654e-324);
    root.AddChild("negative", -123.456e-7);
    // JSON has no number syntax for NaN or the infinities, so these three need some other form in
    // the text.
    root.AddChild("nan", std::nan(""));
    root.AddChild("infinity", HUGE_VAL);
    root.AddChild("minusInfinity", -HUGE_VAL);
    return root;
}

// JSON arrays have no member names, so the names inside each device are what a plain array would
// lose.
Property DisabledDevices()
{
    // Both levels marked as arrays, the inner ones holding named strings.
    Property root = Array("disabledDevices");
    for (const char* product : {"0825", "082D"}) {
        Property device = Array("");
        device.AddChild("vendorID", "046D");
        device.AddChild("productID", product);
        root.AddChild(device);
    }
    return root;
}

Property DestinationHistory()
{
    Property root = Array("lastDestinationDirectories");
    Property entry = Array("");
    entry.AddChild("path", "/home/user/Видео");
    root.AddChild(entry);
    Property current = Array("");
    // An empty string is a value, so it must not come back as a node without one.
    current.AddChild("currentSelectedPath", "");
    root.AddChild(current);
    return root;
}

// Builds from the inside out: each pass wraps the tree so far in a new parent, so the leaf ends up
// under as many parents as levels, and the last one made is the root. Odd passes give unnamed
// parents and every third pass, from 0 on, gives an array. The first four are thus the array
// "level0", an unnamed object, the object "level2" and an unnamed array.
Property Deep(int levels)
{
    Property leaf = Value("leaf", levels);
    for (int i = 0; i < levels; ++i) {
        Property parent(i % 2 ? "" : "level" + std::to_string(i));
        parent.SetArrayType(i % 3 == 0);
        parent.AddChild(leaf);
        leaf = parent;
    }
    return leaf;
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertySerializerRoundTrip,
    ::testing::Values(TreeCase{"EveryValueType", EveryValue}, TreeCase{"EmptyUnnamedRoot", []() { return Property(); }},
        TreeCase{"RootWithValue", []() { return Value("hotkeys", "Ctrl+O"); }},
        TreeCase{"EmptyArrayAndEmptyObject",
            []() {
                // The three children are all empty and differ only in name and array mark, so both
                // must be kept for nodes that hold nothing.
                Property root("root");
                root.AddChild(Array("list"));
                root.AddChild(Property("object"));
                root.AddChild(Property(""));
                return root;
            }},
        TreeCase{"RepeatedAndUnnamedChildrenInOrder",
            []() {
                // A reader that gathered members by name would merge the two "b" children or sort
                // "a" ahead of them. Names may repeat and the order counts.
                Property root("root");
                root.AddChild("b", 1);
                root.AddChild("a", 2);
                root.AddChild("b", 3);
                root.AddChild("", "unnamed");
                root.AddChild("", "again");
                return root;
            }},
        TreeCase{"ArrayOfStrings",
            []() {
                Property root = Array("lastUsedPresetsHistory");
                root.AddChild("", "mp4_hd");
                root.AddChild("", "");
                root.AddChild("", "avi");
                return root;
            }},
        TreeCase{"ArrayMixingNamedAndUnnamed",
            []() {
                // One child has a name and the other has none, so neither a plain JSON array nor
                // an object with distinct names describes the node directly.
                Property root = Array("mixed");
                root.AddChild("", 1);
                root.AddChild("named", 2);
                return root;
            }},
        TreeCase{"NodesWithValueAndChildren",
            []() {
                Property root("root");
                // A JSON value is either a scalar or a container, while this node is both 5.5 and
                // the parent of a child. The next one has a value and an array mark but no
                // children.
                Property both = Value("both", 5.5);
                both.AddChild("child", "x");
                root.AddChild(both);
                Property list = Value("markedArrayWithValue", "v");
                list.SetArrayType();
                root.AddChild(list);
                return root;
            }},
        TreeCase{"FirstChildNamedLikeTheTag",
            []() {
                Property root("root");
                Property object("object");
                // An ordinary child may bear the same name as the tag and come first, where it
                // looks most like the tagged form. It must return as a normal child.
                object.AddChild("@property", "not a tag");
                object.AddChild("other", 1);
                root.AddChild(object);
                return root;
            }},
        TreeCase{"DisabledDevices", DisabledDevices}, TreeCase{"DestinationHistory", DestinationHistory},
        TreeCase{"NestedArrays",
            []() {
                Property root = Array("matrix");
                // The rows grow by one element each: an empty one, then 10, then 20 and 21.
                for (int row = 0; row < 3; ++row) {
                    Property line = Array("");
                    for (int column = 0; column < row; ++column) {
                        line.AddChild("", row * 10 + column);
                    }
                    root.AddChild(line);
                }
                return root;
            }},
        TreeCase{"DeepTree", []() { return Deep(190); }}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.title; });

TEST(PropertySerializer, PlainTreesAreWrittenAsPlainJson)
{
    Property root = Array("devices");
    // Left unnamed, so as an array element it needs no tag and is written as a bare object.
    Property device;
    device.AddChild("vendorID", "046D");
    device.AddChild("count", 2);
    device.AddChild("ratio", 1.0);
    device.AddChild("enabled", false);
    root.AddChild(device);

    // The whole text is fixed here, including four spaces per level, the children in the order
    // they were added, the ".0" that keeps a whole double a double, and the newline at the end.
    EXPECT_EQ(Write(root),
        "{\n"
        "    \"devices\": [\n"
        "        {\n"
        "            \"vendorID\": \"046D\",\n"
        "            \"count\": 2,\n"
        "            \"ratio\": 1.0,\n"
        "            \"enabled\": false\n"
        "        }\n"
        "    ]\n"
        "}\n");
}

TEST(PropertySerializer, ReadsHandWrittenJson)
{
    // The text opens with a UTF-8 byte order mark, which the reader must skip. The spacing is
    // deliberately uneven, and the two array elements use the same member name.
    const Property tree = Read("\xEF\xBB\xBF{ \"presets\" : [ {\"mp4\": \"mp4_hd\", \"avi\": \"avi_default\"},"
                               " {\"mp4\": \"mp4_other\", \"empty\": null, \"size\": 3, \"scale\": 2e0,"
                               " \"big\": 123456789012345678901234567890, \"esc\": \"\\u00e9\\ud83c\\udfac\\/\"} ] }");

    EXPECT_EQ(tree.GetName(), "presets");
    EXPECT_TRUE(tree.IsArray());
    ASSERT_EQ(tree.Count(), 2u);
    EXPECT_EQ(tree.Child(size_t(0)).GetName(), "");
    // In a path, a number picks an unnamed element by position and a name picks a member, so
    // "0/mp4" is the "mp4" of the first element.
    EXPECT_EQ(tree.ChildByPath("0/mp4").GetString(), "mp4_hd");
    EXPECT_EQ(tree.ChildByPath("1/mp4").GetString(), "mp4_other");
    // A JSON null becomes a node that has neither a value nor children.
    EXPECT_FALSE(tree.ChildByPath("1/empty").HasValue());
    EXPECT_EQ(tree.ChildByPath("1/empty").Count(), 0u);
    EXPECT_EQ(tree.ChildByPath("1/size").GetInt(), 3);
    // 2e0 is a whole number, but the exponent makes it a double.
    EXPECT_EQ(tree.ChildByPath("1/scale").GetValueType(), Property::ValueType::Double);
    // Thirty digits do not fit a 64-bit integer, so the number is read as the nearest double
    // instead of being refused.
    EXPECT_DOUBLE_EQ(tree.ChildByPath("1/big").GetDouble(), 1.2345678901234568e29);
    // The escape 00e9 becomes the two bytes C3 A9. The surrogates d83c and dfac join into the
    // single code point 1F3AC, which takes four bytes, and the escaped slash becomes a plain one.
    EXPECT_EQ(tree.ChildByPath("1/esc").GetString(), "\xC3\xA9\xF0\x9F\x8E\xAC/");
}

struct MalformedCase {
    const char* title;
    std::string text;
    // A piece of the message that says what is wrong.
    const char* reason;
};

void PrintTo(const MalformedCase& malformedCase, std::ostream* out)
{
    *out << malformedCase.title;
}

class PropertySerializerMalformed : public ::testing::TestWithParam<MalformedCase> {
};

TEST_P(PropertySerializerMalformed, ThrowsAndLeavesTheTreeAsItWas)
{
    // The tree starts with content, so a reader that cleared or filled it before finding the error
    // would be noticed. This matters most for text such as TrailingText, where a complete root has
    // been read before the fault appears.
    Property tree = Value("kept", 1);
    try {
        PropertySerializer::Deserialize(tree, DataInputString::Create(GetParam().text), 1);
        FAIL() << "no exception";
    } catch (const PropertyException& e) {
        const std::string message = e.what();
        // Each message must also give the place of the fault, not just the reason.
        EXPECT_NE(message.find("line"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    }
    EXPECT_EQ(tree, Value("kept", 1));
}

// Some reasons name the character the reader was waiting for. In 01 the zero is already a complete
// number, so the 1 stands where '}' is due; 1. and 1e stop where digits must follow.
// HostileNesting must be refused for its depth, not for the closing brackets it lacks. The Tagged
// cases show that "@property" must stand alone in its object, takes only known members, and checks
// the kind of each one.
INSTANTIATE_TEST_SUITE_P(Cases, PropertySerializerMalformed,
    ::testing::Values(MalformedCase{"Empty", "", "empty"}, MalformedCase{"OnlySpace", " \n\t", "empty"},
        MalformedCase{"TopLevelArray", "[1]", "'{'"}, MalformedCase{"TopLevelScalar", "\"x\"", "'{'"},
        MalformedCase{"NoRootMember", "{}", "one member"},
        MalformedCase{"TwoRootMembers", "{\"a\": 1, \"b\": 2}", "more than one"},
        MalformedCase{"MissingColon", "{\"a\" 1}", "':'"}, MalformedCase{"MissingValue", "{\"a\":}", "unexpected"},
        MalformedCase{"Truncated", "{\"a\": [1, 2", "']'"}, MalformedCase{"TruncatedAfterColon", "{\"a\":", "value"},
        MalformedCase{"MisspeltLiteral", "{\"a\": tru}", "unexpected"},
        MalformedCase{"TrailingComma", "{\"a\": [1, 2,]}", "unexpected"},
        MalformedCase{"TrailingText", "{\"a\": 1} x", "after the root"},
        MalformedCase{"UnterminatedString", "{\"a\": \"abc}", "unterminated"},
        MalformedCase{"RawNewlineInString", "{\"a\": \"a\nb\"}", "control character"},
        MalformedCase{"UnknownEscape", "{\"a\": \"\\x\"}", "unknown escape"},
        MalformedCase{"BadUnicodeEscape", "{\"a\": \"\\u12g4\"}", "hexadecimal"},
        MalformedCase{"ShortUnicodeEscape", "{\"a\": \"\\u12", "incomplete"},
        MalformedCase{"LoneHighSurrogate", "{\"a\": \"\\ud83c\"}", "surrogate"},
        MalformedCase{"LoneLowSurrogate", "{\"a\": \"\\udfac\"}", "surrogate"},
        MalformedCase{"LeadingZero", "{\"a\": 01}", "'}'"}, MalformedCase{"BareDecimalPoint", "{\"a\": 1.}", "digits"},
        MalformedCase{"EmptyExponent", "{\"a\": 1e}", "digits"}, MalformedCase{"PlusSign", "{\"a\": +1}", "unexpected"},
        MalformedCase{"DoubleOutOfRange", "{\"a\": 1e999}", "out of range"},
        MalformedCase{"HostileNesting", "{\"a\": " + std::string(100000, '[') + "}", "deeper"},
        MalformedCase{"TaggedUnknownMember", "{\"a\": {\"@property\": {\"colour\": 1}}}", "unknown member"},
        MalformedCase{"TaggedExtraMember", "{\"a\": {\"@property\": {}, \"b\": 1}}", "nothing beside"},
        MalformedCase{"TaggedBadDouble", "{\"a\": {\"@property\": {\"double\": \"big\"}}}", "\"double\""},
        MalformedCase{"TaggedContainerValue", "{\"a\": {\"@property\": {\"value\": [1]}}}", "\"value\""},
        MalformedCase{"TaggedChildNotObject", "{\"a\": {\"@property\": {\"children\": [1]}}}", "'{'"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.title; });

TEST(PropertySerializer, RefusesUnknownFormatsAndTreesTooDeepToReadBack)
{
    DataOutputString output;
    // The formats 2 here and 0 below are both refused, while 1 is accepted elsewhere in these
    // tests.
    EXPECT_THROW(PropertySerializer::Serialize(Property("x"), output, 2), PropertyException);
    Property tree;
    EXPECT_THROW(PropertySerializer::Deserialize(tree, DataInputString::Create("{\"x\": 1}"), 0), PropertyException);
    // A tree of 190 levels makes the round trip above, so the depth limit for this shape lies
    // between 190 and 400. The writer has to apply it too, or it would produce text that the
    // reader refuses.
    EXPECT_THROW(PropertySerializer::Serialize(Deep(400), output, 1), PropertyException);
    // The same output served both failed calls, so a refusal must come before any text is handed
    // over.
    EXPECT_EQ(output.GetString(), "");
}

TEST(PropertySerializer, ReadsFromEveryKindOfInput)
{
    const Property expected = DisabledDevices();
    const std::string text = Write(expected);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = folder.filePath(QStringLiteral("devices.json"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    // Closing flushes Qt's buffer, so the whole text is in the file before it is opened for
    // reading.
    file.close();

    Property fromFile;
    PropertySerializer::Deserialize(fromFile, DataInputFile(fileName.toStdString()), true);
    EXPECT_EQ(fromFile, expected);

    Property fromStream;
    DataInputString stream(text);
    // This overload takes the input first and the tree second, the reverse of the other calls.
    PropertySerializer::Deserialize(stream, fromStream, 1);
    EXPECT_EQ(fromStream, expected);

    Property none;
    // A null input is reported with the serializer's own exception type, so callers can catch it
    // together with parse errors.
    EXPECT_THROW(PropertySerializer::Deserialize(none, std::shared_ptr<Zelmar::Core::IDataInput>(), 1),
        PropertyException);
}

} // namespace
