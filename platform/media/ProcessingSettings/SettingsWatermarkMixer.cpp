#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsWatermarkMixer::CLASS_ID = "$$WATERMARK_MIXER$$";

void SettingsWatermarkMixer::SetImage(
    const boost::intrusive_ptr<const DataVideoFF>& image, int width, int height, int parX, int parY)
{
    m_image = image;
    m_width = width > 0 ? width : (image ? image->GetWidth() : 0);
    m_height = height > 0 ? height : (image ? image->GetHeight() : 0);
    m_parX = parX > 0 ? parX : 1;
    m_parY = parY > 0 ? parY : 1;
}

} // namespace Proc
} // namespace Zelmar
