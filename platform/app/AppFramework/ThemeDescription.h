#pragma once

#include <string>

namespace Zelmar { namespace App {

// A theme given by its style sheet rather than by the files of a theme folder.
struct ThemeDescription {
    std::string name;
    std::string styleSheet;
};

}} // namespace Zelmar::App
