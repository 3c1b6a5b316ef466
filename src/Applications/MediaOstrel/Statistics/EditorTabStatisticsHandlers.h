/*
 * Declares one recorder per editor tab: small inline setters overwrite fields in memory, and
 * nothing is sent until the base class closes the visit. OnTabClosed then calls GetName and
 * FillParams on the handler, and Reset afterwards. The setters look neither at the tracker nor at
 * whether the tab is open, so a value stays until the next Reset, whenever it was set. Fields come
 * in two main kinds: recorded values that know whether they were set, and plain flags that start
 * as false.
 */
#pragma once

#include "Statistics/EditorTabStatisticsHandler.h"

#include <set>
#include <string>

// The statistics of the editor's tabs, one process-wide handler each. The panels record the
// controls' values as the user changes them; each handler only keeps the last ones.
namespace Zelmar::Ostrel {

// The audio tab: two levels kept as numbers and two check boxes. A level is reported even when its
// box is unchecked, as the setters don't affect one another.
class AudioEffectsStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static AudioEffectsStatisticsHandler& GetInstance();

    void SetVolume(int percent) { m_volume.Set(percent); }
    void SetNoiseLevel(int level) { m_noiseLevel.Set(level); }
    void SetNormalizeChecked(bool checked) { m_normalize = checked; }
    void SetRemoveNoiseChecked(bool checked) { m_removeNoise = checked; }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    // Private, so that GetInstance makes the single object; the base class forbids copying it.
    AudioEffectsStatisticsHandler() = default;

    RecordedNumber m_volume;
    RecordedNumber m_noiseLevel;
    bool m_normalize = false;
    bool m_removeNoise = false;
};

// The text captions tab.
class CaptionsStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static CaptionsStatisticsHandler& GetInstance();

    // These are one-way marks: a setter can only turn its flag on, and it stays on, however often
    // the control changes, until Reset.
    void SetPositionChanged() { m_position = true; }
    void SetFontChanged() { m_font = true; }
    void SetColorChanged() { m_color = true; }
    void SetOutlineChanged() { m_outline = true; }
    void SetTransparencyChanged() { m_transparency = true; }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    CaptionsStatisticsHandler() = default;

    bool m_position = false;
    bool m_font = false;
    bool m_color = false;
    bool m_outline = false;
    bool m_transparency = false;
};

// The video adjustment tab.
class ColorCorrectionStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static ColorCorrectionStatisticsHandler& GetInstance();

    void SetBrightness(int value) { m_brightness.Set(value); }
    void SetContrast(int value) { m_contrast.Set(value); }
    void SetHue(int value) { m_hue.Set(value); }
    void SetSaturation(int value) { m_saturation.Set(value); }
    void SetNoiseLevel(int value) { m_noiseLevel.Set(value); }
    // Unlike the one-way marks of the captions tab, this follows the box: true and then false ends
    // as NO in the event.
    void SetAutoContrastChecked(bool checked) { m_autoContrast = checked; }
    void SetAutoWhiteBalanceChecked(bool checked) { m_autoWhiteBalance = checked; }
    void SetMagicEnhanceChecked(bool checked) { m_magicEnhance = checked; }
    void SetRemoveNoiseChecked(bool checked) { m_removeNoise = checked; }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    ColorCorrectionStatisticsHandler() = default;

    RecordedNumber m_brightness;
    RecordedNumber m_contrast;
    RecordedNumber m_hue;
    RecordedNumber m_saturation;
    RecordedNumber m_noiseLevel;
    bool m_autoContrast = false;
    bool m_autoWhiteBalance = false;
    bool m_magicEnhance = false;
    bool m_removeNoise = false;
};

// The stabilization tab: four numbers, and the cropping mode kept as its name because the event
// carries words for it.
class StabilizationStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static StabilizationStatisticsHandler& GetInstance();

    void SetAccuracy(int value) { m_accuracy.Set(value); }
    void SetShaking(int value) { m_shaking.Set(value); }
    void SetRadius(int value) { m_radius.Set(value); }
    void SetSmoothing(int value) { m_smoothing.Set(value); }
    // 0 none, 1 fixed, 2 adaptive.
    void SetEdgeCroppingMode(int mode);

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    StabilizationStatisticsHandler() = default;

    RecordedNumber m_accuracy;
    RecordedNumber m_shaking;
    RecordedNumber m_radius;
    RecordedNumber m_smoothing;
    RecordedText m_edgeCropping;
};

// The visual effects tab: which filters are checked.
class VideoEffectsStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static VideoEffectsStatisticsHandler& GetInstance();

    // Keys are matched against the filter table only when the event is filled, so an unknown key
    // is accepted here and has no effect on the event.
    void SetEffectChecked(const std::string& effectKey, bool checked);
    // Unchecks everything at once, with the same result as Reset.
    void ClearEffects() { m_checked.clear(); }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    VideoEffectsStatisticsHandler() = default;

    std::set<std::string> m_checked;
};

// The image watermark tab.
class WatermarkStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static WatermarkStatisticsHandler& GetInstance();

    void SetPositionChanged() { m_position = true; }
    void SetTransparencyChanged() { m_transparency = true; }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    WatermarkStatisticsHandler() = default;

    // Only the fact of a change is kept, not the new position.
    bool m_position = false;
    bool m_transparency = false;
};

} // namespace Zelmar::Ostrel
