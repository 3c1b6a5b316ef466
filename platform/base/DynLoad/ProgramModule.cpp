/*
 * Finds a module file in an ordered list of folders, loads it and caches it under its file name.
 * Later calls with that name return the cached library without searching again. One mutex guards
 * the cache and stays locked during the search and load, so simultaneous first calls load a module
 * once.
 */
#include "base/DynLoad/ProgramModule.h"

#include "base/Exception/Exception.h"

#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include <boost/filesystem.hpp>

namespace Zelmar::Core {

namespace {

std::string ExecutableFolder()
{
    boost::system::error_code error;
    const boost::filesystem::path self = boost::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

} // namespace

std::vector<std::string> ProgramModuleFolders()
{
    std::vector<std::string> folders;
    const std::string own = ExecutableFolder();
    if (!own.empty()) {
        folders.push_back(own);
        // An executable in /opt/app/bin gives /opt/app/lib/mediaostrel.
        folders.push_back((boost::filesystem::path(own).parent_path() / "lib" / "mediaostrel").string());
    }
#ifdef MEDIAOSTREL_MODULE_DIR
    folders.push_back(MEDIAOSTREL_MODULE_DIR);
#endif
    return folders;
}

const DynamicLibrary& LoadProgramModule(const std::string& fileName)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<DynamicLibrary>> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded.find(fileName);
    if (found != loaded.end()) {
        return *found->second;
    }
    std::string searched;
    for (const std::string& folder : ProgramModuleFolders()) {
        const boost::filesystem::path path = boost::filesystem::path(folder) / fileName;
        // Passing an error code makes a missing or unreadable folder count as "not here", so the
        // search moves on instead of throwing.
        boost::system::error_code error;
        if (boost::filesystem::is_regular_file(path, error)) {
            // The first file found decides: if it fails to load, the exception leaves without
            // trying later folders, and nothing is cached, so another call searches again.
            auto library = std::make_unique<DynamicLibrary>(path.string());
            return *loaded.emplace(fileName, std::move(library)).first->second;
        }
        searched += (searched.empty() ? "" : ", ") + folder;
    }
    ZELMAR_THROW(IOException("The program module \"" + fileName + "\" is in none of its folders (" + searched + ")"));
}

} // namespace Zelmar::Core
