/*
 * Shows a scaled picture in a borderless window above a host widget. ShowFrame stores the picture,
 * SetPosition places the window, and Show opens it if there is a picture and the host, while it
 * exists, is visible. An event filter on the host closes the window when the host hides; it then
 * stays closed until Show is called again.
 */
#include "Features/Cut/Details/FrameViewer.h"

#include "ui/PlaybackWidgets/AdvancedSlider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace Zelmar::Ostrel::Details {

class FrameViewer::Impl {
public:
    FrameViewer* viewer = nullptr;
    // Not owned, and null once the host is destroyed, so check it before use.
    QPointer<QWidget> host;
    QLabel* label = nullptr;
};

FrameViewer::FrameViewer(QWidget* host, QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>())
{
    m_impl->viewer = this;
    m_impl->host = host;
    m_impl->label = new QLabel(this);
    m_impl->label->setObjectName("framePreview");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_impl->label, 0, Qt::AlignCenter);
    // setParent resets the window flags, so it has to come before setWindowFlags.
    setParent(nullptr);
    setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // A passing picture never takes the focus from the window under it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    hide();
    // The picture is a window of its own: it does not go with the player window by itself. A
    // hidden or minimised window hides its timeline too, so watching the timeline is enough.
    if (host) {
        host->installEventFilter(this);
    }
}

FrameViewer::~FrameViewer() = default;

void FrameViewer::ShowFrame(const QImage& frame)
{
    // A null frame leaves the last picture in place; Clear is what removes it.
    if (frame.isNull()) {
        return;
    }
    m_impl->label->setPixmap(
        QPixmap::fromImage(frame).scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void FrameViewer::SetPosition(double ratio)
{
    QWidget* host = m_impl->host;
    if (!host) {
        return;
    }
    QWidget* top = host->window();
    const QPoint origin = host->mapTo(top, QPoint(0, 0));
    const int w = host->width();
    const auto* slider = qobject_cast<const Gui::AdvancedSlider*>(host);
    const int margin = slider ? slider->SideInset() : 0;
    // With origin.x() 10, w 500, margin 8 and ratio 0.5 this gives 10 + 242 - 55 = 197. At ratio 1
    // it gives 439, which the next line holds to 10 + 500 - 2 - 142 = 366. On a host narrower than
    // 144 the outer max wins, and the window starts at the host's left edge.
    const int wanted = int(std::trunc(origin.x() + (w - 2 * margin) * ratio)) - 55;
    const int x = std::max(origin.x(), std::min(origin.x() + w - 2 - Width, wanted));
    const QPoint topLeft = top->mapToGlobal(QPoint(0, 0));
    resize(Width, Height);
    move(topLeft.x() + x, topLeft.y() + origin.y() - 97);
}

void FrameViewer::Show()
{
    const QWidget* host = m_impl->host;
    if (HasPicture() && (!host || host->isVisible())) {
        show();
    }
}

void FrameViewer::Hide()
{
    hide();
}

void FrameViewer::Clear()
{
    // This does not close an open window, but Show does nothing until the next frame arrives.
    m_impl->label->clear();
}

bool FrameViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_impl->host && event->type() == QEvent::Hide) {
        hide();
    }
    return ZFrame::eventFilter(watched, event);
}

bool FrameViewer::HasPicture() const
{
    return !m_impl->label->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace Zelmar::Ostrel::Details
