/*
 * Chooses the helper by key: the format key goes to FormatDataHelper, and any other key to
 * CodecDataHelper, which itself rejects keys it does not know.
 */
#include "media/FormatHelpers/CreateDataHelper.h"

#include "media/FormatConfig/IPreset.h"
#include "media/FormatHelpers/CodecDataHelper.h"
#include "media/FormatHelpers/FormatDataHelper.h"

namespace Zelmar {
namespace Conf {

boost::intrusive_ptr<IDataHelper> CreateDataHelper(const std::string& key, const std::string& value)
{
    if (key == IPreset::KEY_FORMAT) {
        return FormatDataHelper::Create(value);
    }
    return CodecDataHelper::Create(key, value);
}

} // namespace Conf
} // namespace Zelmar
