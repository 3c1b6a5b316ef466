#pragma once

#include "base/FilePath/ioPath.h"
#include "media/ProcessingApi/ProcessingError.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

namespace Zelmar {
namespace Proc {

// Pictures of one source: a thumbnail, and the frame shown at an exact time (keyframe seek, then
// decoding forward to that time). Used from one thread at a time.
class FrameExtractor {
public:
    FrameExtractor();
    ~FrameExtractor();
    FrameExtractor(const FrameExtractor&) = delete;
    FrameExtractor& operator=(const FrameExtractor&) = delete;

    // Opens the source's first video stream (a picture file is one too).
    ProcessingError Open(const ioPath& path);
    bool IsOpen() const;

    int64_t DurationUs() const;
    // The size the picture is shown at, its pixel aspect applied.
    QSize FrameSize() const;

    // The frame shown at the time, fitted into `bounds` when given; past the end the last
    // frame. A null image when nothing could be decoded.
    QImage FrameAt(int64_t timeUs, QSize bounds = QSize());
    // A frame a little into the source, where a first black frame no longer shows.
    QImage Thumbnail(QSize bounds);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Proc
} // namespace Zelmar
