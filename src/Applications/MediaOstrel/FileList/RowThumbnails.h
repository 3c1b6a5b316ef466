#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>

#include <atomic>

#include <cstdint>
#include <memory>

namespace Zelmar {

class TranscoderModel;

// Thumbnails of the listed files for their rows, taken a little into each source by the
// conversion core's frame extraction on a worker thread, so that a first black frame does not
// stand for the file. A row asks when it is shown; the answer comes later through
// ThumbnailReady and is kept for the item's life in the list. One extraction per item at a time;
// a repeated request joins the running one. GUI thread only, except the extraction itself.
class RowThumbnails : public QObject {
    Q_OBJECT

public:
    RowThumbnails(TranscoderModel* core, QSize size, QObject* parent = nullptr);
    ~RowThumbnails() override;

    // The thumbnail when it is there; otherwise a null pixmap, and the extraction is started.
    QPixmap Get(std::uint32_t itemUid);
    void Forget(std::uint32_t itemUid);

    // Extracts one thumbnail on the calling thread; a null image when the source has no picture.
    static QImage Extract(const std::string& sourceUtf8, QSize size);

signals:
    void ThumbnailReady(std::uint32_t itemUid);

private:
    void Deliver(std::uint32_t itemUid, const QImage& image);

    TranscoderModel* m_core;
    QSize m_size;
    QHash<std::uint32_t, QPixmap> m_thumbnails;
    // Items whose extraction runs, and items that have no picture to show.
    QSet<std::uint32_t> m_running;
    QSet<std::uint32_t> m_without;
    std::shared_ptr<std::atomic<bool>> m_alive;
};

} // namespace Zelmar
