#pragma once

#include "media/Engine/ByteSource.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// Ranges of fixed-size blocks (first, last inclusive) read one after the other as one byte stream.
class BlockRangeSource : public ByteSource {
public:
    static constexpr int BLOCK_SIZE = 2048;
    using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    explicit BlockRangeSource(Ranges ranges);

    std::int64_t Size() const;
    int Read(std::uint8_t* buffer, int size) override;
    std::int64_t Seek(std::int64_t offset, int whence) override;

protected:
    // Reads the block at the absolute block number into out (BLOCK_SIZE bytes).
    virtual bool ReadBlock(std::uint32_t block, std::uint8_t* out) = 0;

private:
    std::uint32_t Physical(std::uint64_t block) const;

    Ranges m_ranges;
    std::uint64_t m_totalBlocks = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_cachedBlock = ~std::uint64_t(0);
    std::uint8_t m_cache[BLOCK_SIZE] = {};
};

} // namespace Proc
} // namespace Zelmar
