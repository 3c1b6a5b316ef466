#pragma once

#include "Statistics/EditorTabStatisticsHandler.h"

namespace Zelmar::Ostrel {

namespace Subtitles::Adapters {

// What the subtitle track editor reports of the user's edits.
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

} // namespace Subtitles::Adapters

// The subtitles tab: it hears the track editor's edits directly.
class SubtitlesStatisticsHandler : public EditorTabStatisticsHandler,
                                   public Subtitles::Adapters::ITrackEditorEventObserver {
public:
    static SubtitlesStatisticsHandler& GetInstance();

    void OnFontChanged() override { m_font = true; }
    void OnColorChanged() override { m_color = true; }
    void OnOutlineChanged() override { m_outline = true; }
    void OnEncodingChanged() override { m_encoding = true; }
    void OnPositionChosen(int position) override;
    void OnSynchronizationChanged() override { m_synchronization = true; }
    void OnPositionChanged() override { m_position = true; }

    std::string GetName() const override;
    void FillParams(std::map<std::string, std::string>& params) const override;
    void Reset() override;

private:
    SubtitlesStatisticsHandler() = default;

    bool m_font = false;
    bool m_color = false;
    bool m_outline = false;
    bool m_encoding = false;
    bool m_synchronization = false;
    bool m_position = false;
    RecordedText m_positionChosen;
};

} // namespace Zelmar::Ostrel
