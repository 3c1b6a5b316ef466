#pragma once

#include "Utils/Progress.h"
#include "base/FilePath/ioPath.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace Zelmar {

class DataItem;

namespace Ostrel {

// One list item converted outside the batch. The job only carries its state for the windows that
// show it; the conversion mediator sets it while the job's conversion runs.
class SingleItemJob : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint itemUid READ GetItemUid WRITE SetItemUid NOTIFY ItemUidChanged)
    Q_PROPERTY(bool status READ GetStatus WRITE SetStatus NOTIFY StatusChanged)
    Q_PROPERTY(Zelmar::Progress progress READ GetProgress WRITE SetProgress NOTIFY ProgressChanged)
public:
    SingleItemJob();
    ~SingleItemJob() override = default;

    virtual int GetJobKind() const = 0;
    // The item that is really converted; the item itself unless the job makes another.
    virtual std::shared_ptr<DataItem> MakeOutputItem(const std::shared_ptr<DataItem>& item);
    // After a run that was not aborted, with the path the job was started with.
    virtual void OnOutputSaved(const ioPath& output);

    std::uint32_t GetItemUid() const { return m_itemUid; }
    bool GetStatus() const { return m_status; }
    Progress GetProgress() const { return m_progress; }

    // Each setter signals only a change.
    void SetItemUid(std::uint32_t uid);
    void SetStatus(bool running);
    void SetProgress(const Progress& progress);

signals:
    void ItemUidChanged(uint32_t uid);
    void StatusChanged(bool running);
    void ProgressChanged(Zelmar::Progress progress);
    void Aborted();

private:
    std::uint32_t m_itemUid = 0;
    bool m_status = false;
    Progress m_progress;
};

} // namespace Ostrel
} // namespace Zelmar
