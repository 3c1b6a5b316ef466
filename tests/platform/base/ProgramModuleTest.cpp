/*
 * Checks the order of the folders searched for a loadable module, and that a failed load names
 * both the module and the first folder searched.
 */
#include "base/DynLoad/ProgramModule.h"

#include "base/Exception/Exception.h"

#include <gmock/gmock.h>

#include <unistd.h>

using testing::HasSubstr;
using Zelmar::Core::IOException;
using Zelmar::Core::LoadProgramModule;
using Zelmar::Core::ProgramModuleFolders;

TEST(ProgramModule, TheExecutablesOwnFolderIsSearchedFirst)
{
    const std::vector<std::string> folders = ProgramModuleFolders();
    ASSERT_GE(folders.size(), 2u);
    char self[4096] = {};
    // readlink adds no terminator, so the zeroed buffer and the byte held back supply it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const std::string own(self);
    // Cuts at the last slash, so "/opt/app/tests" would give "/opt/app".
    EXPECT_EQ(folders.front(), own.substr(0, own.rfind('/')));
    EXPECT_THAT(folders[1], HasSubstr("lib/mediaostrel"));
}

TEST(ProgramModule, AMissingModuleNamesItselfAndTheFoldersSearched)
{
    try {
        LoadProgramModule("libostrel_no_such_module.so");
        FAIL() << "a missing module loaded";
    } catch (const IOException& e) {
        EXPECT_THAT(e.what(), HasSubstr("libostrel_no_such_module.so"));
        EXPECT_THAT(e.what(), HasSubstr(ProgramModuleFolders().front()));
    }
}
