#pragma once

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/CutInterval.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Zelmar {

class DataItem;
class Transcoder;

namespace Util {
class FunctorExecutionForwarder;
}

namespace Ostrel {
class ItemLosslessSaverWidget;
}

// Drives the trim page's "Save without converting": the edited item as it stands, its kept
// segments only, is copied stream for stream into its output format beside its usual output,
// under a name of its own that no file has yet. The save is offered only while the streams can
// be copied; while other tools' edits stand in the way, the panel offers to take them off.
class LosslessSaveHost : public QObject {
    Q_OBJECT
public:
    // Takes the tools (their ids) off the item with the given uid, list and working copy alike.
    using RemoveTools = std::function<void(std::uint32_t uid, const std::set<std::string>& toolIds)>;

    LosslessSaveHost(Ostrel::ItemLosslessSaverWidget* panel, QObject* parent = nullptr);
    ~LosslessSaveHost() override;

    void SetRemoveTools(RemoveTools remove) { m_remove = std::move(remove); }
    // The segments the trim page shows, applied or not: what a save keeps. While it shows none,
    // the item's own stand.
    using Segments = std::function<std::vector<Ostrel::Entities::CutInterval>()>;
    void SetSegments(Segments segments) { m_segments = std::move(segments); }
    // Tells the person how a save ended (title, text, whether it failed); replaced by tests.
    using Alert = std::function<void(const QString& title, const QString& text, bool failed)>;
    void SetAlert(Alert alert) { m_alert = std::move(alert); }
    // The edited item; null when the editor has none. Refreshes the panel.
    void SetItem(const std::shared_ptr<DataItem>& item);
    // The panel's buttons follow the item's present edits.
    void Refresh();
    bool IsRunning() const { return m_running; }
    // Where the last save went; empty before the first.
    const ioPath& GetLastOutput() const { return m_lastOutput; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SaveFinished(bool success, const QString& output);

private:
    void Retranslate();
    void Save();
    void Abort();
    void ClearEffects();
    void OnFinished(bool aborted, bool success);
    void OnFailedToStart(const QString& why);
    void Tell(const QString& text, bool failed);
    // The tools, other than trimming, whose edits the item carries: their groups and ids.
    std::map<std::string, std::set<std::string>> OtherToolGroups() const;
    // The item with the segments the page shows.
    std::shared_ptr<DataItem> ItemAsShown() const;

    Ostrel::ItemLosslessSaverWidget* m_panel;
    std::shared_ptr<DataItem> m_item;
    RemoveTools m_remove;
    Segments m_segments;
    Alert m_alert;
    std::unique_ptr<Util::FunctorExecutionForwarder> m_forwarder;
    std::unique_ptr<Transcoder> m_transcoder;
    bool m_running = false;
    ioPath m_output;
    ioPath m_lastOutput;
};

} // namespace Zelmar
