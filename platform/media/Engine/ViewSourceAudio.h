#pragma once

#include "media/Engine/ViewSourcePlan.h"
#include "media/ProcessingApi/IAudioViewSource.h"
#include "media/ProcessingApi/StreamKindFilter.h"

#include <memory>
#include <mutex>

namespace Zelmar {
namespace Proc {

class ViewStreamDecoder;

// One sound track of a preview view, decoded and filtered by a ViewStreamDecoder on the reader's thread.
class ViewSourceAudio : public IAudioViewSource {
public:
    // Opens the source at once. Throws Core::IOException when it is gone or cannot be read,
    // EngineFailure when its stream cannot be decoded.
    static boost::intrusive_ptr<ViewSourceAudio> Create(
        ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds);

    int GetStreamKind() const override { return StreamKindFilter::KindAudio; }
    void Prepare(avTime position, const boost::optional<avTime>& end) override;
    void Start() override;
    void Seek(avTime position) override;
    avTime GetDuration() const override;
    bool IsEndOfStream() const override;
    ViewSamplesPtr ReadSamples() override;

protected:
    ViewSourceAudio(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds);
    ~ViewSourceAudio() override;

private:
    ViewSamplesPtr Take();

    mutable std::mutex m_mutex;
    std::unique_ptr<ViewStreamDecoder> m_decoder;
    std::shared_ptr<const StreamKindFilter> m_kinds;
    boost::optional<avTime> m_end;
    // Decoded ahead by Start, handed out by the next read.
    ViewSamplesPtr m_next;
    bool m_ended = false;
};

} // namespace Proc
} // namespace Zelmar
