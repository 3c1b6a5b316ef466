/*
 * Each function returns a separate Policy without flags or lists, so nothing is disabled at first
 * and a change to one kind leaves the others alone.
 */
#include "media/ProcessingPolicy/PolicyDefault.h"

#include "media/ProcessingPolicy/Policy.h"

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateEncoderPolicy()
{
    return new Policy();
}

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateDecoderPolicy()
{
    return new Policy();
}

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateMuxerPolicy()
{
    return new Policy();
}

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateParserPolicy()
{
    return new Policy();
}

} // namespace Proc
} // namespace Zelmar
