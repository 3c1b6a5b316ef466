#pragma once

#include "base/FilePath/ioPath.h"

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
    // The tools, other than trimming, whose edits the item carries: their groups and ids.
    std::map<std::string, std::set<std::string>> OtherToolGroups() const;

    Ostrel::ItemLosslessSaverWidget* m_panel;
    std::shared_ptr<DataItem> m_item;
    RemoveTools m_remove;
    std::unique_ptr<Util::FunctorExecutionForwarder> m_forwarder;
    std::unique_ptr<Transcoder> m_transcoder;
    bool m_running = false;
    ioPath m_output;
    ioPath m_lastOutput;
};

} // namespace Zelmar
