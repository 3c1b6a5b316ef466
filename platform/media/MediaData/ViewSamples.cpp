/*
 * Builds a reference-counted run of samples; Create passes the vector on with std::move, and the
 * constructor moves it into its member.
 */
#include "media/MediaData/ViewSamples.h"

#include "base/RefCount/RefCountImpl.h"

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<ViewSamples> ViewSamples::Create(avTime time, std::vector<float> interleaved)
{
    return boost::intrusive_ptr<ViewSamples>(new RefCountImpl<ViewSamples>(time, std::move(interleaved)));
}

ViewSamples::ViewSamples(avTime time, std::vector<float> interleaved)
    : m_time(time)
    , m_samples(std::move(interleaved))
{
}

} // namespace Proc
} // namespace Zelmar
