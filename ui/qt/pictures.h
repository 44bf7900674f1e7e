#pragma once

#include <QByteArray>
#include <QImage>

// The program's own pictures, drawn in the 16 colours of the standard VGA palette.

// The 12 x 12 closed yellow folder on the file button. Its bottom-left pixel's colour
// (silver) is the transparent colour: every pixel of that colour is see-through.
QImage FolderGlyph();

// The 32 x 32 application icon: a resource file whose contents go out as a text page.
QImage ApplicationIcon();

// Picture drawn Factor times as large, each pixel a Factor x Factor square, so that the
// larger icons of the theme are the same picture, not a blurred one.
QImage EnlargedBy(const QImage& Picture, int Factor);

// Picture as an SVG document: one square per opaque pixel, merged into runs along each
// row, with crisp edges at any size.
QByteArray PictureAsSvg(const QImage& Picture);
