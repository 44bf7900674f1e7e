#pragma once

#include <windows.h>

// The program's own pictures, from its resources, in the 16 colours of the standard VGA
// palette. The caller destroys the icons with DestroyIcon.

// The 12 x 12 closed yellow folder on the file button, as an icon: its bottom-left pixel's
// colour (silver) is the transparent colour, so every pixel of that colour is see-through.
HICON FolderGlyph(HINSTANCE Program);

// The application icon, drawn at 32 x 32, at Side x Side pixels.
HICON ApplicationIcon(HINSTANCE Program, int Side);
