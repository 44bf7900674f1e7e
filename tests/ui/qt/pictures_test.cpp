#include "ui/qt/pictures.h"

#include <QPainter>
#include <QSet>
#include <QXmlStreamReader>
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

// Draws an SVG document of the kind PictureAsSvg writes: rectangles with a fill colour.
// Anything else in it fails the test.
QImage DrawRectangles(const QByteArray& Svg, QSize Size, QString* Trouble)
{
    QImage Drawn(Size, QImage::Format_ARGB32);
    Drawn.fill(Qt::transparent);
    QPainter Painter(&Drawn);
    QXmlStreamReader Reader(Svg);
    while (!Reader.atEnd()) {
        if (Reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (Reader.name() == u"svg")
            continue;
        if (Reader.name() != u"rect") {
            *Trouble = "unexpected element " + Reader.name().toString();
            break;
        }
        const QXmlStreamAttributes A = Reader.attributes();
        Painter.fillRect(A.value("x").toInt(), A.value("y").toInt(), A.value("width").toInt(),
                         A.value("height").toInt(), QColor(A.value("fill").toString()));
    }
    if (Reader.hasError())
        *Trouble = Reader.errorString();
    return Drawn;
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

    void enlargedIconIsTheSamePicture_data()
    {
        QTest::addColumn<int>("Factor");
        QTest::newRow("64 x 64") << 2;
        QTest::newRow("128 x 128") << 4;
    }

    void enlargedIconIsTheSamePicture()
    {
        QFETCH(int, Factor);
        const QImage Icon = ApplicationIcon();
        const QImage Large = EnlargedBy(Icon, Factor);
        QCOMPARE(Large.size(), Icon.size() * Factor);
        for (int Y = 0; Y < Large.height(); ++Y)
            for (int X = 0; X < Large.width(); ++X)
                if (Large.pixel(X, Y) != Icon.pixel(X / Factor, Y / Factor))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not its source's colour").arg(X).arg(Y)));
    }

    void svgIconIsTheSamePicture()
    {
        const QImage Icon = ApplicationIcon();
        const QByteArray Svg = PictureAsSvg(Icon);
        QVERIFY(Svg.contains(R"(viewBox="0 0 32 32")"));
        QVERIFY(Svg.contains(R"(shape-rendering="crispEdges")"));
        QString Trouble;
        const QImage Drawn = DrawRectangles(Svg, Icon.size(), &Trouble);
        QVERIFY2(Trouble.isEmpty(), qPrintable(Trouble));
        for (int Y = 0; Y < Icon.height(); ++Y)
            for (int X = 0; X < Icon.width(); ++X) {
                const QRgb Want = qAlpha(Icon.pixel(X, Y)) == 0 ? qRgba(0, 0, 0, 0) : Icon.pixel(X, Y);
                if (Drawn.pixel(X, Y) != Want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(X).arg(Y)));
            }
    }
};

QTEST_GUILESS_MAIN(TPicturesTest)
#include "pictures_test.moc"
