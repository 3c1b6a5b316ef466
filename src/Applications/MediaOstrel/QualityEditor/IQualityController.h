#pragma once

namespace Zelmar {
namespace Ostrel {

// What the file list and the window need of every kind of quality controller.
class IQualityController {
public:
    // A QualityLevel value.
    virtual int GetQualityLevel() = 0;
    // Writes the edited preset into the item.
    virtual void Apply() = 0;
    virtual ~IQualityController() = default;
};

} // namespace Ostrel
} // namespace Zelmar
