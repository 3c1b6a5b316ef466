#pragma once

#include "media/Engine/LibavPointers.h"
#include "media/Engine/ViewSourcePlan.h"
#include "media/Engine/ViewStreamDecoder.h"
#include "media/MediaData/avTime.h"
#include "media/ProcessingApi/StreamKindFilter.h"

#include <boost/optional.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <mutex>

namespace Zelmar {
namespace Proc {

// What the picture and the sound sources of a preview view share: one ViewStreamDecoder worked on
// the reader's thread, the prepared range, the first item decoded ahead by Start and the stream
// kind filter. A source only says how a decoded frame becomes what its reader gets.
template <class Interface, class Item> class ViewSourceBase : public Interface {
public:
    using ItemPtr = boost::intrusive_ptr<Item>;

    void Prepare(avTime position, const boost::optional<avTime>& end) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = end;
        Restart(position);
    }

    void Start() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_next && !m_ended) {
            m_next = Take();
        }
    }

    void Seek(avTime position) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Restart(position);
    }

    avTime GetDuration() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_decoder->DurationUs();
    }

    bool IsEndOfStream() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_next && (m_ended || m_decoder->AtEnd() || Excluded());
    }

protected:
    // Opens the source at once. Throws Core::IOException when it is gone or cannot be read,
    // EngineFailure when its stream cannot be decoded.
    ViewSourceBase(ViewSourcePlan plan, bool video, std::shared_ptr<const StreamKindFilter> kinds)
        : m_decoder(std::make_unique<ViewStreamDecoder>(std::move(plan), video))
        , m_kinds(std::move(kinds))
    {
    }
    ~ViewSourceBase() override = default;

    // What the reader gets of a frame that starts before the prepared end (end: empty for none);
    // *last is set when it reaches that end.
    virtual ItemPtr Convert(const AVFrame& frame, const boost::optional<avTime>& end, bool* last) = 0;

    const ViewStreamDecoder& Decoder() const { return *m_decoder; }

    ItemPtr Read()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_next) {
            ItemPtr item = std::move(m_next);
            m_next.reset();
            return item;
        }
        return Take();
    }

private:
    bool Excluded() const { return m_kinds && m_kinds->IsKindExcluded(this->GetStreamKind()); }

    void Restart(avTime position)
    {
        m_next.reset();
        m_ended = false;
        m_decoder->Seek(position);
    }

    ItemPtr Take()
    {
        if (m_ended || Excluded()) {
            return nullptr;
        }
        FramePtr frame = m_decoder->Next();
        if (!frame || (m_end && frame->pts >= *m_end)) {
            m_ended = true;
            return nullptr;
        }
        bool last = false;
        ItemPtr item = Convert(*frame, m_end, &last);
        m_ended = m_ended || last;
        return item;
    }

    mutable std::mutex m_mutex;
    std::unique_ptr<ViewStreamDecoder> m_decoder;
    std::shared_ptr<const StreamKindFilter> m_kinds;
    boost::optional<avTime> m_end;
    // Decoded ahead by Start, handed out by the next read.
    ItemPtr m_next;
    bool m_ended = false;
};

} // namespace Proc
} // namespace Zelmar
