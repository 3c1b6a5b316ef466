#pragma once

#include "Utils/IWidgetProvider.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;
class WatchFolderDirectoryMediator;

namespace Ui {
class WatchFolderSettingsDialog;
}

namespace Zelmar {

class InGroupItem;

namespace App {
class ISettingsManager;
}
namespace WatchFolder {
class WatchFolder;
}

// Sets up the watch-folder mode before it starts: the folder, what happens to originals, start
// with the desktop session, tray notifications, and the log. Its OK button reads "Start Watching";
// accepted, the choices are stored for the engine to load.
class WatchFolderSettingsDialog : public QDialog, public virtual IWidgetProvider {
    Q_OBJECT
public:
    // autoStartFolder: where start-up entries go; the user's autostart folder when empty.
    WatchFolderSettingsDialog(
        QWidget* parent, std::shared_ptr<App::ISettingsManager> settings, const QString& autoStartFolder = QString());
    ~WatchFolderSettingsDialog() override;

    // presetSource: an object with the signal CurrentPresetChanged(QListWidgetItem*); may be null.
    void Initialize(WatchFolder::WatchFolder* engine, QObject* presetSource);
    QComboBox* GetFolderBox() const { return m_folderBox; }
    // Shows a folder chosen with the browse button (or by a test in its place) as the one to
    // watch; an empty one leaves no folder chosen.
    void ChooseFolder(const QString& folder);
    // The preset files will be converted with, as the dialog shows it.
    // The preset files are converted with, as its row in the preset pop-ups shows it.
    InGroupItem* GetCurrentPresetRow() const { return m_currentPreset; }

    // IWidgetProvider: this dialog has no folder menu button.
    void ShowErrorMessage(const QString& title, const QString& text) override;

    static const QString AutoStartName;

signals:
    // View Log was pressed.
    void ShowLog();
    void OpenWatchFolder();

public slots:
    void OnPresetItemChanged(QListWidgetItem* item);

protected slots:
    void Apply();
    void Cancel();
    void OnLogUpdated();
    void OnShowLogDialog();
    void OnDestinationChanged(QString dest);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The one-time notice before the first start; true to go on. Tests answer it.
    virtual bool ConfirmFirstStart();

private:
    void Retranslate();
    void SetAutoStart(bool on);
    void UpdateViewLogText();
    void OnBrowse();
    void ShowFolder(const QString& folder);

    std::shared_ptr<App::ISettingsManager> m_settings;
    QString m_autoStartFolder;
    std::unique_ptr<Ui::WatchFolderSettingsDialog> m_ui;
    WatchFolderDirectoryMediator* m_directoryMediator = nullptr;
    WatchFolder::WatchFolder* m_engine = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_folderLabel = nullptr;
    QComboBox* m_folderBox = nullptr;
    QToolButton* m_browse = nullptr;
    QLabel* m_convertLabel = nullptr;
    InGroupItem* m_currentPreset = nullptr;
    QLabel* m_afterLabel = nullptr;
    QRadioButton* m_deleteOriginals = nullptr;
    QRadioButton* m_moveOriginals = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QCheckBox* m_showNotifications = nullptr;
    QPushButton* m_viewLog = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QAction* m_openFolderAction = nullptr;
    bool m_firstTime = true;
    bool m_autoStartAtShow = false;
    bool m_trayAtShow = true;
};

} // namespace Zelmar
