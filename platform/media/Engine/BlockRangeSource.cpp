/*
 * Presents scattered block ranges as one seekable stream. Positions are logical byte offsets into
 * the ranges laid end to end; Read turns them into a logical block and an offset, and Physical
 * maps that block to its absolute number for the subclass's ReadBlock. One block is cached, so
 * small sequential reads do not fetch it again.
 */
#include "media/Engine/BlockRangeSource.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Zelmar {
namespace Proc {

BlockRangeSource::BlockRangeSource(Ranges ranges)
    : m_ranges(std::move(ranges))
{
    // A reversed range would wrap round to billions of blocks; it holds nothing.
    m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(),
                       [](const std::pair<std::uint32_t, std::uint32_t>& range) { return range.second < range.first; }),
        m_ranges.end());
    // The 1 is added in 64 bits, since a range from 0 to 0xFFFFFFFF holds one block more than 32
    // bits can count.
    for (const auto& range : m_ranges) {
        m_totalBlocks += std::uint64_t(range.second - range.first) + 1;
    }
}

std::int64_t BlockRangeSource::Size() const
{
    return std::int64_t(m_totalBlocks * BLOCK_SIZE);
}

int BlockRangeSource::Read(std::uint8_t* buffer, int size)
{
    int done = 0;
    while (done < size) {
        const std::uint64_t block = m_position / BLOCK_SIZE;
        const int offset = int(m_position % BLOCK_SIZE);
        if (block >= m_totalBlocks) {
            break;
        }
        if (block != m_cachedBlock) {
            if (!ReadBlock(Physical(block), m_cache)) {
                // A failed read may have overwritten part of the cache, so it is marked as holding
                // no block. Bytes already copied are returned first; the next call tries this
                // block again.
                m_cachedBlock = ~std::uint64_t(0);
                return done > 0 ? done : AVERROR(EIO);
            }
            m_cachedBlock = block;
        }
        // At position 2000 a read of 100 bytes takes 48 from block 0, then 52 from block 1.
        const int count = std::min(size - done, BLOCK_SIZE - offset);
        std::memcpy(buffer + done, m_cache + offset, size_t(count));
        done += count;
        m_position += std::uint64_t(count);
    }
    return done > 0 ? done : AVERROR_EOF;
}

std::int64_t BlockRangeSource::Seek(std::int64_t offset, int whence)
{
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return Size();
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = std::int64_t(m_position) + offset;
        break;
    case SEEK_END:
        target = Size() + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The end itself is a valid position; reading there gives AVERROR_EOF.
    if (target < 0 || target > Size()) {
        return AVERROR(EINVAL);
    }
    m_position = std::uint64_t(target);
    return target;
}

std::uint32_t BlockRangeSource::Physical(std::uint64_t block) const
{
    // With ranges 10-12 and 50-50, logical block 3 passes the first range's three blocks and
    // becomes index 0 of the second, block 50.
    for (const auto& range : m_ranges) {
        const std::uint64_t length = std::uint64_t(range.second - range.first) + 1;
        if (block < length) {
            return range.first + std::uint32_t(block);
        }
        block -= length;
    }
    return 0;
}

} // namespace Proc
} // namespace Zelmar
