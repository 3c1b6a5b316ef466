#pragma once

namespace Zelmar::Ostrel::UseCases {

// Turns a trimmed item saved "As separate files" into one list item per kept segment.
class ICutItemSplitter {
public:
    virtual void Split() = 0;
    virtual void SetKeepSourceItem(bool keep) = 0;
    virtual ~ICutItemSplitter() = default;
};

} // namespace Zelmar::Ostrel::UseCases
