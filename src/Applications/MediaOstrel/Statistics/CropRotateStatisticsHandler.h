/*
 * Remembers what was touched in the tab in one object shared by the whole process. The setters
 * only store; FillParams later turns the stored values into text, and Reset clears the part that
 * belongs to a single visit.
 */
#pragma once

#include "Statistics/EditorTabStatisticsHandler.h"

#include <map>
#include <string>

namespace Zelmar::Ostrel {

// The crop and rotate tab of the editor: its preset, frame and turn choices, sent as
// "CROP_ROTATE_CLOSED" when the tab is left. GUI thread only.
class CropRotateStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static CropRotateStatisticsHandler& GetInstance();

    void SetCropPreset(const std::string& name) { m_cropPreset.Set(name); }
    void SetCropOrientationClicked() { m_orientationClicked = true; }
    void SetMaintainAspectRatioChecked(bool checked) { m_maintainAspectRatio.Set(checked ? "YES" : "NO"); }
    void SetWidth(int width) { m_width.Set(width); }
    void SetHeight(int height) { m_height.Set(height); }
    // The click setters only raise a mark: two clicks, or a turn that is later undone, still
    // report one YES. For turns and flips the mark stays until Reset.
    void SetRotateCounterclockwiseClicked() { m_counterClockwise = true; }
    void SetRotateClockwiseClicked() { m_clockwise = true; }
    void SetFlipVerticallyClicked() { m_flipVertically = true; }
    void SetFlipHorizontallyClicked() { m_flipHorizontally = true; }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    // Private, so that GetInstance hands out the only object.
    CropRotateStatisticsHandler() = default;

    RecordedText m_cropPreset;
    bool m_orientationClicked = false;
    RecordedText m_maintainAspectRatio;
    RecordedNumber m_width;
    RecordedNumber m_height;
    bool m_counterClockwise = false;
    bool m_clockwise = false;
    bool m_flipVertically = false;
    bool m_flipHorizontally = false;
};

} // namespace Zelmar::Ostrel
