#pragma once

#include <string>

namespace Zelmar::Gui {

// Receives files that the user drags in from outside the program (a file manager, the desktop).
// Paths are local file names in UTF-8; a URL that names no local file arrives as an empty path.
class IDragDropEventFilterObserver {
public:
    virtual ~IDragDropEventFilterObserver() = default;

    // Asked while files are dragged over: true lets the drop happen.
    virtual bool IsAcceptable(const std::string& utf8Path) = 0;
    // One call per dropped file; true when the observer took the file.
    virtual bool OnDropped(const std::string& utf8Path) = 0;
};

} // namespace Zelmar::Gui
