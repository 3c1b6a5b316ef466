/*
 * Checks that each Descr adds a "place: function" entry to its own thread's stack for as long as
 * it lives, outermost first.
 */
#include "base/Exception/StackDebugInfo.h"

#include <gmock/gmock.h>

#include <thread>

using testing::ElementsAre;
using testing::IsEmpty;
using Zelmar::Core::StackDebugInfo;

TEST(StackDebugInfo, ListsLiveScopesOfTheCallingThreadOnly)
{
    StackDebugInfo::Descr outer("src/Applications/MediaOstrel/main", "main");
    {
        StackDebugInfo::Descr inner("Mediators/TranscoderMediator", "StartConversion");
        EXPECT_THAT(StackDebugInfo::GetStack(),
            ElementsAre("src/Applications/MediaOstrel/main: main", "Mediators/TranscoderMediator: StartConversion"));
        // Two scopes are alive on the calling thread, but a new thread starts with an empty list.
        std::thread([]() { EXPECT_THAT(StackDebugInfo::GetStack(), IsEmpty()); }).join();
    }
    EXPECT_THAT(StackDebugInfo::GetStack(), ElementsAre("src/Applications/MediaOstrel/main: main"));
}
