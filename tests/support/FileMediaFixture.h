#pragma once

#include "support/MediaFixture.h"

namespace Zelmar {
namespace Test {
namespace {

// The clips of the including test file, made on first use. The function has internal linkage on
// purpose: every file keeps a fixture and folder of its own, so a clip name one file picks never
// meets another file's clip of the same name.
inline MediaFixture& Fixture()
{
    static MediaFixture fixture;
    return fixture;
}

} // namespace
} // namespace Test
} // namespace Zelmar
