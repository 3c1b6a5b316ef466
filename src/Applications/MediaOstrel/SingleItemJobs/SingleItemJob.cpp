/*
 * Keeps the state of a job and announces its changes, with default hooks that convert the item as
 * it is and do nothing after saving.
 */
#include "SingleItemJobs/SingleItemJob.h"

namespace Zelmar {
namespace Ostrel {

SingleItemJob::SingleItemJob()
{
    // Queued connections can carry Progress only once its type is registered.
    qRegisterMetaType<Zelmar::Progress>();
}

std::shared_ptr<DataItem> SingleItemJob::MakeOutputItem(const std::shared_ptr<DataItem>& item)
{
    return item;
}

void SingleItemJob::OnOutputSaved(const ioPath&)
{
}

void SingleItemJob::SetItemUid(std::uint32_t uid)
{
    if (uid == m_itemUid) {
        return;
    }
    // Stored before the signal, so a directly connected slot reads the new value.
    m_itemUid = uid;
    emit ItemUidChanged(uid);
}

void SingleItemJob::SetStatus(bool running)
{
    if (running == m_status) {
        return;
    }
    m_status = running;
    emit StatusChanged(running);
}

void SingleItemJob::SetProgress(const Progress& progress)
{
    if (progress == m_progress) {
        return;
    }
    m_progress = progress;
    emit ProgressChanged(progress);
}

} // namespace Ostrel
} // namespace Zelmar
