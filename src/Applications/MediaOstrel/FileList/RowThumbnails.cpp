#include "FileList/RowThumbnails.h"

#include "media/Engine/FrameExtractor.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

namespace Zelmar {

namespace {

// Two workers: thumbnails must not take the cores that analysis and conversion need. The pool
// is never destroyed, so closing the window never waits for an extraction to end.
QThreadPool& Pool()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool();
        created->setMaxThreadCount(2);
        created->setExpiryTimeout(5000);
        return created;
    }();
    return *pool;
}

} // namespace

RowThumbnails::RowThumbnails(TranscoderModel* core, QSize size, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_size(size)
    , m_alive(std::make_shared<std::atomic<bool>>(true))
{
    qRegisterMetaType<std::uint32_t>("std::uint32_t");
}

RowThumbnails::~RowThumbnails()
{
    // Extractions not yet started return at once (the pool is shared, so they are not taken
    // out of it); one that runs ends on its own and finds no one to deliver to.
    *m_alive = false;
}

QImage RowThumbnails::Extract(const std::string& sourceUtf8, QSize size)
{
    Proc::FrameExtractor extractor;
    if (extractor.Open(ioPath(sourceUtf8)).IsError() || !extractor.IsOpen()) {
        return QImage();
    }
    return extractor.Thumbnail(size);
}

QPixmap RowThumbnails::Get(std::uint32_t itemUid)
{
    const auto found = m_thumbnails.constFind(itemUid);
    if (found != m_thumbnails.constEnd()) {
        return found.value();
    }
    if (!m_core || m_running.contains(itemUid) || m_without.contains(itemUid)) {
        return QPixmap();
    }
    const std::shared_ptr<DataItem> item = m_core->GetItem(itemUid);
    // A disc title has no file of its own to open; its row keeps the probe's picture.
    if (!item || item->IsDVD()) {
        m_without.insert(itemUid);
        return QPixmap();
    }
    m_running.insert(itemUid);
    const std::string source = item->GetSourcePath().ToUtf8();
    const QSize size = m_size;
    const std::shared_ptr<std::atomic<bool>> alive = m_alive;
    QPointer<RowThumbnails> self(this);
    Pool().start(QRunnable::create([source, size, alive, self, itemUid]() {
        if (!*alive) {
            return;
        }
        const QImage image = Extract(source, size);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, itemUid, image]() {
                if (self) {
                    self->Deliver(itemUid, image);
                }
            },
            Qt::QueuedConnection);
    }));
    return QPixmap();
}

void RowThumbnails::Forget(std::uint32_t itemUid)
{
    m_thumbnails.remove(itemUid);
    m_without.remove(itemUid);
}

void RowThumbnails::Deliver(std::uint32_t itemUid, const QImage& image)
{
    m_running.remove(itemUid);
    if (image.isNull()) {
        m_without.insert(itemUid);
        return;
    }
    m_thumbnails.insert(itemUid, QPixmap::fromImage(image));
    emit ThumbnailReady(itemUid);
}

} // namespace Zelmar
