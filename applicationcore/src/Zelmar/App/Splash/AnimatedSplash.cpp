/*
 * Plays a looping animation in a splash window, composing frames on a worker thread and painting
 * them on the GUI thread. The constructor picks the animation, sizes and centres the window, then
 * starts the worker. The worker makes a frame, draws the text over it, hands it to the window and
 * sleeps for the frame's delay. One mutex guards the window's frame, another the text settings,
 * and a third pairs with the condition variable that cuts the sleep short. The worker uses the
 * window directly, so it must be joined before the window is destroyed.
 */
#include "Zelmar/App/Splash/AnimatedSplash.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <glog/logging.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Zelmar { namespace App {

namespace {

const QSize FallbackSize(498, 275);
constexpr int DrawnFrameDelayMs = 40;

// Takes the first match in unsorted order. An empty result selects the drawn animation.
QString FindSplashAnimation()
{
    const QStringList gifs = QDir(QStringLiteral(":/Splash/")).entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::NoSort);
    return gifs.isEmpty() ? QString() : QStringLiteral(":/Splash/") + gifs.first();
}

class SplashWindow : public QWidget {
public:
    SplashWindow()
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        // paintEvent covers the whole widget itself, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    void SetFrame(const QImage& frame)
    {
        {
            std::lock_guard<std::mutex> lock(m_frameMutex);
            // The mutex keeps a paint in progress from seeing the image change under it.
            m_frame = frame;
        }
        // Called from the animation thread: the repaint itself belongs to the GUI thread.
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // Until the worker delivers its first frame there is only the plain background to show.
        if (m_frame.isNull()) {
            painter.fillRect(rect(), palette().window());
        } else {
            painter.drawImage(0, 0, m_frame);
        }
    }

private:
    std::mutex m_frameMutex;
    QImage m_frame;
};

} // namespace

struct AnimatedSplash::State {
    QString animationPath;
    QSize size;
    QRect textRect;
    std::unique_ptr<SplashWindow> window;

    std::atomic<bool> stop {false};
    std::thread thread;
    // Counts starts over the splash's lifetime, not threads alive now.
    std::atomic<int> threadsStarted {0};
    std::atomic<bool> running {false};
    std::mutex wakeMutex;
    std::condition_variable wake;

    std::recursive_mutex drawing;
    std::string text;
    QColor textColor = Qt::black;
    QFont font = QFont(QStringLiteral("Sans Serif"), 11, QFont::Light);

    // Needs the previous thread to be joined already: assigning to a joinable std::thread
    // terminates the program. The running flag is raised here rather than in the worker, so
    // IsAnimating is true as soon as this returns.
    void StartThread()
    {
        stop = false;
        running = true;
        ++threadsStarted;
        thread = std::thread([this] { Animate(); });
    }

    void StopThread()
    {
        {
            std::lock_guard<std::mutex> lock(wakeMutex);
            // Changed under the mutex that WaitFrame holds while testing it, so the wake-up cannot
            // fall between the test and the sleep.
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
    }

    // Sleeps for the frame's delay, waking at once when asked to stop.
    void WaitFrame(int delayMs)
    {
        std::unique_lock<std::mutex> lock(wakeMutex);
        // A zero or negative delay gives no pause at all.
        wake.wait_for(lock, std::chrono::milliseconds(delayMs > 0 ? delayMs : 0), [this] { return stop.load(); });
    }

    QImage Compose(const QImage& frame)
    {
        // Gives the painter a 32-bit format without transparency, whatever the decoder produced.
        QImage composed = frame.convertToFormat(QImage::Format_RGB32);
        // The setters may run on another thread; the lock makes one frame use a consistent text,
        // colour and font. A change shows from the next composed frame.
        std::lock_guard<std::recursive_mutex> lock(drawing);
        if (!text.empty() && !textRect.isEmpty()) {
            QPainter painter(&composed);
            painter.setFont(font);
            painter.setPen(textColor);
            painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text));
        }
        return composed;
    }

    // A frame of the drawn animation, for installations without a splash animation.
    QImage DrawnFrame(int index) const
    {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(QColor(0x25, 0x2a, 0x39));
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0xf0, 0xf0, 0xf0));
        QFont title(QStringLiteral("Sans Serif"));
        title.setPixelSize(size.height() / 6);
        painter.setFont(title);
        painter.drawText(QRect(0, size.height() / 4, size.width(), size.height() / 4), Qt::AlignCenter,
            QStringLiteral("MediaOstrel"));
        QPen arc(QColor(0x3d, 0x9b, 0xff), 4);
        painter.setPen(arc);
        // The layout scales with the height: at 498 by 275 the spinner is 45 pixels wide with its
        // corner at (227, 171).
        const int diameter = size.height() / 6;
        const QRect spinner(size.width() / 2 - diameter / 2, size.height() * 5 / 8, diameter, diameter);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise when positive. Each frame
        // therefore turns the three-quarter arc 12 degrees clockwise, and frame 30 gives -5760 %
        // 5760 = 0, a full turn in 1.2 seconds at 40 ms a frame.
        painter.drawArc(spinner, -(index * 16 * 12) % (360 * 16), 270 * 16);
        return frame;
    }

    void Animate()
    {
        // Clears the flag on every way out of Animate, including the early returns.
        struct Running {
            std::atomic<bool>& flag;
            ~Running() { flag = false; }
        } running_ {running};

        QPointer<SplashWindow> target = window.get();
        if (!target) {
            return;
        }
        QImageReader reader;
        if (!animationPath.isEmpty()) {
            reader.setFileName(animationPath);
        }
        for (int index = 0; !stop; ++index) {
            QImage frame;
            int delay = DrawnFrameDelayMs;
            if (animationPath.isEmpty()) {
                frame = DrawnFrame(index);
            } else {
                if (!reader.canRead()) {
                    reader.setFileName(animationPath); // back to the first frame
                }
                frame = reader.read();
                // Asked after the read, so it is the time to wait before the following frame.
                delay = reader.nextImageDelay();
                if (frame.isNull()) {
                    LOG(ERROR) << "Invalid frame from the splash animation";
                    return;
                }
            }
            window->SetFrame(Compose(frame));
            WaitFrame(delay);
        }
    }
};

