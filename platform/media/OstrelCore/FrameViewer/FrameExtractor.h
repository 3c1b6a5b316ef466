#pragma once

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettings.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Details {

// Frames of one file at exact times, enlarged as the settings say: a bicubic scale, or the
// neural resizer when the settings carry its model. Used from one thread at a time. Virtual, so
// that a factory may hand out extractors of its own.
class FrameExtractor {
public:
    FrameExtractor();
    virtual ~FrameExtractor();
    FrameExtractor(const FrameExtractor&) = delete;
    FrameExtractor& operator=(const FrameExtractor&) = delete;

    // False when the file has no picture that can be decoded.
    virtual bool Init(const ioPath& path);
    // No settings: frames as the file shows them.
    virtual void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings);
    // The frame shown at the position (microseconds); a null image when none could be produced.
    virtual QImage ExtractFrame(std::int64_t position);
    // The size the file's pictures are shown at; empty before a successful Init.
    virtual QSize GetOriginalSize() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Details
} // namespace Ostrel
} // namespace Zelmar
