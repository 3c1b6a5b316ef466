/*
 * Checks the error value as built by default, from a code alone and from a code with a cause. A
 * given cause takes the place of the general text that DescriptionOf holds for the code.
 */
#include "media/ProcessingApi/ProcessingError.h"

#include <gtest/gtest.h>

using namespace Zelmar::Proc;

namespace {

TEST(ProcessingErrorTest, NoErrorByDefault)
{
    const ProcessingError error;
    EXPECT_EQ(error.GetErrorCode(), 0);
    EXPECT_FALSE(error.IsError());
    EXPECT_TRUE(error.GetErrorDescription().empty());
}

TEST(ProcessingErrorTest, EveryCodeHasAGeneralTextAndTheGapsHaveNone)
{
    for (int code = 1; code <= PICTURE_TOO_LARGE; ++code) {
        // Codes 19 and 20 lie inside the range but have no text, so both sides are true for them;
        // a code without text anywhere else fails.
        const bool gap = code == 19 || code == 20;
        EXPECT_EQ(ProcessingError::DescriptionOf(code).empty(), gap) << code;
    }
    EXPECT_TRUE(ProcessingError::DescriptionOf(PICTURE_TOO_LARGE + 1).empty());
    EXPECT_TRUE(ProcessingError::DescriptionOf(-1).empty());
}

TEST(ProcessingErrorTest, AGivenCauseIsTheDescription)
{
    EXPECT_EQ(ProcessingError(ENCODER_NOT_EXISTS, "The encoder libfoo does not exist").GetErrorDescription(),
        "The encoder libfoo does not exist");
    EXPECT_EQ(ProcessingError(NOT_ENOUGH_DISK_SPACE).GetErrorDescription(), ProcessingError::DescriptionOf(22));
    EXPECT_EQ(ProcessingError(INCORRECT_FILE_PATH).GetErrorCode(), 43);
}

} // namespace
