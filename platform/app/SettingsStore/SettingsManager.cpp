#include "app/SettingsStore/SettingsManager.h"

#include "app/SettingsStore/ISettingsManagerObserver.h"
#include "base/FilePath/RegularFile.h"

#include <glog/logging.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTextCodec>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace Zelmar::App {

namespace {

const char* const kProgramFolder = "MediaOstrel";

// A settings file past this is no file the program wrote: a few hundred keys take a few KiB, and
// reading millions of them stalls the start for minutes.
constexpr qint64 LargestFile = 4 * 1024 * 1024;

std::mutex g_noticesMutex;
std::vector<SettingsManager::DamagedFile> g_notices;
std::vector<SettingsManager::UnwritableFile> g_unwritable;
std::set<QString> g_toldUnwritable;
std::function<void()> g_listener;

// Something stands at the path, whatever it is; a link counts, wherever it leads.
bool Exists(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// What is wrong with what stands at a settings path: empty when it may be a settings file of
// ours. notAFile: it is no regular file, so it must never be opened (a named pipe would stop the
// start for good, a device gives endless bytes).
struct Problem {
    QString text;
    bool notAFile = false;
};

// QSettings takes almost anything for keys and values (random bytes included) and would write it
// all back, so the file is checked first: a regular file of valid UTF-8 text, lines that are
// sections, "key=value", comments or blank.
Problem ProblemOf(const QString& path)
{
    QByteArray bytes;
    const Core::RegularFileRead read = Core::ReadRegularFile(path, LargestFile, bytes);
    switch (read.status) {
    case Core::RegularFileRead::Status::Missing:
        return {};
    case Core::RegularFileRead::Status::NotAFile:
        return { read.why + QStringLiteral(", not a settings file"), true };
    case Core::RegularFileRead::Status::TooLarge:
        return { read.why };
    case Core::RegularFileRead::Status::Failed:
        return {}; // QSettings tells what it cannot read.
    case Core::RegularFileRead::Status::Read:
        break;
    }
    if (bytes.isEmpty()) {
        // The program never leaves an empty file (see Remove): one is what a crash or a full disk left.
        return { QStringLiteral("is empty") };
    }
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1); // an editor's byte order mark
    }
    if (state.invalidChars > 0 || bytes.contains('\0')) {
        return { QStringLiteral("is damaged (not text)") };
    }
    bool continued = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        const bool wasContinued = continued;
        continued = line.endsWith(QLatin1Char('\\'));
        if (wasContinued || line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        for (const QChar c : line) {
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
                return { QStringLiteral("is damaged (control characters)") };
            }
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                return { QStringLiteral("is damaged") };
            }
        } else if (line.indexOf(QLatin1Char('=')) <= 0) {
            return { QStringLiteral("is damaged") };
        }
    }
    return {};
}

QString StatusText(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("cannot be read") : QStringLiteral("is damaged");
}

// Tells the listener, outside every lock, that there is something new to tell the user.
void NotifyListener()
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(g_noticesMutex);
        listener = g_listener;
    }
    if (listener) {
        listener();
    }
}

// The first free "<path>.damaged", "<path>.damaged.1" … (lstat: a link counts as taken).
QString FreeAsideName(const QString& path)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 1; Exists(aside); ++n) {
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    }
    return aside;
}

// Moves a file that cannot be used aside, so that the next write does not destroy what may still
// be recovered by hand; the user hears of it once (TakeDamagedFiles). What is moved is the name
// itself: a link is kept as a link, never what it leads to. True when it was moved.
bool MoveAside(const QString& path, const QString& problem)
{
    const QString aside = FreeAsideName(path);
    // rename(2) moves whatever the name is (a pipe, a folder, a link) without opening it.
    const bool moved = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
    const int error = errno;
    if (moved) {
        LOG(WARNING) << "Settings file " << path.toStdString() << " " << problem.toStdString() << "; it was kept as "
                     << aside.toStdString() << " and defaults are used";
    } else {
        LOG(WARNING) << "Settings file " << path.toStdString() << " " << problem.toStdString()
                     << " and cannot be moved aside (" << std::strerror(error) << "); defaults are used";
    }
    {
        std::lock_guard<std::mutex> lock(g_noticesMutex);
        g_notices.push_back({ path, moved ? aside : QString() });
    }
    NotifyListener();
    return moved;
}

