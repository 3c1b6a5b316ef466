#pragma once

#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// What the user did in the crop and rotate tab of the editor, sent as one "CROP_ROTATE_CLOSED"
// event when the tab is left, together with the editor's common flags. GUI thread only.
class CropRotateStatisticsHandler {
public:
    static CropRotateStatisticsHandler& GetInstance();

    void SetCropPreset(const std::string& name);
    void SetCropOrientationClicked();
    void SetMaintainAspectRatioChecked(bool checked);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetRotateCounterclockwiseClicked();
    void SetRotateClockwiseClicked();
    void SetFlipVerticallyClicked();
    void SetFlipHorizontallyClicked();

    void OnTabOpened();
    // Sends the event when the tab was open, then forgets everything.
    void OnTabClosed();
    std::map<std::string, std::string> GetParams() const;

    // Empty: the application's tracker, asked when the event is sent.
    static void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker);

private:
    CropRotateStatisticsHandler() = default;
    void Clear();

    bool m_open = false;
    std::string m_cropPreset;
    bool m_orientationClicked = false;
    bool m_maintainAspectRatio = false;
    bool m_maintainAspectRatioSet = false;
    int m_width = 0;
    bool m_widthSet = false;
    int m_height = 0;
    bool m_heightSet = false;
    bool m_counterClockwise = false;
    bool m_clockwise = false;
    bool m_flipVertically = false;
    bool m_flipHorizontally = false;
};

} // namespace Ostrel
} // namespace Zelmar
