/*
 * Checks that the registry provider reads programs from an INI file, can drop those whose
 * executable is missing, and yields an empty registry when no file is given.
 */
#include "app/AppRegistry/IApplicationRegistryProvider.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

using namespace Zelmar::App;

namespace {

TEST(ApplicationRegistry, ReadsTheRecordedPrograms)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("ApplicationRegistry.ini");
    {
        // The inner scope destroys QSettings before the provider reads, and its destructor writes
        // pending values to disk.
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue("ostrelplayer/Name", "Ostrel Player");
        // The running test binary surely exists, while "missing" is never created in the fresh
        // folder, so only "gone" is affected by skipMissingExecutables.
        ini.setValue("ostrelplayer/Executable", QCoreApplication::applicationFilePath());
        ini.setValue("gone/Name", "Removed");
        ini.setValue("gone/Executable", folder.filePath("missing"));
    }
    const auto all = CreateApplicationRegistryProvider({}, file.toStdString())->GetApplicationRegistry();
    EXPECT_EQ(all->GetApplications().size(), 2u);
    ASSERT_TRUE(all->FindApplication("ostrelplayer"));
    EXPECT_EQ(all->FindApplication("ostrelplayer")->name, "Ostrel Player");
    EXPECT_FALSE(all->FindApplication("nobody"));

    ParsingOptions options;
    options.skipMissingExecutables = true;
    const auto present = CreateApplicationRegistryProvider(options, file.toStdString())->GetApplicationRegistry();
    EXPECT_FALSE(present->FindApplication("gone"));
}

TEST(ApplicationRegistry, MissingFileIsEmpty)
{
    EXPECT_TRUE(CreateApplicationRegistryProvider({})->GetApplicationRegistry()->GetApplications().empty());
}

} // namespace
