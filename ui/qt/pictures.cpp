#include "ui/qt/pictures.h"

#include "ui/qt/folder.xpm"
#include "ui/qt/pellam.xpm"

QImage FolderGlyph()
{
    QImage Glyph = QImage(folder_xpm).convertToFormat(QImage::Format_ARGB32);
    const QRgb Transparent = Glyph.pixel(0, Glyph.height() - 1);
    for (int Y = 0; Y < Glyph.height(); ++Y)
        for (int X = 0; X < Glyph.width(); ++X)
            if (Glyph.pixel(X, Y) == Transparent)
                Glyph.setPixel(X, Y, qRgba(0, 0, 0, 0));
    return Glyph;
}

QImage ApplicationIcon()
{
    return QImage(pellam_xpm).convertToFormat(QImage::Format_ARGB32);
}
