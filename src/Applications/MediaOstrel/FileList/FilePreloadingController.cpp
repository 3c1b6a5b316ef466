#include "FileList/FilePreloadingController.h"

#include "FileList/FilePreloadingWidget.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <algorithm>

namespace Zelmar::Ostrel {

namespace {

// Status flags of the transcoder model: files are being analysed while both are set.
constexpr unsigned int AnalysingFlags = 1 | 2;

} // namespace

FilePreloadingController::FilePreloadingController(FilePreloadingWidget* widget, TranscoderModel* model)
    : m_widget(widget)
    , m_model(model)
    , m_adapter(this)
{
    if (m_model) {
        m_model->RegisterEventHandler(&m_adapter);
    }
}

FilePreloadingController::~FilePreloadingController()
{
    if (m_model) {
        m_model->UnregisterEventHandler(&m_adapter);
    }
}

void FilePreloadingController::SetWidgetVisible(bool visible)
{
    if (m_widget) {
        m_widget->setVisible(visible);
    }
}

void FilePreloadingController::Extend(int added)
{
    m_count += added;
    m_snapshot = m_model ? int(m_model->GetItemCount()) : 0;
    if (m_widget) {
        m_widget->SetRange(0, m_count);
    }
}

void FilePreloadingController::OnItemsAdded(const std::vector<unsigned int>& uids)
{
    const bool hidden = !m_widget || m_widget->isHidden();
    // A single file is analysed quickly; the panel is for batches.
    if (hidden && uids.size() == 1) {
        return;
    }
    Extend(int(uids.size()));
    if (hidden) {
        SetWidgetVisible(true);
    }
}

void FilePreloadingController::OnItemAdded(unsigned int /*uid*/)
{
    if (!m_widget || m_widget->isHidden()) {
        return;
    }
    Extend(1);
}

void FilePreloadingController::OnItemRemoved(unsigned int /*uid*/)
{
    if (m_count <= 0) {
        return;
    }
    Extend(-1);
}

void FilePreloadingController::OnStatusChanged(unsigned int flags)
{
    if ((flags & AnalysingFlags) == AnalysingFlags) {
        const int ready = m_model ? int(m_model->GetReadyItemCount()) : 0;
        const int analysed = ready + m_count - m_snapshot;
        // The position of the file being analysed; once the last one is done and the core has
        // not yet said so, the counter stays at the last file rather than reading 04/03.
        const int position = std::max(0, std::min(analysed + 1, m_count));
        if (m_widget) {
            m_widget->SetValue(position);
            m_widget->ShowCounts(position, m_count);
        }
        return;
    }
    SetWidgetVisible(false);
    if (m_widget) {
        m_widget->SetValue(0);
    }
    m_snapshot = 0;
    m_count = 0;
}

void FilePreloadingController::OnItemChanged(unsigned int /*uid*/) { }

void FilePreloadingController::OnAllTranscodingCompleted(bool /*success*/, const Zelmar::PathList& /*outputs*/) { }

void FilePreloadingController::OnAllTranscodingAborted(const Zelmar::PathList& /*outputs*/) { }

} // namespace Zelmar::Ostrel