// QSettings guards its writes with "<file>.lock" (QLockFile), which reads a lock file it finds: a
// named pipe there would stop the first write for good. Such a lock is no lock of this program's.
void ClearLockInTheWay(const QString& path)
{
    const QString lock = path + QStringLiteral(".lock");
    const QString problem = Core::NotAFileReason(lock);
    if (problem.isEmpty()) {
        return;
    }
    const QString aside = FreeAsideName(lock);
    const bool moved = ::rename(QFile::encodeName(lock).constData(), QFile::encodeName(aside).constData()) == 0;
    const int error = errno;
    if (moved) {
        LOG(WARNING) << "Settings lock " << lock.toStdString() << " " << problem.toStdString() << "; it was kept as "
                     << aside.toStdString();
    } else {
        LOG(WARNING) << "Settings lock " << lock.toStdString() << " " << problem.toStdString()
                     << " and cannot be moved aside (" << std::strerror(error) << ")";
    }
}

// The folder a settings file goes into, for the user: the nearest one above it that stands in
// the way, else its own.
QString FolderToTell(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    for (QString up = folder; !up.isEmpty();) {
        const QFileInfo info(up);
        if (info.exists()) {
            return info.isDir() ? folder : up;
        }
        const QString next = info.absolutePath();
        if (next == up) {
            break;
        }
        up = next;
    }
    return folder;
}

// Each file that cannot be written is told once in a run of the program.
void RecordUnwritable(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(g_noticesMutex);
        if (!g_toldUnwritable.insert(path).second) {
            return;
        }
        g_unwritable.push_back({ path, FolderToTell(path) });
    }
    NotifyListener();
}

// Values are read through their text, so that a value just written (still a typed variant) and
// the same value read back from the file (a string) convert alike.
QString TextOf(const QVariant& value)
{
    if (value.type() == QVariant::StringList) {
        // A hand-edited "a, b" comes back as a list.
        return value.toStringList().join(QStringLiteral(", "));
    }
    return value.toString();
}

boost::optional<bool> ToBool(const QVariant& value)
{
    if (!value.isValid()) {
        return boost::none;
    }
    const QString text = TextOf(value).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return boost::none;
}

template <class Number, class Parse> boost::optional<Number> ToNumber(const QVariant& value, Parse parse)
{
    if (!value.isValid()) {
        return boost::none;
    }
    bool ok = false;
    const Number number = parse(TextOf(value).trimmed(), &ok);
    return ok ? boost::optional<Number>(number) : boost::none;
}

boost::optional<int> ToInt(const QVariant& value)
{
    return ToNumber<int>(value, [](const QString& text, bool* ok) { return text.toInt(ok); });
}

boost::optional<std::int64_t> ToInt64(const QVariant& value)
{
    return ToNumber<std::int64_t>(value, [](const QString& text, bool* ok) { return text.toLongLong(ok); });
}

boost::optional<double> ToDouble(const QVariant& value)
{
    return ToNumber<double>(value, [](const QString& text, bool* ok) { return text.toDouble(ok); });
}

boost::optional<std::string> ToString(const QVariant& value)
{
    if (!value.isValid()) {
        return boost::none;
    }
    return TextOf(value).toStdString();
}

