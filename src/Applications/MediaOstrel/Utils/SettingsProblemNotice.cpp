/*
 * Gathers the settings files found damaged and the folders that cannot be written, and shows them
 * together in one information box that does not block the program. TellLater registers a listener
 * and then calls TellNow, which takes what has piled up, turns it into text and opens the box. The
 * listener may be called on another thread, so it reaches the notice through a shared gate: a
 * mutex and a pointer back, which StopTelling clears.
 */
#include "Utils/SettingsProblemNotice.h"

#include "ui/QtUtil/AlertBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QRect>

namespace Zelmar::Ostrel {

SettingsProblemNotice::SettingsProblemNotice(QObject* parent)
    : QObject(parent)
    , m_gate(std::make_shared<Gate>())
{
    m_gate->target = this;
}

SettingsProblemNotice::~SettingsProblemNotice()
{
    StopTelling();
}

void SettingsProblemNotice::StopTelling()
{
    // The listener is dropped first, then the target is cleared under the mutex. A call already
    // inside the listener has by then either posted its event or finds null and does nothing; the
    // gate itself lives on in the listener's own shared pointer.
    App::SettingsManager::SetNoticeListener({});
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    m_gate->target = nullptr;
}

QString SettingsProblemNotice::Text(
    const std::vector<App::SettingsManager::DamagedFile>& damaged, const QStringList& unwritable)
{
    QStringList parts;
    if (!damaged.empty()) {
        QStringList kept;
        for (const App::SettingsManager::DamagedFile& file : damaged) {
            // A file with no kept copy is named by its original path instead.
            kept << QDir::toNativeSeparators(file.keptAs.isEmpty() ? file.path : file.keptAs);
        }
        parts << QCoreApplication::translate("main",
                     "Some settings could not be read and were reset to their defaults. The damaged files "
                     "were kept aside:")
                + QStringLiteral("\n") + kept.join(QLatin1Char('\n'));
    }
    if (!unwritable.isEmpty()) {
        QStringList folders;
        for (const QString& folder : unwritable) {
            folders << QDir::toNativeSeparators(folder);
        }
        parts << QCoreApplication::translate("main",
                     "Settings cannot be saved, so what is changed now is lost when the program ends. Make sure "
                     "this is a folder you can write to:")
                + QStringLiteral("\n") + folders.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

void SettingsProblemNotice::TellNow(QWidget* window)
{
    const std::vector<App::SettingsManager::DamagedFile> damaged = App::SettingsManager::TakeDamagedFiles();
    QStringList unwritable;
    for (const App::SettingsManager::UnwritableFile& file : App::SettingsManager::TakeUnwritableFiles()) {
        // Two files in the same folder give one line, and a folder told earlier in the run gives
        // none.
        if (!m_toldFolders.contains(file.folder)) {
            m_toldFolders << file.folder;
            unwritable << file.folder;
        }
    }
    const QString text = Text(damaged, unwritable);
    if (text.isEmpty()) {
        return;
    }
    auto* box = new Util::AlertBox(Util::AlertBox::Information, QString(), text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("DamagedSettingsNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    if (window) {
        // Near the top of the window: the first start's tip sits in the middle of the list, and
        // with its settings reset the program starts as for the first time.
        const QRect frame = window->frameGeometry();
        // With the window's top at 100 and a height of 800, the box's top lands at 180.
        box->move(frame.center().x() - box->width() / 2, frame.top() + frame.height() / 10);
    }
}

void SettingsProblemNotice::TellLater(QWidget* window)
{
    m_window = window;
    // The managers meet problems on whatever thread writes; the box comes on this object's.
    App::SettingsManager::SetNoticeListener([gate = m_gate] {
        std::lock_guard<std::mutex> lock(gate->mutex);
        if (SettingsProblemNotice* notice = gate->target) {
            // Queued, so TellNow runs from the event loop after the mutex is released, and Qt
            // drops the event if the notice is destroyed first.
            QMetaObject::invokeMethod(
                notice, [notice] { notice->TellNow(notice->m_window); }, Qt::QueuedConnection);
        }
    });
    // What came between the last look and the listener.
    TellNow(window);
}

} // namespace Zelmar::Ostrel
