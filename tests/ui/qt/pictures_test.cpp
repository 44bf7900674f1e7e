#include "ui/qt/pictures.h"

#include <QSet>
#include <QtTest>

namespace {

// The 16 colours of the standard VGA palette.
const QSet<QRgb> Palette{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// The opaque colours of a picture, and whether every pixel is either fully opaque in a
// palette colour or fully transparent.
struct TColours {
    QSet<QRgb> Opaque;
    int Transparent = 0;
    bool AllInPalette = true;
};

TColours ColoursOf(const QImage& Picture)
{
    TColours Colours;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X) {
            QRgb Pixel = Picture.pixel(X, Y);
            if (qAlpha(Pixel) == 0) {
                ++Colours.Transparent;
                continue;
            }
            Colours.Opaque.insert(qRgb(qRed(Pixel), qGreen(Pixel), qBlue(Pixel)));
            if (qAlpha(Pixel) != 255 || !Palette.contains(qRgb(qRed(Pixel), qGreen(Pixel), qBlue(Pixel))))
                Colours.AllInPalette = false;
        }
    return Colours;
}

int Count(const QImage& Picture, QRgb Colour)
{
    int Found = 0;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            Found += Picture.pixel(X, Y) == Colour;
    return Found;
}

}  // namespace

class TPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void folderGlyph()
    {
        QImage Glyph = FolderGlyph();
        QCOMPARE(Glyph.size(), QSize(12, 12));
        QCOMPARE(qAlpha(Glyph.pixel(0, 11)), 0);
        TColours Colours = ColoursOf(Glyph);
        QVERIFY(Colours.AllInPalette);
        QVERIFY(Colours.Opaque.size() <= 16);
        // Silver is the see-through colour, so none of it is left to show.
        QVERIFY(!Colours.Opaque.contains(qRgb(192, 192, 192)));
        QVERIFY(Colours.Transparent > 0 && Colours.Transparent < 12 * 12 / 2);
        // A yellow folder: at least a quarter of what shows is yellow.
        QVERIFY(Count(Glyph, qRgb(255, 255, 0)) * 4 >= 12 * 12 - Colours.Transparent);
    }

    void applicationIcon()
    {
        QImage Icon = ApplicationIcon();
        QCOMPARE(Icon.size(), QSize(32, 32));
        TColours Colours = ColoursOf(Icon);
        QVERIFY(Colours.AllInPalette);
        QVERIFY(Colours.Opaque.size() >= 2 && Colours.Opaque.size() <= 16);
    }
};

QTEST_GUILESS_MAIN(TPicturesTest)
#include "pictures_test.moc"
