#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QToolButton;

namespace Zelmar {

class TranscoderModel;
namespace App {
class IApplicationRegistryProvider;
}

// The main window: the program's top-level form. Files named on the command line are queued here
// and handed to the file list once the application has started.
class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm(TranscoderModel& model, const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainForm() override;

    void QueueFilesToAdd(const QStringList& paths);
    const QStringList& GetQueuedFiles() const { return m_queuedFiles; }
    QObject* GetAiFeatureButton() const;
    // Geometry and state stored by the last session ("appWindowGeometry", "appWindowState").
    void RestoreWindowState();

signals:
    // The program runs as a watch folder: the window stays hidden.
    void EnableWatchFolder();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StoreWindowState();

    TranscoderModel& m_model;
    std::shared_ptr<App::IApplicationRegistryProvider> m_registryProvider;
    QStringList m_queuedFiles;
    QToolButton* m_aiFeatureButton = nullptr;
};

} // namespace Zelmar
