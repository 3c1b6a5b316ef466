/*
 * Feeds small style sheets with @name definitions through Process and compares the whole output
 * with the expected text. The preprocessor is new for each case and has preset set to #123456
 * beforehand, so no variable leaks from one case into the next.
 */
#include "ui/StyleSheetPrep/QssPreprocessor.h"

#include <gmock/gmock.h>

namespace {

struct QssCase {
    const char* name;
    const char* input;
    const char* expected;
};

// Found by gtest through argument-dependent lookup, so a failure shows the case name.
void PrintTo(const QssCase& value, std::ostream* out)
{
    *out << value.name;
}

class QssVariables : public ::testing::TestWithParam<QssCase> {
};

TEST_P(QssVariables, AreResolved)
{
    Zelmar::App::QssPreprocessor preprocessor;
    preprocessor.SetVariable("preset", "#123456");
    EXPECT_EQ(preprocessor.Process(GetParam().input), GetParam().expected);
}

// Order decides the results: in ValueNotRescanned, @a takes @@b while b is still undefined and
// keeps it, even though b is x by the time @a is used.
INSTANTIATE_TEST_SUITE_P(Cases, QssVariables,
    ::testing::Values(QssCase { "Defined", "@bg: #000;\nQWidget { color: @bg; }", "QWidget { color: #000; }" },
        QssCase { "Chained", "@a: red;\n@b: @a;\nQLabel { color: @b; }", "QLabel { color: red; }" },
        QssCase { "LongerNameIsNotAPrefixMatch", "@accent: red;\n@accent-dark: blue;\nQ { a: @accent-dark; b: @accent; }",
            "Q { a: blue; b: red; }" },
        QssCase { "UnknownKept", "Q { color: @missing; }", "Q { color: @missing; }" },
        QssCase { "SetFromOutside", "Q { color: @preset; }", "Q { color: #123456; }" },
        QssCase { "SheetRedefines", "@preset: green;\nQ { color: @preset; }", "Q { color: green; }" },
        QssCase { "UsedBeforeDefinedStays", "Q { color: @late; }\n@late: red;", "Q { color: @late; }" },
        QssCase { "ValueNotRescanned", "@a: @@b;\n@b: x;\nQ { c: @a; }", "Q { c: @@b; }" }),
    [](const ::testing::TestParamInfo<QssCase>& info) { return std::string(info.param.name); });

} // namespace