boost::optional<std::vector<unsigned char>> ToByteArray(const QVariant& value)
{
    if (!value.isValid()) {
        return boost::none;
    }
    const QByteArray bytes = value.type() == QVariant::ByteArray ? value.toByteArray() : TextOf(value).toUtf8();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The shortest text that reads back as the same double; Qt's own conversion drops the sign of
// a negative zero.
QString DoubleText(double value)
{
    if (value == 0.0 && std::signbit(value)) {
        return QStringLiteral("-0");
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString KeyOf(const std::string& key)
{
    return QString::fromUtf8(key.data(), static_cast<int>(key.size()));
}

std::vector<std::string> ToStrings(const QStringList& list)
{
    std::vector<std::string> result;
    result.reserve(list.size());
    for (const QString& item : list) {
        result.push_back(item.toStdString());
    }
    return result;
}

} // namespace

class SettingsManager::Impl {
public:
    explicit Impl(const QString& filePath)
        : m_path(filePath)
    {
        SetAsideWhatCannotBeUsed();
        Open();
        if (m_settings->status() != QSettings::NoError && !m_nowhere) {
            const QSettings::Status status = m_settings->status();
            m_settings.reset();
            MoveAside(m_path, StatusText(status));
            Open();
        }
    }

    QVariant Read(const std::string& key) const
    {
        if (key.empty()) {
            return QVariant();
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_settings->value(KeyOf(key));
    }

    // Stores the value, then tells the observers with the previous value converted by convert.
    template <class T, class Convert, class Notify>
    void Write(const std::string& key, const T& value, const QVariant& stored, Convert convert, Notify notify)
    {
        if (key.empty()) {
            LOG(WARNING) << "Setting without a key ignored in " << m_path.toStdString();
            return;
        }
        decltype(convert(QVariant())) previous;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            const QVariant current = m_settings->value(KeyOf(key));
            previous = convert(current);
            // Every sync rewrites the whole file and waits for the disk; a start writes many keys
            // with the values they already hold. After a failed write the sync is tried anyway.
            if (m_writeFailed || !Holds(current, stored)) {
                m_settings->setValue(KeyOf(key), stored);
                SyncLocked();
            }
        }
        for (ISettingsManagerObserver* observer : Observers()) {
            notify(*observer, key, value, previous);
        }
    }

    void Remove(const std::string& key)
    {
        if (key.empty()) {
            return;
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_settings->remove(KeyOf(key));
        SyncLocked();
        if (!m_nowhere && m_settings->allKeys().isEmpty() && m_settings->status() == QSettings::NoError) {
            // An empty file is taken for a damaged one at the next start.
            QFile::remove(m_path);
        }
    }

    bool Contains(const std::string& key) const
    {
        if (key.empty()) {
            return false;
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_settings->contains(KeyOf(key));
    }

    // Runs list inside group; QSettings' current group is shared state, hence the lock.
    QStringList InGroup(const std::string& group, const std::function<QStringList(QSettings&)>& list) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_settings->beginGroup(KeyOf(group));
        const QStringList result = list(*m_settings);
        m_settings->endGroup();
        return result;
    }

    void Sync()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        SyncLocked();
    }

    void AddObserver(ISettingsManagerObserver* observer)
    {
        std::lock_guard<std::mutex> lock(m_observerMutex);
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
            m_observers.push_back(observer);
        }
    }

    void RemoveObserver(ISettingsManagerObserver* observer)
    {
        std::lock_guard<std::mutex> lock(m_observerMutex);
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }

    // A stored value that is no value of the type asked for (a number past the type's range, a
    // word where a number should be) gives the default: the log says so, once per key and value.
    template <class T, class Convert>
    T ReadOr(const std::string& key, const T& defaultValue, Convert convert, const char* type) const
    {
        const QVariant stored = Read(key);
        const auto value = convert(stored);
        if (value) {
            return *value;
        }
        if (stored.isValid()) {
            const QString text = TextOf(stored).left(80);
            std::lock_guard<std::mutex> lock(m_unreadableMutex);
            if (m_unreadable.insert(key + "=" + text.toStdString()).second) {
                LOG(WARNING) << "Setting " << key << " in " << m_path.toStdString() << " holds \"" << text.toStdString()
                             << "\", which is no " << type << " that can be read: the default is used";
            }
        }
        return defaultValue;
    }

    const QString m_path;

private:
    // Whether the key's current value is the one to store: the same value of the same type, or,
    // read back from the file as text, the same text (bytes are read back as bytes).
    static bool Holds(const QVariant& current, const QVariant& stored)
    {
        if (!current.isValid()) {
            return false;
        }
        if (current.userType() == stored.userType()) {
            return current == stored;
        }
        return current.userType() == QMetaType::QString && stored.userType() != QMetaType::QByteArray
            && stored.canConvert<QString>() && current.toString() == stored.toString();
    }

    // Moves aside what stands at the path and is no settings file. What is no regular file and
    // cannot be moved is never opened: the values then live in this process only, as when the
    // folder cannot be written, and every write says so.
    void SetAsideWhatCannotBeUsed()
    {
        if (m_nowhere) {
            return;
        }
        const Problem problem = ProblemOf(m_path);
        if (!problem.text.isEmpty() && !MoveAside(m_path, problem.text) && problem.notAFile) {
            m_nowhere = true;
            return;
        }
        ClearLockInTheWay(m_path);
    }

    void Open()
    {
        // Below a device nothing can be read, written or locked: no file name there can exist.
        const QString path = m_nowhere ? QStringLiteral("/dev/null/") + QFileInfo(m_path).fileName() : m_path;
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        m_settings->setIniCodec("UTF-8");
    }

    // QSettings keeps the first error it met for good, so a status read after a later sync says
    // nothing of that sync. After an error the object is made again with the same values: the
    // next sync's status is its own, and only a write that really failed is logged (once, until
    // one succeeds again).
    void SyncLocked()
    {
        // A sync reads the file again when it changed: something put in its place since (a named
        // pipe) would stop the write for good. It goes aside first, and this process's values
        // are written to a file of their own.
        if (!m_nowhere
            && (!Core::NotAFileReason(m_path).isEmpty()
                || !Core::NotAFileReason(m_path + QStringLiteral(".lock")).isEmpty())) {
            // Before QSettings is let go: on its way out it writes what is pending.
            SetAsideWhatCannotBeUsed();
            ReopenKeepingValues();
        }
        m_settings->sync();
        const QSettings::Status status = m_settings->status();
        if (status == QSettings::NoError) {
            if (m_writeFailed) {
                LOG(INFO) << "Settings file " << m_path.toStdString() << " is written again";
                m_writeFailed = false;
            }
            return;
        }
        if (status == QSettings::AccessError) {
            if (!m_writeFailed) {
                LOG(WARNING) << "Settings file " << m_path.toStdString() << " could not be written";
                RecordUnwritable(m_path);
            }
            m_writeFailed = true;
        } else {
            LOG(WARNING) << "Settings file " << m_path.toStdString()
                         << " was damaged by another program; this program's values are kept";
        }
        ReopenKeepingValues();
    }

    void ReopenKeepingValues()
    {
        QMap<QString, QVariant> values;
        for (const QString& key : m_settings->allKeys()) {
            values.insert(key, m_settings->value(key));
        }
        if (m_nowhere && m_settings->fileName() == m_path) {
            // What stands at the path could not be moved: QSettings on its way out would write its
            // pending values there and wait on it for good. The object is left, not let go.
            static_cast<void>(m_settings.release());
        }
        m_settings.reset();
        SetAsideWhatCannotBeUsed();
        Open();
        for (const QString& key : m_settings->allKeys()) {
            if (!values.contains(key)) {
                m_settings->remove(key);
            }
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (m_settings->value(it.key()) != it.value()) {
                m_settings->setValue(it.key(), it.value());
            }
        }
    }

    // A copy, so that an observer may register or unregister while being told.
    std::vector<ISettingsManagerObserver*> Observers() const
    {
        std::lock_guard<std::mutex> lock(m_observerMutex);
        return m_observers;
    }

    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    bool m_writeFailed = false;
    // The path holds something that is no file and could not be moved: it is never opened.
    bool m_nowhere = false;
    mutable std::mutex m_unreadableMutex;
    mutable std::set<std::string> m_unreadable;
    mutable std::mutex m_observerMutex;
    std::vector<ISettingsManagerObserver*> m_observers;
};

SettingsManager::SettingsManager(const QString& filePath)
    : m_impl(std::make_unique<Impl>(filePath))
{
}

SettingsManager::~SettingsManager() = default;

QString SettingsManager::FilePathFor(const QString& fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QString::fromLatin1(kProgramFolder) + QLatin1Char('/') + fileName);
}

