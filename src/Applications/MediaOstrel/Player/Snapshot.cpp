#include "Player/Snapshot.h"

#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractor.h"

#include <QCoreApplication>
#include <QImage>

#include <glog/logging.h>

#include <map>
#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Snapshot {

QString MakeFileFilter(const QString& extension)
{
    std::map<QString, QString> filters = {
        { QStringLiteral("bmp"), QCoreApplication::translate("QObject", "Standart Windows Bitmap (*.bmp)") },
        { QStringLiteral("jpg"), QCoreApplication::translate("QObject", "Joint Photographic Expert Group (*.jpg)") },
        { QStringLiteral("png"), QCoreApplication::translate("QObject", "Portable Network Graphics (*.png)") },
        { QStringLiteral("tiff"), QCoreApplication::translate("QObject", "Tagget-image File (*.tiff)") },
    };
    QString result;
    const auto preferred = filters.find(extension);
    if (preferred != filters.end()) {
        result += preferred->second + QStringLiteral(";;");
        filters.erase(preferred);
    }
    for (const auto& entry : filters) {
        result += entry.second + QStringLiteral(";;");
    }
    result += QCoreApplication::translate("QObject", "All files (*.*)");
    return result;
}

bool SaveFrame(const ioPath& source, avTime position, const QString& target)
{
    Details::FrameExtractor extractor;
    if (!extractor.Init(source)) {
        LOG(ERROR) << "Snapshot: no picture can be decoded from " << source.ToUtf8();
        return false;
    }
    extractor.SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor(0)));
    const QImage frame = extractor.ExtractFrame(position);
    if (frame.isNull()) {
        LOG(ERROR) << "Snapshot: no frame at " << position << " us in " << source.ToUtf8();
        return false;
    }
    // A failed write (a folder without write access, a format without its image plugin) is a
    // failure too, not a saved snapshot.
    if (!frame.save(target)) {
        LOG(ERROR) << "Snapshot: cannot write " << target.toStdString();
        return false;
    }
    return true;
}

} // namespace Snapshot
} // namespace Ostrel
} // namespace Zelmar
