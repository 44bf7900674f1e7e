#pragma once

#include <QImage>

// The program's own pictures, drawn in the 16 colours of the standard VGA palette.

// The 12 x 12 closed yellow folder on the file button. Its bottom-left pixel's colour
// (silver) is the transparent colour: every pixel of that colour is see-through.
QImage FolderGlyph();

// The 32 x 32 application icon: a resource file whose contents go out as a text page.
QImage ApplicationIcon();
