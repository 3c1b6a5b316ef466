#pragma once

#include "base/FilePath/ioPath.h"

#include <string>

namespace Zelmar::Core {

// Makes the folder (and the folders above it, with the usual modes) where it is missing, and makes
// sure it is a real folder (not a link) owned by this user that only this user can enter: mode
// 0700, to which a folder left with looser modes is set. For what names the user's files (logs,
// crash reports, temporary files). Throws Core::IOException when it cannot be made private.
void MakePrivateFolder(const ioPath& folder);

// The product's private folder for temporary files: "<user cache folder>/<productId>/", created
// on first use with mode 0700 and checked on every use to be a real folder (not a link) owned
// by this user. The path ends with a separator, so a file name may be appended to its text
// directly. Characters of productId other than letters, digits, '.', '-' and '_' become '_'.
// Throws Core::IOException when the folder cannot be made private.
ioPath GetProductTemporaryFilesDir(const std::string& productId);

// Deletes what lies in the product's temporary folder and was last modified more than
// olderThanDays days ago (0: everything), sub-folders included; folders that become empty and are
// that old go too. Files of a program still running are fresh and stay. Symbolic links are
// removed as links: nothing outside the folder is ever followed or touched. Errors on single
// entries are skipped; the folder itself stays.
void ClearProductTemporaryFilesDir(const std::string& productId, int olderThanDays);

} // namespace Zelmar::Core
