#pragma once

#include <QRectF>

#include <string>

namespace Zelmar {

namespace Core {
class Property;
}

// A frame as a selection-frame item reports it.
class SelectionFrameSettings {
public:
    virtual ~SelectionFrameSettings() = default;
    QRectF frame;
};

// A frame as the crop and watermark panels take it back.
class CropFrameSettings : public SelectionFrameSettings {
public:
    bool keepAspectRatio = false;
    double aspectRatio = 1.0;
};

// Where the panels of the tools that draw on the picture send their parameters.
class IEffectParameterChangeHandler {
public:
    virtual ~IEffectParameterChangeHandler() = default;
    virtual void OnEffectParametersChanged(const std::string& effectId, const Core::Property& parameters) = 0;
    virtual void OnSelectionFrameSettingsChanged(const std::string& effectId, const SelectionFrameSettings& settings)
        = 0;
};

} // namespace Zelmar

namespace Zelmar::Ostrel {

// A panel that wants to hear where the person dragged its frame on the picture.
class ISelectionFrameEventListener {
public:
    virtual ~ISelectionFrameEventListener() = default;
    virtual void OnSelectionFrameChanged(const CropFrameSettings& settings) = 0;
};

} // namespace Zelmar::Ostrel
