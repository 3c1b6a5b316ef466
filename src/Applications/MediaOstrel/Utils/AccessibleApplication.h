#pragma once

namespace Zelmar::Util {

// Makes every open pop-up window (the row's quality and rename editors, a group's preset list)
// a child of the application in the accessibility tree, beside the top-level windows. Qt leaves
// pop-ups out of the application's children, so a screen reader could reach one only through
// its focus. Call it once the application object exists; later calls do nothing.
void ExposePopupWindows();

} // namespace Zelmar::Util
