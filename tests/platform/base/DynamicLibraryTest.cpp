/*
 * Loads the system's math library and calls a function through the address looked up in it, then
 * checks that a missing library and a missing symbol both raise IOException.
 */
#include "base/DynLoad/DynamicLibrary.h"

#include "base/Exception/Exception.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using Zelmar::Core::DynamicLibrary;
using Zelmar::Core::IOException;

TEST(DynamicLibrary, CallsAFunctionOfALoadedLibrary)
{
    const DynamicLibrary library("libm.so.6");
    auto* cosine = library.GetFunction<double(double)>("cos");
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(DynamicLibrary, FailuresThrowWithTheLoadersReason)
{
    // Caught by hand because the message is examined too.
    try {
        DynamicLibrary missing("libdoes-not-exist.so.7");
        FAIL() << "a missing library loaded";
    } catch (const IOException& e) {
        EXPECT_THAT(e.what(), HasSubstr("libdoes-not-exist.so.7"));
    }
    const DynamicLibrary library("libm.so.6");
    EXPECT_THROW(library.GetSymbol("no_such_symbol_here"), IOException);
}
