/*
 * Holds a stream kind together with its codec node, fixed at construction; the constructor is
 * protected, so callers get a counted, const object through Create.
 */
#include "media/OstrelCore/ModelStreamFormat.h"

#include "base/RefCount/RefCountImpl.h"

namespace Zelmar::Proc {

ModelStreamFormat::ModelStreamFormat(int streamType, const Core::Property& format)
    : m_streamType(streamType)
    , m_format(format)
{
}

boost::intrusive_ptr<const ModelStreamFormat> ModelStreamFormat::Create(int streamType, const Core::Property& format)
{
    return boost::intrusive_ptr<const ModelStreamFormat>(new RefCountImpl<ModelStreamFormat>(streamType, format));
}

} // namespace Zelmar::Proc
