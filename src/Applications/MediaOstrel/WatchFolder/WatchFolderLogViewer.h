#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

class QListWidget;
class QPushButton;
class QLabel;

namespace Ui {
class WatchFolderLogViewer;
}

namespace Zelmar {

namespace WatchFolder {
class WatchFolder;
}

// One log entry in the viewer. The level is a property for the style sheet ("Info", "Error",
// "Success"); every text is shown as plain text, so that a file name is never read as markup.
class WatchFolderLogString : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString logLevel READ GetLogLevel WRITE SetLogLevel)
public:
    WatchFolderLogString(const QString& date, const QString& time, const QString& details, const QString& level,
        QWidget* parent = nullptr);
    QString GetLogLevel() const { return m_level; }
    void SetLogLevel(const QString& level);
    QString Details() const;

private:
    QLabel* m_details = nullptr;
    QString m_level;
};

// A group heading ("Today", "Yesterday" …) with a line after it.
class WatchFolderLogSeparator : public QWidget {
    Q_OBJECT
public:
    explicit WatchFolderLogSeparator(const QString& title, QWidget* parent = nullptr);
    QString Title() const;

private:
    QLabel* m_title = nullptr;
};

// Shows the watch-folder log, newest first, grouped by age. It only reads the file: clearing and
// saving are asked of the engine.
class WatchFolderLogViewer : public QDialog {
    Q_OBJECT
public:
    WatchFolderLogViewer(WatchFolder::WatchFolder* engine, QWidget* parent = nullptr);
    ~WatchFolderLogViewer() override;

    // 0 Today (also a future or unreadable time), 1 Yesterday, 2 Last 7 days, 3 older.
    static int GroupOf(const QDateTime& time, const QDate& today);
    static QString GroupTitle(int group);
    // Control characters of a message made visible, so that one entry stays one line.
    static QString Displayable(const QString& text);

signals:
    void ClearLog();
    void SaveLog(QString path);

public slots:
    void OnSaveLog();
    void OnClearLog();
    void OnHelp() { }

protected:
    // The save dialog; tests answer it.
    virtual QString ChooseSaveFile(const QString& suggested);

private:
    void Fill();

    WatchFolder::WatchFolder* m_engine;
    std::unique_ptr<Ui::WatchFolderLogViewer> m_ui;
    QListWidget* m_logWidget = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace Zelmar
