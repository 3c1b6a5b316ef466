#pragma once

#include "base/DataIo/DataStreams.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zelmar { namespace Core {

using MD5Digest = std::array<uint8_t, 16>;

// The MD5 digest (RFC 1321) of everything left in input, read in pieces so files of any size fit.
// MD5 identifies content; it is no protection against anyone who chooses the input.
MD5Digest MD5Generate(IDataInput& input);
MD5Digest MD5Generate(const std::shared_ptr<IDataInput>& input);

}} // namespace Zelmar::Core
