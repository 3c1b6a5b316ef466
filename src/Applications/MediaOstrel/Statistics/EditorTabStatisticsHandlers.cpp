/*
 * Names each tab's event and writes its recorded values as text properties. The setters store
 * values, and the base class calls FillParams when a visit closes and then Reset, so a field has
 * to appear in both or it would be missing from the event or leak into the next visit. Numbers and
 * texts read as default until set, while on/off values start as NO. Some property names are used
 * by more than one tab; the event name built from GetName tells them apart.
 */
#include "Statistics/EditorTabStatisticsHandlers.h"

#include "Constants/StatisticsNames.h"

namespace Zelmar::Ostrel {

namespace N = StatisticsNames;

AudioEffectsStatisticsHandler& AudioEffectsStatisticsHandler::GetInstance()
{
    // Built at the first call, in a thread-safe way, and kept until the program ends; the private
    // constructor leaves this as the way to get one. The other handlers follow the same pattern.
    static AudioEffectsStatisticsHandler instance;
    return instance;
}

std::string AudioEffectsStatisticsHandler::GetName() const
{
    return N::AUDIO_EFFECTS;
}

void AudioEffectsStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    // Holds the last value and not a yes or no: after SetVolume(80) and SetVolume(120) the
    // property reads 120, and with no call it reads default.
    params[N::VOLUME_CHANGED] = m_volume.ToString();
    params[N::NOISE_LEVEL_CHANGED] = m_noiseLevel.ToString();
    params[N::NORMALIZE_CHECKED] = YesNo(m_normalize);
    params[N::REMOVE_NOISE_CHECKED] = YesNo(m_removeNoise);
}

void AudioEffectsStatisticsHandler::Reset()
{
    m_volume.Clear();
    m_noiseLevel.Clear();
    m_normalize = m_removeNoise = false;
}

CaptionsStatisticsHandler& CaptionsStatisticsHandler::GetInstance()
{
    static CaptionsStatisticsHandler instance;
    return instance;
}

std::string CaptionsStatisticsHandler::GetName() const
{
    // The captions tab reports under the text watermark name and fills WATERMARK_ properties, two
    // of which the image watermark tab fills as well.
    return N::TEXT_WATERMARK;
}

void CaptionsStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    params[N::WATERMARK_POSITION_CHANGED] = YesNo(m_position);
    params[N::WATERMARK_FONT_CHANGED] = YesNo(m_font);
    params[N::WATERMARK_COLOR_CHANGED] = YesNo(m_color);
    params[N::WATERMARK_OUTLINE_CHANGED] = YesNo(m_outline);
    params[N::WATERMARK_TRANSPARENCY_CHANGED] = YesNo(m_transparency);
}

void CaptionsStatisticsHandler::Reset()
{
    m_position = m_font = m_color = m_outline = m_transparency = false;
}

ColorCorrectionStatisticsHandler& ColorCorrectionStatisticsHandler::GetInstance()
{
    static ColorCorrectionStatisticsHandler instance;
    return instance;
}

std::string ColorCorrectionStatisticsHandler::GetName() const
{
    return N::COLOR_CORRECTION;
}

void ColorCorrectionStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    params[N::BRIGHTNESS_CHANGED] = m_brightness.ToString();
    params[N::CONTRAST_CHANGED] = m_contrast.ToString();
    params[N::HUE_CHANGED] = m_hue.ToString();
    params[N::SATURATION_CHANGED] = m_saturation.ToString();
    // The audio tab uses this name and REMOVE_NOISE_CHECKED too; here they carry the video
    // adjustment tab's values.
    params[N::NOISE_LEVEL_CHANGED] = m_noiseLevel.ToString();
    params[N::AUTO_CONTRAST_CHECKED] = YesNo(m_autoContrast);
    params[N::AUTO_WB_CHECKED] = YesNo(m_autoWhiteBalance);
    params[N::MAGIC_ENHANCE_CHECKED] = YesNo(m_magicEnhance);
    params[N::REMOVE_NOISE_CHECKED] = YesNo(m_removeNoise);
}

void ColorCorrectionStatisticsHandler::Reset()
{
    m_brightness.Clear();
    m_contrast.Clear();
    m_hue.Clear();
    m_saturation.Clear();
    m_noiseLevel.Clear();
    m_autoContrast = m_autoWhiteBalance = m_magicEnhance = m_removeNoise = false;
}

StabilizationStatisticsHandler& StabilizationStatisticsHandler::GetInstance()
{
    static StabilizationStatisticsHandler instance;
    return instance;
}

void StabilizationStatisticsHandler::SetEdgeCroppingMode(int mode)
{
    static const char* const names[] = { "None", "Fixed", "Adaptive" };
    // The bounds are tested before names is indexed: 1 gives Fixed, while -1 or 3 gives undefined.
    // That differs from default, which means no mode was set since the last reset.
    m_edgeCropping.Set(mode >= 0 && mode < 3 ? names[mode] : "undefined");
}

std::string StabilizationStatisticsHandler::GetName() const
{
    return N::STABILIZATION;
}

void StabilizationStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    params[N::ACCURACY_CHANGED] = m_accuracy.ToString();
    params[N::SHAKING_CHANGED] = m_shaking.ToString();
    params[N::RADIUS_CHANGED] = m_radius.ToString();
    params[N::SMOOTHING_CHANGED] = m_smoothing.ToString();
    params[N::EDGE_CROPPING_CHOSEN] = m_edgeCropping.ToString();
}

void StabilizationStatisticsHandler::Reset()
{
    m_accuracy.Clear();
    m_shaking.Clear();
    m_radius.Clear();
    m_smoothing.Clear();
    m_edgeCropping.Clear();
}

VideoEffectsStatisticsHandler& VideoEffectsStatisticsHandler::GetInstance()
{
    static VideoEffectsStatisticsHandler instance;
    return instance;
}

void VideoEffectsStatisticsHandler::SetEffectChecked(const std::string& effectKey, bool checked)
{
    // The set holds just the keys now checked, so checking twice changes nothing, and a filter
    // checked and then unchecked reads as NO.
    if (checked) {
        m_checked.insert(effectKey);
    } else {
        m_checked.erase(effectKey);
    }
}

std::string VideoEffectsStatisticsHandler::GetName() const
{
    return N::EFFECTS;
}

void VideoEffectsStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    // Every filter of the table is reported, checked or not; keys the table lacks are not.
    for (const auto& [effectKey, property] : N::FilterStatisticsNames) {
        params[property] = YesNo(m_checked.count(effectKey) != 0);
    }
}

void VideoEffectsStatisticsHandler::Reset()
{
    // With an empty set, each filter of the table reads as NO in the next event.
    m_checked.clear();
}

WatermarkStatisticsHandler& WatermarkStatisticsHandler::GetInstance()
{
    static WatermarkStatisticsHandler instance;
    return instance;
}

std::string WatermarkStatisticsHandler::GetName() const
{
    return N::IMAGE_WATERMARK;
}

void WatermarkStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    params[N::WATERMARK_POSITION_CHANGED] = YesNo(m_position);
    params[N::WATERMARK_TRANSPARENCY_CHANGED] = YesNo(m_transparency);
}

void WatermarkStatisticsHandler::Reset()
{
    m_position = m_transparency = false;
}

} // namespace Zelmar::Ostrel
