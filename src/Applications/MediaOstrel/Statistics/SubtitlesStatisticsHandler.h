/*
 * Notes which subtitle settings were edited, one flag for each kind of edit. An event only ever
 * raises its flag, so ten font changes count the same as one, and Reset lowers them all for the
 * next round.
 */
#pragma once

#include "Statistics/EditorTabStatisticsHandler.h"
#include "components/Subtitles/ITrackEditorEventObserver.h"

namespace Zelmar::Ostrel {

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
    // Raised by OnPositionChanged alone; OnPositionChosen leaves it as it is and writes
    // m_positionChosen, so the two are reported independently.
    bool m_position = false;
    RecordedText m_positionChosen;
};

} // namespace Zelmar::Ostrel
