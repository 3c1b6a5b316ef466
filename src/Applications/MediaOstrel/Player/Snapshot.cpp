#include "Player/Snapshot.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/OutputPlacement.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // failure too, not a saved snapshot. The picture is made in memory and written under a
    // temporary name in the private temporary folder, then moved to its name once complete: a
    // failure leaves no part of it where the user looks.
    const QFileInfo targetInfo(target);
    if (!targetInfo.absoluteDir().exists()) {
        LOG(ERROR) << "Snapshot: the folder of " << target.toStdString() << " is not there";
        return false;
    }
    const QByteArray format = targetInfo.suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (format.isEmpty() || !buffer.open(QIODevice::WriteOnly) || !frame.save(&buffer, format.constData())) {
        LOG(ERROR) << "Snapshot: cannot make a picture of the format of " << target.toStdString();
        return false;
    }
    try {
        Proc::OutputPlacement placement(Proc::JobRunner::DefaultTemporaryDir());
        const ioPath temporary = placement.CreateTemporary(ioPath::FromUtf8(target.toStdString()));
        QFile file(QString::fromStdString(temporary.ToUtf8()));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            LOG(ERROR) << "Snapshot: cannot write " << temporary.ToUtf8() << ": " << file.errorString().toStdString();
            return false;
        }
        file.close();
        // The file dialog asked before a file of that name is replaced.
        placement.CommitAll(true);
        if (!placement.KeptInstead().empty()) {
            LOG(ERROR) << "Snapshot: the folder of " << target.toStdString() << " "
                       << placement.KeptInstead().front().why << "; the picture is not saved";
            // Told as not saved: nothing of it stays behind.
            for (const Proc::OutputPlacement::Kept& kept : placement.KeptInstead()) {
                QFile::remove(QString::fromStdString(kept.file.ToUtf8()));
            }
            return false;
        }
    } catch (const Proc::EngineFailure& failure) {
        LOG(ERROR) << "Snapshot: cannot write " << target.toStdString() << ": "
                   << failure.Error().GetErrorDescription();
        return false;
    }
    return true;
}

} // namespace Snapshot
} // namespace Ostrel
} // namespace Zelmar
