/*
 * Reads a list of applications from an INI file, one group per application. The provider holds
 * only the options and the path, and reads the file on each GetApplicationRegistry call; the
 * registry it returns is a snapshot that later changes to the file do not touch. The two factory
 * functions differ only in where the path comes from.
 */
#include "app/AppRegistry/IApplicationRegistryProvider.h"

#include "app/SettingsStore/SettingsManager.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Zelmar {
namespace App {

namespace {

class ApplicationRegistry : public IApplicationRegistry {
public:
    explicit ApplicationRegistry(std::vector<ApplicationInfo> applications)
        : m_applications(std::move(applications))
    {
    }

    std::vector<ApplicationInfo> GetApplications() const override { return m_applications; }

    // Compares ids exactly, including case, and gives boost::none when there is no match.
    boost::optional<ApplicationInfo> FindApplication(const std::string& id) const override
    {
        for (const ApplicationInfo& application : m_applications) {
            if (application.id == id) {
                return application;
            }
        }
        return boost::none;
    }

private:
    std::vector<ApplicationInfo> m_applications;
};

class ApplicationRegistryProvider : public IApplicationRegistryProvider {
public:
    ApplicationRegistryProvider(const ParsingOptions& options, QString file)
        : m_options(options)
        , m_file(std::move(file))
    {
    }

    std::shared_ptr<IApplicationRegistry> GetApplicationRegistry() const override
    {
        std::vector<ApplicationInfo> applications;
        // A named pipe there would stop the window's start for good: what is no file goes aside.
        if (QFileInfo::exists(m_file) && SettingsManager::KeepAsideIfNotAFile(m_file)) {
            QSettings ini(m_file, QSettings::IniFormat);
            // The group names are collected once, before the first beginGroup changes what the
            // reader's keys are relative to.
            for (const QString& group : ini.childGroups()) {
                ini.beginGroup(group);
                ApplicationInfo info;
                info.id = group.toStdString();
                // A missing key gives an empty string, so an incomplete entry is still listed
                // unless the check below drops it.
                info.name = ini.value(QStringLiteral("Name")).toString().toStdString();
                info.executable = ini.value(QStringLiteral("Executable")).toString().toStdString();
                info.version = ini.value(QStringLiteral("Version")).toString().toStdString();
                // The group is closed before the check that may skip the entry; left open, the
                // next group "b" would be looked up inside this one, as "a/b".
                ini.endGroup();
                if (m_options.skipMissingExecutables
                    && !QFileInfo(QString::fromStdString(info.executable)).isExecutable()) {
                    // This also drops entries with no executable at all, as an empty path is not
                    // executable.
                    continue;
                }
                applications.push_back(std::move(info));
            }
        }
        // Without a file the caller gets an empty registry, not an empty pointer.
        return std::make_shared<ApplicationRegistry>(std::move(applications));
    }

private:
    ParsingOptions m_options;
    QString m_file;
};

} // namespace

std::unique_ptr<IApplicationRegistryProvider> CreateApplicationRegistryProvider(const ParsingOptions& options)
{
    // The configuration folder shared by the user's applications, not one specific to this
    // program.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return CreateApplicationRegistryProvider(
        options, (folder + QStringLiteral("/MediaOstrel/ApplicationRegistry.ini")).toStdString());
}

std::unique_ptr<IApplicationRegistryProvider> CreateApplicationRegistryProvider(
    const ParsingOptions& options, const std::string& registryFile)
{
    return std::make_unique<ApplicationRegistryProvider>(options, QString::fromStdString(registryFile));
}

} // namespace App
} // namespace Zelmar
