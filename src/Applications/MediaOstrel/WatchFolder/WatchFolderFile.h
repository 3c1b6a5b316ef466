#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>

namespace Zelmar::WatchFolder {

// One file seen in the watched folder, followed until its original is disposed of.
class WatchFolderFile : public QObject {
    Q_OBJECT
public:
    enum State {
        Seen = 0,       // waiting until it can be opened and stops changing
        HandedOver = 1, // given to the list; its item is being analysed
        InList = 2,     // its item is ready in the list
        Converted = 3,
        Failed = 4,     // opening, analysis or conversion failed
        Disposed = 5,   // the original was moved or deleted
        Unreadable = 6, // cannot be opened; tried again once it changes
    };
    enum class Check { Waiting, Ready, Unreadable, Gone };

    WatchFolderFile(const QString& path, const QString& canonicalPath, QObject* parent);

    QString Path() const { return m_path; }
    QString CanonicalPath() const { return m_canonicalPath; }
    QString Name() const;
    State GetState() const { return m_state; }
    void SetState(State state);
    // Milliseconds since the file was handed to the list.
    qint64 HandedOverFor() const { return m_handedOver.isValid() ? m_handedOver.elapsed() : 0; }
    uint32_t GetUid() const { return m_uid; }
    void SetUid(uint32_t uid) { m_uid = uid; }
    bool HasUid() const { return m_hasUid; }
    void SetHasUid(bool has) { m_hasUid = has; }
    int MoveRetries() const { return m_moveRetries; }
    void CountMoveRetry() { ++m_moveRetries; }
    bool RemovedFromList() const { return m_removedFromList; }
    void SetRemovedFromList() { m_removedFromList = true; }

    // One readiness check: a file is ready at the first check that finds it openable with the
    // size and modification time of the check before. Unreadable is answered once per version of
    // the file (UnreadableIsNew tells whether this version was already reported).
    Check CheckReadiness();
    bool UnreadableIsNew() const { return m_unreadableIsNew; }

    // The files of canonicalPaths that some process (of this user: others cannot be seen) holds
    // open for writing, read from /proc.
    static QSet<QString> OpenForWriting(const QSet<QString>& canonicalPaths);

private:
    QString m_path;
    QString m_canonicalPath;
    State m_state = Seen;
    uint32_t m_uid = 0;
    bool m_hasUid = false;
    bool m_removedFromList = false;
    int m_moveRetries = 0;
    bool m_checked = false;
    qint64 m_lastSize = -1;
    QDateTime m_lastModified;
    QElapsedTimer m_handedOver;
    bool m_unreadableIsNew = false;
    bool m_unreadableReported = false;
};

} // namespace Zelmar::WatchFolder
