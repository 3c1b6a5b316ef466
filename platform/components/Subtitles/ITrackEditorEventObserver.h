#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {
namespace Adapters {

// What the subtitle track editor reports of the user's edits, each as it is made.
class ITrackEditorEventObserver {
public:
    virtual void OnFontChanged() = 0;
    virtual void OnColorChanged() = 0;
    virtual void OnOutlineChanged() = 0;
    virtual void OnEncodingChanged() = 0;
    // 0 from the file, 1 upper edge, 2 centre, 3 lower edge, 4 bottom left, 5 bottom,
    // 6 bottom right.
    virtual void OnPositionChosen(int position) = 0;
    virtual void OnSynchronizationChanged() = 0;
    virtual void OnPositionChanged() = 0;
    virtual ~ITrackEditorEventObserver() = default;
};

} // namespace Adapters
} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
