#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/MediaData/avTime.h"

#include <boost/optional.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace Zelmar {
namespace Proc {

// One stream of a preview view: the item's picture or one of its sound tracks with the item's
// processing applied. It works on its consumer's thread: every call decodes and filters there, and
// calls must come from one thread at a time. Times are those of the view's timeline in
// microseconds. A source file that is gone or cannot be read raises Core::IOException; other
// processing failures raise std::exception.
class IViewSource : public virtual IRefCountable {
public:
    ~IViewSource() override = default;

    // StreamKindFilter::KindVideo or KindAudio.
    virtual int GetStreamKind() const = 0;

    // Where delivery starts, and where it ends (empty: at the end of the view). Also a seek.
    virtual void Prepare(avTime position, const boost::optional<avTime>& end) = 0;
    // Decodes ahead to the first picture or sound of the prepared range, so that the first read
    // returns at once; read errors of the source show here.
    virtual void Start() = 0;

    // The next read returns what shows at the position: the picture on screen at that time, or
    // the sound from that very sample on. A position at or past the end ends the stream.
    virtual void Seek(avTime position) = 0;
    // The length of the view's timeline; 0 for a single picture.
    virtual avTime GetDuration() const = 0;
    // True once everything up to the end (or the prepared end) has been read.
    virtual bool IsEndOfStream() const = 0;
};

using IViewSourcePtr = boost::intrusive_ptr<IViewSource>;

} // namespace Proc
} // namespace Zelmar
