/*
 * Answers the file storage interface with no-ops, so callers need no special case when no other
 * program is reachable.
 */
#include "IPC/FileStorageStub.h"

namespace Zelmar {
namespace Ostrel {

void FileStorageStub::AddFiles(const std::vector<ioPath>&) { }

void FileStorageStub::RequestImport() { }

bool FileStorageStub::HasFiles() const
{
    return false;
}

} // namespace Ostrel
} // namespace Zelmar