std::vector<SettingsManager::DamagedFile> SettingsManager::TakeDamagedFiles()
{
    std::lock_guard<std::mutex> lock(g_noticesMutex);
    return std::exchange(g_notices, {});
}

std::vector<SettingsManager::UnwritableFile> SettingsManager::TakeUnwritableFiles()
{
    std::lock_guard<std::mutex> lock(g_noticesMutex);
    return std::exchange(g_unwritable, {});
}

void SettingsManager::SetNoticeListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(g_noticesMutex);
    g_listener = std::move(listener);
}

bool SettingsManager::KeepAsideIfNotAFile(const QString& path)
{
    const QString problem = Core::NotAFileReason(path);
    if (problem.isEmpty()) {
        return true;
    }
    return MoveAside(path, problem + QStringLiteral(", not a file of the program's"));
}

QString SettingsManager::FilePath() const
{
    return m_impl->m_path;
}

void SettingsManager::Sync()
{
    m_impl->Sync();
}

void SettingsManager::RegisterObserver(ISettingsManagerObserver* observer)
{
    m_impl->AddObserver(observer);
}

void SettingsManager::UnregisterObserver(ISettingsManagerObserver* observer)
{
    m_impl->RemoveObserver(observer);
}

void SettingsManager::SetBool(const std::string& key, bool value)
{
    m_impl->Write(key, value, QVariant(value), ToBool,
        [](ISettingsManagerObserver& o, const std::string& k, bool v, const boost::optional<bool>& p) {
            o.OnBoolChanged(k, v, p);
        });
}

