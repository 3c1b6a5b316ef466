/*
 * Checks a tree of named nodes, each of which can carry a typed value, children and an array mark.
 * A table of setters is run against five getters, and a getter that the row does not list must
 * throw PropertyException. The PropertyTree fixture builds a small nested preset before each of
 * its tests, which then look nodes up by name, position and path, replace children and compare
 * copies. Separate tests on single nodes cover the integer limits, the wording of a type error and
 * equality.
 */
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertyException.h"

#include <boost/exception/diagnostic_information.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using Zelmar::Core::Property;
using Zelmar::Core::PropertyException;

namespace {

// Unscoped, so a getter converts to a number when streamed: a failure on Int64 prints "getter 3".
enum Getter { String, Bool, Int, Int64, Double };

// One row of the table below. The title also becomes part of the test's name, so it has to be
// unique and made of characters that gtest accepts in names.
struct ValueCase {
    const char* title;
    std::function<void(Property&)> set;
    Property::ValueType type;
    // Which getters answer; every other one throws PropertyException.
    std::vector<Getter> readable;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ValueCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ValueCase& valueCase, std::ostream* out)
{
    *out << valueCase.title;
}

class PropertyValues : public ::testing::TestWithParam<ValueCase> {
};

TEST_P(PropertyValues, ReadsBackWithTheMatchingGettersOnly)
{
    Property node("node");
    GetParam().set(node);
    EXPECT_EQ(node.GetValueType(), GetParam().type);

    // The reads are wrapped in lambdas so that each one runs inside the EXPECT macro that judges
    // it, not while the list is built.
    const std::vector<std::pair<Getter, std::function<void()>>> getters{
        {String, [&]() { node.GetString(); }},
        {Bool, [&]() { node.GetBool(); }},
        {Int, [&]() { node.GetInt(); }},
        {Int64, [&]() { node.GetInt64(); }},
        {Double, [&]() { node.GetDouble(); }},
    };
    const auto& readable = GetParam().readable;
    for (const auto& [getter, read] : getters) {
        const bool expected = std::find(readable.begin(), readable.end(), getter) != readable.end();
        if (expected) {
            EXPECT_NO_THROW(read()) << "getter " << getter;
        } else {
            // A getter outside the list has to throw; returning a converted or default value would
            // fail here.
            EXPECT_THROW(read(), PropertyException) << "getter " << getter;
        }
    }
}

// Integers are one value type whatever the C++ type of the setter, and GetInt answers only if the
// number fits an int. So 4000000000, above 2147483647, is read by GetInt64 and GetDouble but
// refused by GetInt, and so is 1 << 40. Conversion goes one way: an integer reads as a double, but
// 0.5 does not read as an integer, and a bool reads as neither.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyValues,
    ::testing::Values(ValueCase{"NoValue", [](Property&) {}, Property::ValueType::None, {}},
        ValueCase{"String", [](Property& p) { p.SetValue("text"); }, Property::ValueType::String, {String}},
        ValueCase{"EmptyString", [](Property& p) { p.SetValue(std::string()); }, Property::ValueType::String,
            {String}},
        ValueCase{"Bool", [](Property& p) { p.SetValue(true); }, Property::ValueType::Bool, {Bool}},
        ValueCase{"Int", [](Property& p) { p.SetValue(42); }, Property::ValueType::Integer, {Int, Int64, Double}},
        ValueCase{"Int64InIntRange", [](Property& p) { p.SetValue(int64_t(-7)); }, Property::ValueType::Integer,
            {Int, Int64, Double}},
        ValueCase{"Int64BeyondInt", [](Property& p) { p.SetValue(int64_t(1) << 40); },
            Property::ValueType::Integer, {Int64, Double}},
        ValueCase{"Unsigned", [](Property& p) { p.SetValue(4000000000u); }, Property::ValueType::Integer,
            {Int64, Double}},
        ValueCase{"Double", [](Property& p) { p.SetValue(0.5); }, Property::ValueType::Double, {Double}}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.title; });

