#include "ui/qt/pictures.h"

#include "ui/qt/folder.xpm"
#include "ui/qt/pellam.xpm"

#include <QColor>
#include <QString>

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

QImage EnlargedBy(const QImage& Picture, int Factor)
{
    return Picture.scaled(Picture.size() * Factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QByteArray PictureAsSvg(const QImage& Picture)
{
    QByteArray Svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                    "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
                         .arg(Picture.width())
                         .arg(Picture.height())
                         .toUtf8();
    for (int Y = 0; Y < Picture.height(); ++Y) {
        int X = 0;
        while (X < Picture.width()) {
            const QRgb Colour = Picture.pixel(X, Y);
            int End = X + 1;
            while (End < Picture.width() && Picture.pixel(End, Y) == Colour)
                ++End;
            if (qAlpha(Colour) != 0)
                Svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"%4\"/>\n")
                           .arg(X)
                           .arg(Y)
                           .arg(End - X)
                           .arg(QColor(Colour).name())
                           .toUtf8();
            X = End;
        }
    }
    return Svg + "</svg>\n";
}