void SettingsManager::SetInt(const std::string& key, int value)
{
    m_impl->Write(key, value, QVariant(value), ToInt,
        [](ISettingsManagerObserver& o, const std::string& k, int v, const boost::optional<int>& p) {
            o.OnIntChanged(k, v, p);
        });
}

void SettingsManager::SetString(const std::string& key, const std::string& value)
{
    m_impl->Write(key, value, QVariant(KeyOf(value)), ToString,
        [](ISettingsManagerObserver& o, const std::string& k, const std::string& v,
            const boost::optional<std::string>& p) { o.OnStringChanged(k, v, p); });
}

void SettingsManager::SetByteArray(const std::string& key, const std::vector<unsigned char>& value)
{
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()), static_cast<int>(value.size()));
    m_impl->Write(key, value, QVariant(bytes), ToByteArray,
        [](ISettingsManagerObserver& o, const std::string& k, const std::vector<unsigned char>& v,
            const boost::optional<std::vector<unsigned char>>& p) { o.OnByteArrayChanged(k, v, p); });
}

void SettingsManager::SetInt64(const std::string& key, std::int64_t value)
{
    m_impl->Write(key, value, QVariant(static_cast<qlonglong>(value)), ToInt64,
        [](ISettingsManagerObserver& o, const std::string& k, std::int64_t v, const boost::optional<std::int64_t>& p) {
            o.OnInt64Changed(k, v, p);
        });
}

void SettingsManager::SetDouble(const std::string& key, double value)
{
    m_impl->Write(key, value, QVariant(DoubleText(value)), ToDouble,
        [](ISettingsManagerObserver& o, const std::string& k, double v, const boost::optional<double>& p) {
            o.OnDoubleChanged(k, v, p);
        });
}

bool SettingsManager::GetBool(const std::string& key, bool defaultValue) const
{
    return m_impl->ReadOr<bool>(key, defaultValue, ToBool, "truth value");
}

int SettingsManager::GetInt(const std::string& key, int defaultValue) const
{
    return m_impl->ReadOr<int>(key, defaultValue, ToInt, "whole number");
}

std::string SettingsManager::GetString(const std::string& key, const std::string& defaultValue) const
{
    return ToString(m_impl->Read(key)).value_or(defaultValue);
}

std::vector<unsigned char> SettingsManager::GetByteArray(
    const std::string& key, const std::vector<unsigned char>& defaultValue) const
{
    return ToByteArray(m_impl->Read(key)).value_or(defaultValue);
}

std::int64_t SettingsManager::GetInt64(const std::string& key, std::int64_t defaultValue) const
{
    return m_impl->ReadOr<std::int64_t>(key, defaultValue, ToInt64, "whole number");
}

double SettingsManager::GetDouble(const std::string& key, double defaultValue) const
{
    return m_impl->ReadOr<double>(key, defaultValue, ToDouble, "number");
}

bool SettingsManager::Contains(const std::string& key) const
{
    return m_impl->Contains(key);
}

void SettingsManager::Remove(const std::string& key)
{
    m_impl->Remove(key);
}

bool SettingsManager::ContainsGroup(const std::string& group) const
{
    return !m_impl->InGroup(group, [](QSettings& settings) { return settings.allKeys(); }).isEmpty();
}

std::vector<std::string> SettingsManager::GetGroupKeys(const std::string& group) const
{
    return ToStrings(m_impl->InGroup(group, [](QSettings& settings) { return settings.childKeys(); }));
}

std::vector<std::string> SettingsManager::GetSubgroups(const std::string& group) const
{
    return ToStrings(m_impl->InGroup(group, [](QSettings& settings) { return settings.childGroups(); }));
}

} // namespace Zelmar::App
