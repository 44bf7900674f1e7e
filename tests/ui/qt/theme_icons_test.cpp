// The icon theme's pictures as the build writes them (the folder in PELLAM_ICON_DIR): the
// 32 x 32 icon is the 16-colour picture itself; the larger ones are one drawing made for
// large sizes, not the small picture enlarged.
#include "ui/qt/pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

QString IconPath(const QString& Name)
{
    return QDir(qEnvironmentVariable("PELLAM_ICON_DIR")).filePath(Name);
}

QImage Loaded(const QString& Name)
{
    return QImage(IconPath(Name)).convertToFormat(QImage::Format_ARGB32);
}

// How many of the Factor x Factor blocks of Picture are not of one colour: none, when the
// picture is a smaller one enlarged pixel by pixel.
int MixedBlocks(const QImage& Picture, int Factor)
{
    int Mixed = 0;
    for (int Y = 0; Y < Picture.height(); Y += Factor)
        for (int X = 0; X < Picture.width(); X += Factor) {
            bool Uniform = true;
            for (int Dy = 0; Dy < Factor && Uniform; ++Dy)
                for (int Dx = 0; Dx < Factor && Uniform; ++Dx)
                    Uniform = Picture.pixel(X + Dx, Y + Dy) == Picture.pixel(X, Y);
            Mixed += !Uniform;
        }
    return Mixed;
}

// The mean difference of the colour channels and alpha between two pictures of one size,
// and the largest.
struct TDifference {
    double Mean = 0;
    int Largest = 0;
};

TDifference DifferenceOf(const QImage& A, const QImage& B)
{
    TDifference Difference;
    long long Sum = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y);
            const QRgb Q = B.pixel(X, Y);
            for (int D : {qRed(P) - qRed(Q), qGreen(P) - qGreen(Q), qBlue(P) - qBlue(Q), qAlpha(P) - qAlpha(Q)}) {
                Sum += std::abs(D);
                Difference.Largest = std::max(Difference.Largest, std::abs(D));
            }
        }
    Difference.Mean = double(Sum) / (4.0 * A.width() * A.height());
    return Difference;
}

// The share of Picture's opaque pixels whose colour is one of Colours.
double ShareIn(const QImage& Picture, const QSet<QRgb>& Colours)
{
    int Opaque = 0;
    int In = 0;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X) {
            const QRgb Pixel = Picture.pixel(X, Y);
            Opaque += qAlpha(Pixel) == 255;
            In += qAlpha(Pixel) == 255 && Colours.contains(Pixel);
        }
    return Opaque ? double(In) / Opaque : 0;
}

QSet<QRgb> OpaqueColours(const QImage& Picture)
{
    QSet<QRgb> Colours;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            if (qAlpha(Picture.pixel(X, Y)) == 255)
                Colours.insert(Picture.pixel(X, Y));
    return Colours;
}

}  // namespace

class TThemeIconsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(qEnvironmentVariableIsSet("PELLAM_ICON_DIR"), "PELLAM_ICON_DIR names no folder"); }

    void smallIconIsTheSixteenColourPicture()
    {
        const QImage Small = Loaded("32x32/pellam.png");
        QCOMPARE(Small.size(), QSize(32, 32));
        QCOMPARE(Small, ApplicationIcon());
    }

    void largeIconsAreDrawnForTheirSize_data()
    {
        QTest::addColumn<int>("Size");
        QTest::newRow("64 x 64") << 64;
        QTest::newRow("128 x 128") << 128;
    }

    void largeIconsAreDrawnForTheirSize()
    {
        QFETCH(int, Size);
        const QImage Large = Loaded(QStringLiteral("%1x%1/pellam.png").arg(Size));
        QCOMPARE(Large.size(), QSize(Size, Size));
        // Enlarged from 32 pixels, every block of Size / 32 pixels would be of one colour.
        const int Factor = Size / 32;
        const int Blocks = (Size / Factor) * (Size / Factor);
        QVERIFY2(
            MixedBlocks(Large, Factor) * 10 > Blocks / 10,
            qPrintable(QStringLiteral("only %1 of %2 blocks have detail").arg(MixedBlocks(Large, Factor)).arg(Blocks)));
        // The small icon's colours, but for the smoothed edges of slanted lines.
        const double Share = ShareIn(Large, OpaqueColours(ApplicationIcon()));
        QVERIFY2(Share >= 0.95, qPrintable(QStringLiteral("%1% of the opaque pixels in the palette").arg(Share * 100)));
        QCOMPARE(qAlpha(Large.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(Large.pixel(Size / 2, Size / 2)), 255);
    }

    void largeIconsAreOneDrawing()
    {
        const QImage Large = Loaded("128x128/pellam.png");
        const QImage Medium = Loaded("64x64/pellam.png");
        const QImage Halved = Large.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const TDifference Halving = DifferenceOf(Halved, Medium);
        QVERIFY2(Halving.Mean < 4,
                 qPrintable(QStringLiteral("64 px differs from 128 px halved by %1 on average").arg(Halving.Mean)));

        QSvgRenderer Scalable(IconPath("scalable/pellam.svg"));
        QVERIFY(Scalable.isValid());
        QCOMPARE(Scalable.viewBox(), QRect(0, 0, 128, 128));
        QImage Drawn(128, 128, QImage::Format_ARGB32);
        Drawn.fill(Qt::transparent);
        QPainter Painter(&Drawn);
        Painter.setRenderHint(QPainter::Antialiasing);
        Scalable.render(&Painter);
        Painter.end();
        QCOMPARE(DifferenceOf(Drawn, Large).Largest, 0);
    }
};

QTEST_GUILESS_MAIN(TThemeIconsTest)
#include "theme_icons_test.moc"
