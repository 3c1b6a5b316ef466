#include "ui/QtUtil/DvdDrives.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QStringList>

namespace Zelmar::Util {

namespace {

// The mount table writes blanks, tabs, newlines and backslashes in paths as octal escapes.
QByteArray UnescapeMountField(const QString& field)
{
    const QByteArray bytes = field.toUtf8();
    QByteArray result;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\' && i + 3 < bytes.size()) {
            bool ok = false;
            const int value = bytes.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && value < 256) {
                result += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        result += bytes.at(i);
    }
    return result;
}

bool HoldsVideoFolder(const QString& mountPoint)
{
    // Discs mastered for players use upper case, but ISO 9660 mounts may show it lowered.
    const QDir root(mountPoint);
    return root.exists(QStringLiteral("VIDEO_TS")) || root.exists(QStringLiteral("video_ts"));
}

} // namespace

std::vector<ioPath> MountedDVD()
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly)) {
        return {};
    }
    return Details::MountedDVDFrom(QString::fromUtf8(table.readAll()));
}

std::string DVDLabel(const ioPath& path)
{
    const QStorageInfo storage(QString::fromStdString(path.string()));
    return storage.isValid() ? storage.name().toStdString() : std::string();
}

namespace Details {

std::vector<ioPath> MountedDVDFrom(const QString& mountTable)
{
    std::vector<ioPath> result;
    const QStringList lines = mountTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3) {
            continue;
        }
        // Only disc file systems are looked into: probing every mount could block on a network
        // share that has gone away.
        const QString type = fields.at(2);
        if (type != QLatin1String("udf") && type != QLatin1String("iso9660")) {
            continue;
        }
        const QByteArray mountPoint = UnescapeMountField(fields.at(1));
        if (HoldsVideoFolder(QString::fromUtf8(mountPoint))) {
            result.emplace_back(mountPoint.toStdString());
        }
    }
    return result;
}

} // namespace Details

} // namespace Zelmar::Util
