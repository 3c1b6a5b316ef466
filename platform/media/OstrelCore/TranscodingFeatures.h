#pragma once

#include <QMetaType>

namespace Zelmar {

// The acceleration a conversion can use: 1 the fast stream-copy mode, 2 Intel, 4 NVIDIA, 5 AMD;
// any other value means none.
enum TranscodingFeatures : int {
    TranscodingFeaturesNone = 0,
    TranscodingFeaturesHyperpass = 1,
    TranscodingFeaturesIntel = 2,
    TranscodingFeaturesNvidia = 4,
    TranscodingFeaturesAmd = 5,
};

} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::TranscodingFeatures)
