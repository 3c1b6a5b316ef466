#pragma once

#include "media/FormatConfig/FrameInfo.h"
#include "media/MediaData/DataVideoFF.h"
#include "media/ProcessingSettings/ClonedSettings.h"
#include "media/ProcessingSettings/SettingsBase.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// A picture laid over the video: the image, its size and place in output pixels, its opacity
// (alpha 0 transparent to 255 opaque) and the settings of the tool that made it (captions or an
// image watermark), kept so the tool can show them again.
class SettingsWatermarkMixer : public SettingsBase<SettingsWatermarkMixer> {
public:
    static const std::string CLASS_ID;
    // The largest picture, in pixels, a watermark may be made of: many times any output's frame,
    // and a picture past it (a file of a few hundred kilobytes may claim 30000 by 30000 pixels)
    // would take gigabytes once decoded.
    static constexpr std::int64_t MaxPicturePixels = 40 * 1000 * 1000;

    // The picture is immutable once made, so copies of the mixer may share it.
    void SetImage(
        const boost::intrusive_ptr<const DataVideoFF>& image, int width, int height, int parX = 1, int parY = 1);
    void SetImage(const boost::intrusive_ptr<const DataVideoFF>& image, const Conf::FrameInfo& frame)
    {
        SetImage(image, int(frame.width), int(frame.height), int(frame.pixelAspectX), int(frame.pixelAspectY));
    }
    const boost::intrusive_ptr<const DataVideoFF>& GetImage() const { return m_image; }
    Conf::FrameInfo GetImageFrameInfo() const;
    int GetImageWidth() const { return m_width; }
    int GetImageHeight() const { return m_height; }
    int GetImageParX() const { return m_parX; }
    int GetImageParY() const { return m_parY; }

    void SetExtraSettings(const std::shared_ptr<Settings>& settings) { m_extra.Reset(settings); }
    const std::shared_ptr<Settings>& GetExtraSettings() const { return m_extra.Get(); }

    int alpha = 255;
    int x = 0;
    int y = 0;
    // The output picture the place and size were chosen on, in pixels; 0 when not known, then
    // taken as the picture the mixer is laid on. A crop or a turn made later changes the output
    // picture: the mixer keeps its place as a part of it.
    int placedWidth = 0;
    int placedHeight = 0;
    // The place and size on an output picture of this size.
    void FitTo(int width, int height, int& fittedX, int& fittedY, int& fittedWidth, int& fittedHeight) const;
    bool enabled = false;
    // The part of the source's timeline the picture is shown in, [from, until) in microseconds.
    // An until of 0 (or not after from) shows it to the end; both 0 is the whole clip.
    std::int64_t showFromUs = 0;
    std::int64_t showUntilUs = 0;
    bool HasTimeSpan() const { return showFromUs > 0 || showUntilUs > showFromUs; }

    auto Values() const
    {
        return std::tie(
            m_image, m_width, m_height, m_parX, m_parY, m_extra, alpha, x, y, placedWidth, placedHeight, enabled,
            showFromUs, showUntilUs);
    }

private:
    boost::intrusive_ptr<const DataVideoFF> m_image;
    int m_width = 0;
    int m_height = 0;
    int m_parX = 1;
    int m_parY = 1;
    ClonedSettings m_extra;
};

} // namespace Proc
} // namespace Zelmar
