#pragma once

namespace Zelmar::Ostrel::Entities {

// The crop ratio presets by number, written once. Each interface that speaks of them derives from
// this with itself as the layer, and so has an enumeration type of its own: a value crosses from
// the panel to the presenter only through a conversion, while the numbers cannot drift apart.
template <typename Layer> struct CropRatioPresets {
    enum AspectType : int {
        Unknown = 0,
        SixteenToNine = 1,
        FourToThree = 2,
        ThreeToTwo = 3,
        NineToSixteen = 4,
        ThreeToFour = 5,
        TwoToThree = 6,
        OneToOne = 7,
        Original = 8,
    };
};

} // namespace Zelmar::Ostrel::Entities
