#include "Statistics/CropRotateStatisticsHandler.h"

#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/StatisticsHandler.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"

namespace Zelmar::Ostrel {

namespace {

const char* const TabClosed = "CROP_ROTATE_CLOSED";

std::shared_ptr<Tracking::GeneralZelmarTracker>& CropRotateTracker()
{
    static std::shared_ptr<Tracking::GeneralZelmarTracker> tracker;
    return tracker;
}

std::string YesNo(bool value)
{
    return value ? "YES" : "NO";
}

} // namespace

CropRotateStatisticsHandler& CropRotateStatisticsHandler::GetInstance()
{
    static CropRotateStatisticsHandler instance;
    return instance;
}

void CropRotateStatisticsHandler::SetCropPreset(const std::string& name)
{
    m_cropPreset = name;
}

void CropRotateStatisticsHandler::SetCropOrientationClicked()
{
    m_orientationClicked = true;
}

void CropRotateStatisticsHandler::SetMaintainAspectRatioChecked(bool checked)
{
    m_maintainAspectRatio = checked;
    m_maintainAspectRatioSet = true;
}

void CropRotateStatisticsHandler::SetWidth(int width)
{
    m_width = width;
    m_widthSet = true;
}

void CropRotateStatisticsHandler::SetHeight(int height)
{
    m_height = height;
    m_heightSet = true;
}

void CropRotateStatisticsHandler::SetRotateCounterclockwiseClicked()
{
    m_counterClockwise = true;
}

void CropRotateStatisticsHandler::SetRotateClockwiseClicked()
{
    m_clockwise = true;
}

void CropRotateStatisticsHandler::SetFlipVerticallyClicked()
{
    m_flipVertically = true;
}

void CropRotateStatisticsHandler::SetFlipHorizontallyClicked()
{
    m_flipHorizontally = true;
}

void CropRotateStatisticsHandler::OnTabOpened()
{
    m_open = true;
}

std::map<std::string, std::string> CropRotateStatisticsHandler::GetParams() const
{
    std::map<std::string, std::string> params = EditorCommonStatisticsHandler::GetInstance().GetParams();
    if (!m_cropPreset.empty()) {
        params["CROP_PRESET_CHOSEN"] = m_cropPreset;
    }
    params["CROP_ORIENTATION_CLICKED"] = YesNo(m_orientationClicked);
    if (m_maintainAspectRatioSet) {
        params["MAINTAIN_ASPECT_RATIO_CHECKED"] = YesNo(m_maintainAspectRatio);
    }
    if (m_widthSet) {
        params["CROP_WIDTH"] = std::to_string(m_width);
    }
    if (m_heightSet) {
        params["CROP_HEIGHT"] = std::to_string(m_height);
    }
    params["ROTATE_COUNTERCLOCKWISE_CLICKED"] = YesNo(m_counterClockwise);
    params["ROTATE_CLOCKWISE_CLICKED"] = YesNo(m_clockwise);
    params["FLIP_VERTICALLY_CLICKED"] = YesNo(m_flipVertically);
    params["FLIP_HORIZONTALLY_CLICKED"] = YesNo(m_flipHorizontally);
    return params;
}

void CropRotateStatisticsHandler::OnTabClosed()
{
    if (!m_open) {
        return;
    }
    const std::shared_ptr<Tracking::GeneralZelmarTracker> tracker
        = CropRotateTracker() ? CropRotateTracker() : Zelmar::StatisticsHandler::TrackerFromContext();
    if (tracker) {
        tracker->TrackEvent(TabClosed, GetParams());
    }
    EditorCommonStatisticsHandler::GetInstance().ResetFlags();
    Clear();
}

void CropRotateStatisticsHandler::Clear()
{
    *this = CropRotateStatisticsHandler();
}

void CropRotateStatisticsHandler::SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    CropRotateTracker() = tracker;
}

} // namespace Zelmar::Ostrel