TEST(Property, IntegersKeepTheirFullRange)
{
    Property node;
    node.SetValue(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(node.GetInt64(), std::numeric_limits<int64_t>::min());
    // All 64 bits set, shifted right once, gives 2^63 - 1, the largest int64_t. An unsigned
    // argument is therefore accepted up to exactly this value.
    node.SetValue(std::numeric_limits<uint64_t>::max() >> 1);
    EXPECT_EQ(node.GetInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_THROW(node.SetValue(std::numeric_limits<uint64_t>::max()), PropertyException);
    // The refused value must leave the node as it was, so the number set before is still there.
    EXPECT_EQ(node.GetInt64(), std::numeric_limits<int64_t>::max());
}

TEST(Property, WrongTypeMessageNamesTheNodeAndBothTypes)
{
    Property node("width");
    // The text looks like a number but stays a string; GetInt64 does not parse it.
    node.SetValue("1280");
    try {
        node.GetInt64();
        FAIL() << "no exception";
    } catch (const PropertyException& e) {
        EXPECT_EQ(std::string(e.what()), "Property 'width' holds a string, not an integer");
        // Beyond what(), the exception must carry the name of a source file that boost can print.
        EXPECT_NE(boost::diagnostic_information(e).find("Property.cpp"), std::string::npos);
    }
}

// The tree has three children under preset: the array "$$STREAMS$$" and two nodes called "name".
// Element 0 of the array is an unnamed node leading through "$$VIDEO_RESIZE$$" and "$$RESIZE$$" to
// frameSize and width; element 1 is an unnamed node with a codec.
class PropertyTree : public ::testing::Test {
protected:
    // Built from the leaves up, with each local filled before it goes into its parent. The locals
    // end with this method, so the tests rely on preset holding nodes of its own.
    void SetUp() override
    {
        Property streams("$$STREAMS$$");
        streams.SetArrayType();
        Property video;
        Property resize("$$VIDEO_RESIZE$$");
        Property frame("$$RESIZE$$");
        frame.AddChild("frameSize", "custom");
        frame.AddChild("width", 1280);
        resize.AddChild(frame);
        video.AddChild(resize);
        streams.AddChild(video);
        // AddChild returns the node now in the tree, so the chained call puts codec inside the new
        // element and not beside it.
        streams.AddChild(Property()).AddChild("codec", "aac");
        preset.AddChild(streams);
        preset.AddChild("name", "first");
        preset.AddChild("name", "second");
    }

    Property preset{"preset"};
};

TEST_F(PropertyTree, PathsWalkByNameAndByPosition)
{
    EXPECT_EQ(preset.ChildByPath("$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$").Child("frameSize").GetString(),
        "custom");
    EXPECT_EQ(preset.ChildByPath("$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$/width").GetInt64(), 1280);
    EXPECT_EQ(preset.ChildByPath("$$STREAMS$$/1/codec").GetString(), "aac");
    // An empty path means the node itself; comparing addresses shows that it is not a copy.
    EXPECT_EQ(&preset.ChildByPath(""), &preset);
    EXPECT_TRUE(preset.ChildExistsByPath("$$STREAMS$$/1"));
    EXPECT_FALSE(preset.ChildExistsByPath("$$STREAMS$$/2"));
    // A gap in the middle of a path answers false here, where ChildByPath would throw.
    EXPECT_FALSE(preset.ChildExistsByPath("$$STREAMS$$/0/missing/width"));
    EXPECT_EQ(preset.ChildByPath("$$STREAMS$$" + Property::SEPARATOR + "1").Count(), 1u);
}

TEST_F(PropertyTree, MissingNodesThrowWithThePlaceTheyWereMissed)
{
    try {
        preset.ChildByPath("$$STREAMS$$/0/$$AUDIO$$/codec");
        FAIL() << "no exception";
    } catch (const PropertyException& e) {
        const std::string text = e.what();
        // The message gives both the whole path asked for and the one step that failed, so a long
        // path can be traced to its break.
        EXPECT_NE(text.find("'$$STREAMS$$/0/$$AUDIO$$/codec'"), std::string::npos) << text;
        EXPECT_NE(text.find("no child '$$AUDIO$$'"), std::string::npos) << text;
    }
    EXPECT_THROW(preset.Child("missing"), PropertyException);
    // Positions run from 0 to 2, so 3 is the first one out of range. The size_t cast picks the
    // lookup by position.
    EXPECT_THROW(preset.Child(size_t(3)), PropertyException);
    EXPECT_FALSE(preset.ChildExists("missing"));
}

TEST_F(PropertyTree, RepeatedNamesKeepTheirOrderAndLookupFindsTheFirst)
{
    EXPECT_EQ(preset.Count(), 3u);
    EXPECT_EQ(preset.GetChildNames(), (std::vector<std::string>{"$$STREAMS$$", "name", "name"}));
    EXPECT_EQ(preset.Child("name").GetString(), "first");
    EXPECT_EQ(preset.Child(size_t(2)).GetString(), "second");
}

TEST_F(PropertyTree, SetChildReplacesTheFirstOfThatNameOrAppends)
{
    preset.SetChild("name", "replaced");
    preset.SetChild("added", true);
    // One name was replaced in place and one was appended, so three children become four; the
    // second "name" is untouched.
    EXPECT_EQ(preset.Count(), 4u);
    EXPECT_EQ(preset.Child(size_t(1)).GetString(), "replaced");
    EXPECT_EQ(preset.Child(size_t(2)).GetString(), "second");
    EXPECT_TRUE(preset.Child("added").GetBool());

    // Setting a node from one of its own descendants must not read freed memory.
    Property& streams = preset.Child("$$STREAMS$$");
    // The array's elements have no name, so element 1 replaces the first unnamed one, element 0.
    // The count stays 2 and the codec node now stands at both positions.
    streams.SetChild(streams.Child(size_t(1)));
    EXPECT_EQ(streams.Count(), 2u);
    EXPECT_EQ(streams.Child(size_t(0)).Child("codec").GetString(), "aac");
}

TEST_F(PropertyTree, CopiesAreIndependentAndCompareByContent)
{
    Property copy = preset;
    EXPECT_EQ(copy, preset);
    // Changes a node three levels down, which would show through in preset if the copy shared any
    // node on that path.
    copy.ChildByPath("$$STREAMS$$/1/codec").SetValue("mp3");
    EXPECT_NE(copy, preset);
    EXPECT_EQ(preset.ChildByPath("$$STREAMS$$/1/codec").GetString(), "aac");
}

TEST(Property, EqualityTellsValueTypesAndArrayMarksApart)
{
    Property integer("x");
    integer.SetValue(1);
    Property floating("x");
    floating.SetValue(1.0);
    // 1 and 1.0 are equal as numbers, so the value type has to take part in the comparison.
    EXPECT_NE(integer, floating);

    Property list("x");
    list.SetArrayType();
    EXPECT_NE(list, Property("x"));
    EXPECT_NE(Property("x"), Property("y"));

    Property negativeZero("x");
    negativeZero.SetValue(-0.0);
    Property zero("x");
    zero.SetValue(0.0);
    // In floating point -0.0 == 0.0 holds, so equality of nodes cannot rest on a plain == of the
    // doubles.
    EXPECT_NE(negativeZero, zero);
}

} // namespace
