#pragma once

#include "Utils/TranscoderModelEventGUIAdapter.h"

namespace Zelmar {
class TranscoderModel;
}

namespace Zelmar::Ostrel {

class FilePreloadingWidget;

// Drives the pre-loading panel from the transcoder model's events: it opens when two or more
// files are added at once, counts the files of the current loading phase and closes when the
// core reports that it no longer analyses. Events arrive on the GUI thread through the adapter.
class FilePreloadingController : public virtual ITranscoderModelEvent {
public:
    FilePreloadingController(FilePreloadingWidget* widget, TranscoderModel* model);
    ~FilePreloadingController() override;
    FilePreloadingController(const FilePreloadingController&) = delete;
    FilePreloadingController& operator=(const FilePreloadingController&) = delete;

    void SetWidgetVisible(bool visible);

    void OnStatusChanged(unsigned int flags) override;
    void OnItemAdded(unsigned int uid) override;
    void OnItemsAdded(const std::vector<unsigned int>& uids) override;
    void OnItemChanged(unsigned int uid) override;
    void OnItemRemoved(unsigned int uid) override;
    void OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs) override;
    void OnAllTranscodingAborted(const Zelmar::PathList& outputs) override;

    int GetCount() const { return m_count; }

private:
    void Extend(int added);

    FilePreloadingWidget* m_widget;
    TranscoderModel* m_model;
    TranscoderModelEventGUIAdapter m_adapter;
    int m_snapshot = 0;
    int m_count = 0;
};

} // namespace Zelmar::Ostrel
