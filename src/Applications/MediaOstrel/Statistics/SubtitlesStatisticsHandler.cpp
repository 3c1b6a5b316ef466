/*
 * Turns the subtitle edits noted so far into named parameters, yes or no for each kind of edit and
 * a word for the chosen position. FillParams only reads the state, so the same edits are reported
 * again until Reset clears them.
 */
#include "Statistics/SubtitlesStatisticsHandler.h"

#include "Constants/StatisticsNames.h"

namespace Zelmar::Ostrel {

namespace N = StatisticsNames;

SubtitlesStatisticsHandler& SubtitlesStatisticsHandler::GetInstance()
{
    static SubtitlesStatisticsHandler instance;
    return instance;
}

void SubtitlesStatisticsHandler::OnPositionChosen(int position)
{
    // The order is the position's number: 0 gives "DEFAULT_FROM_FILE", 6 gives "BOTTOM_RIGHT". A
    // negative number or one above 6 sets an empty text instead of reading past the table.
    static const char* const names[]
        = { "DEFAULT_FROM_FILE", "UPPER_EDGE", "CENTER", "LOWER_EDGE", "BOTTOM_LEFT", "BOTTOM", "BOTTOM_RIGHT" };
    m_positionChosen.Set(position >= 0 && position < 7 ? names[position] : "");
}

std::string SubtitlesStatisticsHandler::GetName() const
{
    return N::SUBTITLES;
}

void SubtitlesStatisticsHandler::FillParams(std::map<std::string, std::string>& params) const
{
    params[N::SUBTITLES_FONT_CHANGED] = YesNo(m_font);
    params[N::SUBTITLES_COLOR_CHANGED] = YesNo(m_color);
    params[N::SUBTITLES_OUTLINE_CHANGED] = YesNo(m_outline);
    params[N::SUBTITLES_ENCODING_CHANGED] = YesNo(m_encoding);
    params[N::SUBTITLES_POSITION_CHANGED] = YesNo(m_position);
    params[N::SUBTITLES_SYNCHRONIZATION_CHANGED] = YesNo(m_synchronization);
    params[N::SUBTITLES_POSITION_CHOSEN] = m_positionChosen.ToString();
}

void SubtitlesStatisticsHandler::Reset()
{
    m_font = m_color = m_outline = m_encoding = m_synchronization = m_position = false;
    m_positionChosen.Clear();
}

} // namespace Zelmar::Ostrel
