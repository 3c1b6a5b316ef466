#pragma once

namespace Zelmar {
namespace Ostrel {

// Keeps one controller and its editor joined for as long as the editor is open.
class IQualityEditorMediator {
public:
    virtual ~IQualityEditorMediator() = default;
};

} // namespace Ostrel
} // namespace Zelmar
