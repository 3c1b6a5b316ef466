#pragma once

namespace Zelmar {
namespace Ostrel {

// The preferences' show-intro-tutorial option: a check box (saved when the preferences are
// accepted) and the frame that holds it.
class IShowTutorialOption {
public:
    virtual ~IShowTutorialOption() = default;
    virtual bool IsShowTutorialChecked() const = 0;
    // Sets the check box without saving.
    virtual void SetShowTutorialChecked(bool checked) = 0;
    virtual void SetShowTutorialVisible(bool visible) = 0;
};

} // namespace Ostrel
} // namespace Zelmar
