#pragma once

#include "media/OstrelCore/CutInterval.h"

#include <vector>

namespace Zelmar::Ostrel::Entities {

// One recorded change of the segment list: the list before and after it.
class ICutAction {
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual std::vector<CutInterval> GetBefore() const = 0;
    virtual std::vector<CutInterval> GetAfter() const = 0;
    virtual ~ICutAction() = default;
};

} // namespace Zelmar::Ostrel::Entities
