/*
 * Reports preference changes and update offers. The settings callbacks, byte arrays aside, turn
 * each typed value into a QVariant and a text for OnSettingValueChanged, which drops unknown keys,
 * the program's own writes and unchanged values and passes the rest to OnPreferenceChanged. The
 * preference map starts empty, so BuildPreferenceMap has to run before a change can be reported.
 * Update offers take their own path and keep the last offered version in the application settings.
 */
#include "Statistics/StatisticsHandler.h"

#include "Statistics/ProgramSettingWrite.h"
#include "Statistics/StatisticsHandlerInternal.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/Version/Version.h"
#include "media/OstrelCore/Settings.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"

#include <QString>
#include <QVariant>

#include <boost/lexical_cast.hpp>

namespace Zelmar {

using namespace StatisticsHandlerInternal;

void StatisticsHandler::OnSoftwareOpenglChanged(bool software)
{
    OnPreferenceChanged("USE_SOFTWARE_OPENGL", YesNo(software));
}

void StatisticsHandler::OnPreferenceChanged(const std::string& key, const std::string& value)
{
    if (m_tracker) {
        m_tracker->TrackEvent("PREF_CHANGE", { { key, value } });
    }
}

void StatisticsHandler::OnUpdateShown(const Core::Version& current, const Core::Version& offered)
{
    if (!m_tracker) {
        return;
    }
    const std::string key = std::string("Usage/") + "UPDATE_FIRST_SHOW";
    const std::string currentText = Core::Util::VersionToString(current, 0, ".");
    const std::string offeredText = Core::Util::VersionToString(offered, 0, ".");
    const auto settings = ApplicationSettings();
    // With nothing stored, the running version stands in. Running 4.1 and offered 4.2, the first
    // call finds the texts different and sends both events; the next one finds 4.2 stored and
    // sends only UPDATE_ALL_SHOW.
    const std::string stored = settings ? settings->GetString(key, currentText) : currentText;
    if (settings) {
        // Must follow the read above: written earlier, the stored text would equal the offered one
        // and UPDATE_FIRST_SHOW would not be sent.
        settings->SetString(key, offeredText);
    }
    TrackUpdateEvent("UPDATE_ALL_SHOW", current, offered);
    if (stored != offeredText) {
        TrackUpdateEvent("UPDATE_FIRST_SHOW", current, offered);
    }
}

void StatisticsHandler::OnUpdateClicked(const Core::Version& current, const Core::Version& offered)
{
    if (m_tracker) {
        TrackUpdateEvent("UPDATE_CLICK", current, offered);
    }
}

// Uses the tracker without a check, so callers have to test it first. Versions 4.1 and 4.2 give
// the COMPLETE_INFO text "N;4.1;4.2".
void StatisticsHandler::TrackUpdateEvent(
    const std::string& event, const Core::Version& current, const Core::Version& offered)
{
    const std::string currentText = Core::Util::VersionToString(current, 0, ".");
    const std::string offeredText = Core::Util::VersionToString(offered, 0, ".");
    m_tracker->TrackEvent(event,
        { { "OLD_VERSION", currentText }, { "NEW_VERSION", offeredText },
            { "COMPLETE_INFO", "N;" + currentText + ";" + offeredText } });
}

StatisticsHandler::PreferenceMap& StatisticsHandler::PreferenceMapStorage()
{
    // Created on first use and shared by all hubs, so GetPreferenceMap works even before a hub
    // exists, though the map is then still empty.
    static PreferenceMap map;
    return map;
}

void StatisticsHandler::BuildPreferenceMap()
{
    // Entries are assigned by key, so running this again replaces them and makes no duplicates.
    PreferenceMap& map = PreferenceMapStorage();
    map["autoUpdate"] = { QVariant(true), "AUTO_UPDATE_CHECKING" };
    // The default matches no real language, so the first locale written is reported as a change.
    map["locale"] = { QVariant(QStringLiteral("unknown")), "APP_LANGUAGE" };
    map[Settings::overWriteExistingFiles]
        = { QVariant(Settings::overWriteExistingFilesDefault), "OVERWRITE_OUTPUT_FILES" };
    map[Settings::openFoldersAfterConversion]
        = { QVariant(Settings::openFoldersAfterConversionDefault), "OPEN_OUTPUT_FOLDER" };
    map[Settings::playSoundAfterConversion]
        = { QVariant(Settings::playSoundAfterConversionDefault), "PLAY_SOUND_AFTER_CONVERSION" };
    map[Settings::losslessConversion] = { QVariant(Settings::losslessConversionDefault), "HYPERPASS_ENABLED" };
    // The rest of what the preferences dialog offers, so that each change in it is reported.
    map[Settings::detectLowVolume] = { QVariant(Settings::detectLowVolumeDefault), "DETECT_LOW_VOLUME" };
    map[Settings::deviceAutoDetect] = { QVariant(Settings::deviceAutoDetectDefault), "DEVICE_AUTO_DETECT" };
    map[Settings::extendedLogsEnabled] = { QVariant(Settings::extendedLogsEnabledDefault), "EXTENDED_LOGS" };
    map[Settings::showIntroTutorial] = { QVariant(Settings::showIntroTutorialDefault), "SHOW_TUTORIAL" };
    map[ConsentKey] = { QVariant(true), "SEND_STATISTICS" };
    // The codec choices (the acceleration boxes) are first written by the program itself at
    // start: only a later change is the user's.
    map["encoderPolicy"] = { QVariant(), "ENCODER_POLICY" };
    map["decoderPolicy"] = { QVariant(), "DECODER_POLICY" };
}

void StatisticsHandler::OnSettingValueChanged(
    const std::string& key, const QVariant& value, const std::string& text, const QVariant& previous)
{
    // Writes the program marks as its own are skipped even when they change the value.
    if (!m_tracker || Ostrel::ProgramSettingWrite::InProgress()) {
        return;
    }
    const PreferenceMap& map = PreferenceMapStorage();
    const auto entry = map.find(key);
    if (entry == map.end()) {
        return;
    }
    // Only a change is reported: the preferences write every option on OK, and the program
    // writes some of them at every start, with the values they already hold. A first value
    // counts as a change from the default.
    const QVariant& before = previous.isValid() ? previous : entry->second.first;
    // For autoUpdate, whose default is true, a first write of true is silent and a first write of
    // false is reported. encoderPolicy has an invalid default, so its first write ends here and
    // later ones are compared with the previous value.
    if (!before.isValid() || value == before) {
        return;
    }
    OnPreferenceChanged(entry->second.second, text);
}

void StatisticsHandler::OnBoolChanged(const std::string& key, bool value, const boost::optional<bool>& previous)
{
    // Comes before the reporting and outside its filters, so consent also follows writes that are
    // not reported. Withdrawing it silences the tracker before the change itself is tracked.
    if (key == ConsentKey && m_tracker) {
        // Honoured from this moment, both ways, by every holder of the tracker.
        m_tracker->SetSendingAllowed(value);
    }
    OnSettingValueChanged(key, QVariant(value), YesNo(value), previous ? QVariant(*previous) : QVariant());
}

void StatisticsHandler::OnIntChanged(const std::string& key, int value, const boost::optional<int>& previous)
{
    OnSettingValueChanged(key, QVariant(value), std::to_string(value), previous ? QVariant(*previous) : QVariant());
}

void StatisticsHandler::OnStringChanged(
    const std::string& key, const std::string& value, const boost::optional<std::string>& previous)
{
    // Wrapped as QString, the type the locale default has, so that the comparison is between like
    // values.
    OnSettingValueChanged(key, QVariant(QString::fromStdString(value)), value,
        previous ? QVariant(QString::fromStdString(*previous)) : QVariant());
}

// Byte arrays do not reach the map lookup, so a key written in this form is not reported.
void StatisticsHandler::OnByteArrayChanged(
    const std::string&, const std::vector<unsigned char>&, const boost::optional<std::vector<unsigned char>>&)
{
}

void StatisticsHandler::OnInt64Changed(
    const std::string& key, std::int64_t value, const boost::optional<std::int64_t>& previous)
{
    // QVariant has a constructor for qlonglong, while std::int64_t may be long on some platforms,
    // where the call would be ambiguous without the cast.
    OnSettingValueChanged(key, QVariant(static_cast<qlonglong>(value)), std::to_string(value),
        previous ? QVariant(static_cast<qlonglong>(*previous)) : QVariant());
}

void StatisticsHandler::OnDoubleChanged(const std::string& key, double value, const boost::optional<double>& previous)
{
    // lexical_cast keeps the precision of the value; std::to_string would turn 0.0000001 into
    // "0.000000".
    OnSettingValueChanged(
        key, QVariant(value), boost::lexical_cast<std::string>(value), previous ? QVariant(*previous) : QVariant());
}

} // namespace Zelmar
