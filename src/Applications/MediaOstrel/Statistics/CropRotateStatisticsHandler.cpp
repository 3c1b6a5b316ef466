#include "Statistics/CropRotateStatisticsHandler.h"

#include "Constants/StatisticsNames.h"

namespace Zelmar::Ostrel {

namespace N = StatisticsNames;

CropRotateStatisticsHandler& CropRotateStatisticsHandler::GetInstance()
{
    static CropRotateStatisticsHandler instance;
    return instance;
}

std::string CropRotateStatisticsHandler::GetName() const
{
    return N::CROP_ROTATE;
}

void CropRotateStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    params[N::CROP_PRESET_CHOSEN] = m_cropPreset.ToString();
    params[N::CROP_ORIENTATION_CLICKED] = YesNo(m_orientationClicked);
    params[N::MAINTAIN_ASPECT_RATIO_CHECKED] = m_maintainAspectRatio.ToString();
    params[N::WIDTH_CHANGED] = m_width.ToString();
    params[N::HEIGTH_CHANGED] = m_height.ToString();
    params[N::ROTATE_COUNTERCLOCKWISE_CLICKED] = YesNo(m_counterClockwise);
    params[N::ROTATE_CLOCKWISE_CLICKED] = YesNo(m_clockwise);
    params[N::FLIP_VERTICALLY_CLICKED] = YesNo(m_flipVertically);
    params[N::FLIP_HORIZONTALLY_CLICKED] = YesNo(m_flipHorizontally);
}

void CropRotateStatisticsHandler::Reset()
{
    // The chosen preset, the kept aspect and the orientation mark describe how the person crops
    // and stay for the whole run; only the frame's size and the turns belong to one visit.
    m_width.Clear();
    m_height.Clear();
    m_counterClockwise = m_clockwise = m_flipVertically = m_flipHorizontally = false;
}

} // namespace Zelmar::Ostrel
