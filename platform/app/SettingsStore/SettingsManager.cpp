#include "app/SettingsStore/SettingsManager.h"

#include "app/SettingsStore/ISettingsManagerObserver.h"

#include <glog/logging.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace Zelmar::App {

namespace {

const char* const kProgramFolder = "MediaOstrel";

QString StatusText(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("cannot be read") : QStringLiteral("is damaged");
}

// Moves a file that QSettings could not take aside, so that the next write does not destroy
// what may still be recovered by hand.
void MoveAside(const QString& path, QSettings::Status status)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(aside); ++n) {
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    }
    if (QFile::rename(path, aside)) {
        LOG(WARNING) << "Settings file " << path.toStdString() << " " << StatusText(status).toStdString()
                     << "; it was kept as " << aside.toStdString() << " and defaults are used";
    } else {
        LOG(WARNING) << "Settings file " << path.toStdString() << " " << StatusText(status).toStdString()
                     << " and cannot be moved aside; defaults are used";
    }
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
        Open();
        if (m_settings->status() != QSettings::NoError) {
            const QSettings::Status status = m_settings->status();
            m_settings.reset();
            MoveAside(m_path, status);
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
            previous = convert(m_settings->value(KeyOf(key)));
            m_settings->setValue(KeyOf(key), stored);
            SyncLocked();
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

    const QString m_path;

private:
    void Open()
    {
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
        m_settings->setIniCodec("UTF-8");
    }

    void SyncLocked()
    {
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError) {
            LOG(WARNING) << "Settings file " << m_path.toStdString() << " could not be written";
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
    return ToBool(m_impl->Read(key)).value_or(defaultValue);
}

int SettingsManager::GetInt(const std::string& key, int defaultValue) const
{
    return ToInt(m_impl->Read(key)).value_or(defaultValue);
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
    return ToInt64(m_impl->Read(key)).value_or(defaultValue);
}

double SettingsManager::GetDouble(const std::string& key, double defaultValue) const
{
    return ToDouble(m_impl->Read(key)).value_or(defaultValue);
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
