#pragma once

// The generated form class of the main window, for code outside the window that reaches its
// widgets by name (the window's tests).
#include "ui_MainForm.h"
