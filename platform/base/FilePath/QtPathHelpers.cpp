#include "base/FilePath/QtPathHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace Zelmar::Util {

QString PathToQString(const ioPath& path)
{
    const std::string& text = path.string();
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

bool CanCreateFileIn(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    // QTemporaryFile creates with O_EXCL and a random name, so no existing file is touched, and
    // removes the file when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

} // namespace Zelmar::Util
