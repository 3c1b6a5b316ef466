/*
 * Runs EntryWrapper inside the test process with a fixed argument list. A callback that returns
 * has its code passed through; one that throws yields -1 and leaves a text on standard error.
 */
#include "base/OsUtil/EntryWrapper.h"

#include "base/Exception/Exception.h"

#include <gmock/gmock.h>

#include <string>

using testing::HasSubstr;
using Zelmar::Core::EntryWrapper;

namespace {

// Writable arrays, since argv is char** and cannot point at string literals. The list ends in a
// null pointer that the count of 2 leaves out, as for main.
char programName[] = "MediaOstrel";
char fileArgument[] = "clip.mp4";
char* arguments[] = { programName, fileArgument, nullptr };

TEST(EntryWrapper, PassesArgumentsAndTheExitCode)
{
    // The callback gives 42 only if both arguments arrive; 1 would mean that they were lost on the
    // way.
    const int code = EntryWrapper(
        [](int argc, char** argv) { return argc == 2 && std::string(argv[1]) == "clip.mp4" ? 42 : 1; }, 2, arguments);
    EXPECT_EQ(code, 42);
}

struct EscapeCase {
    const char* label;
    std::function<int(int, char**)> main;
    const char* logged;
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.label;
}

class EntryWrapperEscapeTest : public testing::TestWithParam<EscapeCase> { };

TEST_P(EntryWrapperEscapeTest, LogsWhatEscapesAndReturnsMinusOne)
{
    // Capturing must start before the call; fetching the text ends it.
    testing::internal::CaptureStderr();
    const int code = EntryWrapper(GetParam().main, 2, arguments);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
    EXPECT_THAT(logged, HasSubstr(GetParam().logged));
}

// The thrown int has no what(), so a fixed phrase is expected for it.
INSTANTIATE_TEST_SUITE_P(Cases, EntryWrapperEscapeTest,
    testing::Values(EscapeCase { "StandardException",
                        [](int, char**) -> int { throw std::runtime_error("disk on fire"); }, "disk on fire" },
        EscapeCase { "ProgramException", [](int, char**) -> int { ZELMAR_THROW(Zelmar::Exception("no presets")); },
            "no presets" },
        EscapeCase { "UnknownType", [](int, char**) -> int { throw 5; }, "unknown type" }),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.label); });

} // namespace
