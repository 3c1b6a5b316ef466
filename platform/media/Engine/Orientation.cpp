#include "media/Engine/Orientation.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/display.h>
}

#include <QTransform>

#include <cmath>
#include <cstring>

namespace Zelmar {
namespace Proc {

Orientation Orientation::FromMatrix(const int32_t matrix[9])
{
    Orientation orientation;
    // The matrix maps stored to shown coordinates; a negative determinant of its upper 2x2 part
    // is a mirror image, made (as libavutil's own flip does) by negating the first column, which
    // mirrors the turned picture. With that undone, what is left is the turn; libavutil reads its
    // angle counter-clockwise.
    const double determinant = double(matrix[0]) * matrix[4] - double(matrix[1]) * matrix[3];
    orientation.mirrored = determinant < 0;
    int32_t unmirrored[9];
    for (int i = 0; i < 9; ++i) {
        unmirrored[i] = matrix[i];
    }
    if (orientation.mirrored) {
        unmirrored[0] = -unmirrored[0];
        unmirrored[3] = -unmirrored[3];
        unmirrored[6] = -unmirrored[6];
    }
    const double counterClockwise = av_display_rotation_get(unmirrored);
    if (std::isnan(counterClockwise)) {
        return Orientation {};
    }
    const long quarters = std::lround(-counterClockwise / 90.0);
    orientation.quarterTurns = int(((quarters % 4) + 4) % 4);
    return orientation;
}

Orientation Orientation::Of(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t)) {
        return Orientation {};
    }
    int32_t matrix[9];
    std::memcpy(matrix, data, sizeof matrix);
    return FromMatrix(matrix);
}

bool Orientation::KeptBy(const AVOutputFormat& muxer)
{
    // Matroska and WebM of this libavformat write no matrix: a copy there would lose the turn.
    return muxer.name && av_match_name(muxer.name, "mov,mp4,3gp,3g2,ipod,ismv,psp") != 0;
}

FilterChain Orientation::Steps() const
{
    FilterChain steps;
    switch (quarterTurns) {
    case 1:
        steps.push_back({ "transpose", { { "dir", "clock" } }, {} });
        break;
    case 2:
        steps.push_back({ "hflip", {}, {} });
        steps.push_back({ "vflip", {}, {} });
        break;
    case 3:
        steps.push_back({ "transpose", { { "dir", "cclock" } }, {} });
        break;
    default:
        break;
    }
    if (mirrored) {
        steps.push_back({ "hflip", {}, {} });
    }
    return steps;
}

QImage Orientation::Apply(const QImage& stored) const
{
    if (IsUpright() || stored.isNull()) {
        return stored;
    }
    QImage image = stored;
    if (quarterTurns != 0) {
        image = image.transformed(QTransform().rotate(90.0 * quarterTurns));
    }
    return mirrored ? image.mirrored(true, false) : image;
}

FilterChain UprightThen(const AVStream& stream, const FilterChain& chain)
{
    FilterChain steps = Orientation::Of(stream).Steps();
    steps.insert(steps.end(), chain.begin(), chain.end());
    return steps;
}

} // namespace Proc
} // namespace Zelmar
