#pragma once

#include "app/SettingsStore/SettingsManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <mutex>
#include <vector>

namespace Zelmar::Ostrel {

// Tells the user, beside the window and without stopping anything, of the settings files that could
// not be used (kept aside as damaged) and of the folders where settings cannot be written this run.
// Each such folder is told once per run; what the settings managers meet later is told when it
// comes, while the notice is listening.
class SettingsProblemNotice : public QObject {
    Q_OBJECT
public:
    explicit SettingsProblemNotice(QObject* parent = nullptr);
    ~SettingsProblemNotice() override;

    // The notice's text, or empty when there is nothing to tell.
    static QString Text(const std::vector<App::SettingsManager::DamagedFile>& damaged, const QStringList& unwritable);

    // Tells what the settings managers met since the last look, beside window (which may be null).
    void TellNow(QWidget* window);
    // From now on tells, on this object's thread, what the managers meet later; until destroyed.
    void TellLater(QWidget* window);
    // Nothing more is told: the program is ending.
    void StopTelling();

private:
    struct Gate {
        std::mutex mutex;
        QPointer<SettingsProblemNotice> target;
    };

    std::shared_ptr<Gate> m_gate;
    QPointer<QWidget> m_window;
    QStringList m_toldFolders;
};

} // namespace Zelmar::Ostrel