AnimatedSplash::AnimatedSplash(int left, int top, int right, int bottom)
    : m_state(std::make_unique<State>())
{
    // QRect's two-point constructor includes both corners, while right and bottom are exclusive
    // here: left 10 and right 110 give a width of 100. Equal edges give an empty rectangle, and
    // Compose then draws no text.
    m_state->textRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    m_state->animationPath = FindSplashAnimation();
    QSize size = FallbackSize;
    if (!m_state->animationPath.isEmpty()) {
        const QSize animationSize = QImageReader(m_state->animationPath).size();
        if (animationSize.isValid()) {
            size = animationSize;
        }
    }
    m_state->size = size;
    m_state->window = std::make_unique<SplashWindow>();
    m_state->window->setFixedSize(size);
    QRect desktop(QPoint(0, 0), size);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        desktop = screen->geometry();
    }
    // Centres the window: on a 1920 by 1080 screen at the origin, a 498 by 275 window goes to
    // (711, 403). Without a screen, the rectangle equals the window and the position is (0, 0).
    m_state->window->move(desktop.x() + desktop.width() / 2 - size.width() / 2, desktop.y() + desktop.height() / 2 - size.height() / 2);
    // The window must exist by now, because the worker picks it up when it starts.
    m_state->StartThread();
    m_state->window->show();
}

AnimatedSplash::~AnimatedSplash()
{
    m_state->StopThread();
    m_state->window.reset();
}

void AnimatedSplash::Show()
{
    if (m_state->thread.joinable() && !m_state->stop) {
        return;
    }
    // After Hide the old worker may still be finishing its frame. Joining it first keeps its exit
    // from clearing the new run's flag, and makes the thread object free for reuse.
    m_state->StopThread();
    m_state->StartThread();
    m_state->window->show();
}

void AnimatedSplash::Hide()
{
    if (!m_state->thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->wakeMutex);
        // Hide only asks the worker to stop and does not wait; the join is left to the next Show
        // or the destructor.
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    m_state->window->hide();
}

void AnimatedSplash::SetText(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_state->drawing);
    m_state->text = text;
}

void AnimatedSplash::SetTextColor(const QColor& color)
{
    std::lock_guard<std::recursive_mutex> lock(m_state->drawing);
    m_state->textColor = color;
}

void AnimatedSplash::SetFont(const QFont& font)
{
    std::lock_guard<std::recursive_mutex> lock(m_state->drawing);
    m_state->font = font;
}

QSize AnimatedSplash::WindowSize() const
{
    return m_state->window->size();
}

bool AnimatedSplash::IsWindowVisible() const
{
    return m_state->window->isVisible();
}

bool AnimatedSplash::IsAnimating() const
{
    return m_state->running;
}

int AnimatedSplash::ThreadsStarted() const
{
    return m_state->threadsStarted;
}

}} // namespace Zelmar::App
