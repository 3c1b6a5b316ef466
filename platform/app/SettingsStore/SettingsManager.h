#pragma once

#include "app/SettingsStore/ISettingsManager.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Zelmar::App {

// A settings manager on an INI file. Every write is synced to the file at once (through a
// temporary file and a rename, under QSettings' lock file), so values survive a crash and other
// managers on the same file see them after their own Sync. A file that cannot be read, is no
// settings text, is empty or is far too large, and whatever stands there that is no regular file
// (a named pipe, a folder, a device or a link to one), is moved aside to "<name>.damaged" with a
// warning in the log and a notice for the user (TakeDamagedFiles), and the manager starts from
// defaults; what is no file is never opened. Only writes that fail are logged as such, and the
// user hears once per run of each file that cannot be written (TakeUnwritableFiles): its values
// then last only as long as the process. Safe to use from several threads.
class SettingsManager : public virtual ISettingsManager {
public:
    explicit SettingsManager(const QString& filePath);
    ~SettingsManager() override;

    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    struct DamagedFile {
        QString path;
        // Where it was kept; empty when it could not be moved.
        QString keptAs;
    };
    // The files moved aside since the last call, for telling the user once.
    static std::vector<DamagedFile> TakeDamagedFiles();

    struct UnwritableFile {
        QString path;
        // The folder to tell the user of: the file's own, or the one above it that is in the way
        // (a file where a folder should be).
        QString folder;
    };
    // The files that could not be written since the last call; each is told once per run.
    static std::vector<UnwritableFile> TakeUnwritableFiles();

    // Called, from whatever thread met it, when there is a damaged or unwritable file to tell of;
    // an empty function stops the calls.
    static void SetNoticeListener(std::function<void()> listener);

    // For the program's other files in its folders: what stands at the path and is no regular file
    // is moved aside as a damaged settings file is, with the same notice. True when the path may
    // now be opened as a file (it is one, or missing).
    static bool KeepAsideIfNotAFile(const QString& path);

    // The file named fileName in the program's folder of the user's configuration.
    static QString FilePathFor(const QString& fileName);

    QString FilePath() const;
    // Writes what is pending and reads what other managers or processes wrote.
    void Sync();

    void RegisterObserver(ISettingsManagerObserver* observer) override;
    void UnregisterObserver(ISettingsManagerObserver* observer) override;

    void SetBool(const std::string& key, bool value) override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetByteArray(const std::string& key, const std::vector<unsigned char>& value) override;
    void SetInt64(const std::string& key, std::int64_t value) override;
    void SetDouble(const std::string& key, double value) override;

    bool GetBool(const std::string& key, bool defaultValue) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    std::vector<unsigned char> GetByteArray(
        const std::string& key, const std::vector<unsigned char>& defaultValue) const override;
    std::int64_t GetInt64(const std::string& key, std::int64_t defaultValue) const override;
    double GetDouble(const std::string& key, double defaultValue) const override;

    bool Contains(const std::string& key) const override;
    void Remove(const std::string& key) override;
    bool ContainsGroup(const std::string& group) const override;
    std::vector<std::string> GetGroupKeys(const std::string& group) const override;
    std::vector<std::string> GetSubgroups(const std::string& group) const override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::App
