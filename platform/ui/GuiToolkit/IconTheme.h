#pragma once

namespace Zelmar {
namespace GUI {

// Icons come from the desktop's icon theme. Without one (a bare X server, a minimal session) an
// installed free theme is chosen, light or dark to suit the program's theme, with Adwaita as the
// fallback for names the chosen theme lacks.
void InitializeIconTheme(bool darkTheme);

} // namespace GUI
} // namespace Zelmar
