/*
 * Runs ffprobe on a media file and turns its JSON listing into stream and packet records that
 * tests can query. RunFfprobe reports failure through the error text of the report it returns and
 * throws nothing of its own. Packets name their stream by index, which Hashes uses to pick those
 * of the first stream of a type within a span of time.
 */
#include "support/FfprobeReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace Zelmar {
namespace Test {

// The pointer leads into this report's streams, so it lasts no longer than they do; null when no
// stream has the type.
const FfprobeReport::Stream* FfprobeReport::First(const std::string& type) const
{
    for (const Stream& stream : streams) {
        if (stream.type == type) {
            return &stream;
        }
    }
    return nullptr;
}

std::vector<std::string> FfprobeReport::Hashes(const std::string& type, double from, double to) const
{
    std::vector<std::string> hashes;
    const Stream* stream = First(type);
    if (!stream) {
        return hashes;
    }
    // Both bounds shift alike, so adjoining spans share no packet: for 1 to 2 seconds, 0.9995 is
    // in and 1.9995 is out.
    for (const Packet& packet : packets) {
        // A millisecond's grace: times are printed rounded.
        if (packet.stream == stream->index && packet.time >= from - 1e-3 && packet.time < to - 1e-3) {
            hashes.push_back(packet.hash);
        }
    }
    return hashes;
}

bool HasFfprobe()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

FfprobeReport RunFfprobe(const std::string& path)
{
    FfprobeReport report;
    if (!HasFfprobe()) {
        report.error = QStringLiteral("ffprobe is not installed (package ffmpeg; scripts/setup installs it)");
        return report;
    }
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
            QStringLiteral("-show_packets"), QStringLiteral("-show_data_hash"), QStringLiteral("sha256"),
            QStringLiteral("-of"), QStringLiteral("json"), QString::fromStdString(path) });
    // The wait also fails when ffprobe did not start or ran past a minute; in the latter case it
    // is still running and has to be killed.
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitStatus() != QProcess::NormalExit || ffprobe.exitCode() != 0) {
        ffprobe.kill();
        report.error = QStringLiteral("ffprobe could not read %1: %2")
                           .arg(QString::fromStdString(path), QString::fromUtf8(ffprobe.readAllStandardError()));
        return report;
    }
    // Output that is not valid JSON gives an empty object, which ends in the "no stream" error
    // below.
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        FfprobeReport::Stream read;
        // A missing index becomes -1 rather than 0, which would pass for the first stream.
        read.index = stream.value(QStringLiteral("index")).toInt(-1);
        read.type = stream.value(QStringLiteral("codec_type")).toString().toStdString();
        read.codec = stream.value(QStringLiteral("codec_name")).toString().toStdString();
        read.width = stream.value(QStringLiteral("width")).toInt();
        read.height = stream.value(QStringLiteral("height")).toInt();
        read.channels = stream.value(QStringLiteral("channels")).toInt();
        // ffprobe prints this number as a JSON string, so it is read as text first; a missing one
        // gives 0.
        read.sampleRate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
        read.bitrate = stream.value(QStringLiteral("bit_rate")).toString().toLongLong();
        report.streams.push_back(read);
    }
    for (const QJsonValue& value : root.value(QStringLiteral("packets")).toArray()) {
        const QJsonObject packet = value.toObject();
        FfprobeReport::Packet read;
        read.stream = packet.value(QStringLiteral("stream_index")).toInt(-1);
        read.time = packet.value(QStringLiteral("pts_time")).toString().toDouble();
        read.size = packet.value(QStringLiteral("size")).toString().toInt();
        read.hash = packet.value(QStringLiteral("data_hash")).toString().toStdString();
        report.packets.push_back(read);
    }
    if (report.streams.empty()) {
        report.error = QStringLiteral("ffprobe found no stream in %1").arg(QString::fromStdString(path));
    }
    return report;
}

} // namespace Test
} // namespace Zelmar
