#pragma once

#include "media/Engine/ViewSourceBase.h"
#include "media/ProcessingApi/IAudioViewSource.h"

namespace Zelmar {
namespace Proc {

// One sound track of a preview view, decoded and filtered on the reader's thread.
class ViewSourceAudio : public ViewSourceBase<IAudioViewSource, ViewSamples> {
public:
    // Throws as the source opens: Core::IOException, EngineFailure.
    static boost::intrusive_ptr<ViewSourceAudio> Create(
        ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds);

    int GetStreamKind() const override { return StreamKindFilter::KindAudio; }
    ViewSamplesPtr ReadSamples() override { return Read(); }

protected:
    ViewSourceAudio(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds);

private:
    // Sound is cut at the prepared end to the very sample.
    ViewSamplesPtr Convert(const AVFrame& frame, const boost::optional<avTime>& end, bool* last) override;
};

} // namespace Proc
} // namespace Zelmar
