#pragma once

#include <QObject>
#include <QPointer>

namespace Zelmar {

class ItemListHeader;
class MediaFileListModel;
class TranscoderModel;

// Keeps the list header in step with the file list: the counts of checked and listed files, the
// total output size and, in join mode, the joined file's size, duration, name and status. Changes
// are gathered and applied once per turn of the event loop, so adding a thousand files refreshes
// the header once; while a batch converts (or the core is busy adding) the counts wait.
class ItemListHeaderFeeder : public QObject {
    Q_OBJECT

public:
    ItemListHeaderFeeder(
        MediaFileListModel* list, TranscoderModel* core, ItemListHeader* header, QObject* parent = nullptr);

    // Applies every number and text now.
    void Refresh();

private:
    void Schedule();
    void RefreshNow();
    void OnStatusChanged(unsigned int flags);

    // The rows that own this feeder may outlive the list: the owner of both deletes them in the
    // order it made them, the list first, and the rows still close an open pop-up as they go.
    QPointer<MediaFileListModel> m_list;
    TranscoderModel* m_core;
    QPointer<ItemListHeader> m_header;
    bool m_scheduled = false;
    bool m_countsFrozen = false;
};

} // namespace Zelmar
