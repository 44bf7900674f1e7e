// Writes the application icon for the desktop's icon theme: the 16-colour 32 x 32 picture
// as it is (OUTPUT/32x32/pellam.png), and the drawing made for large sizes, rendered at 64
// and 128 pixels (OUTPUT/SIZExSIZE/pellam.png) and copied as the scalable icon
// (OUTPUT/scalable/pellam.svg).
#include "ui/qt/pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage Rendered(QSvgRenderer& Drawing, int Size)
{
    QImage Icon(Size, Size, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    QPainter Painter(&Icon);
    Painter.setRenderHint(QPainter::Antialiasing);
    Drawing.render(&Painter);
    return Icon;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER LARGE-ICON.svg\n", argv[0]);
        return 2;
    }
    const QDir Output(QString::fromLocal8Bit(argv[1]));
    const QString SvgSource = QString::fromLocal8Bit(argv[2]);
    auto Failed = [&](const QString& Path) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(Path));
        return 1;
    };

    const QString SmallPath = Output.filePath(QStringLiteral("32x32/pellam.png"));
    if (!Output.mkpath(QStringLiteral("32x32")) || !ApplicationIcon().save(SmallPath, "PNG"))
        return Failed(SmallPath);

    QSvgRenderer Drawing(SvgSource);
    if (!Drawing.isValid()) {
        std::fprintf(stderr, "%s: cannot read the drawing %s\n", argv[0], qPrintable(SvgSource));
        return 1;
    }
    for (int Size : {64, 128}) {
        const QString Folder = QStringLiteral("%1x%1").arg(Size);
        const QString Path = Output.filePath(Folder + QStringLiteral("/pellam.png"));
        if (!Output.mkpath(Folder) || !Rendered(Drawing, Size).save(Path, "PNG"))
            return Failed(Path);
    }

    const QString SvgPath = Output.filePath(QStringLiteral("scalable/pellam.svg"));
    QFile::remove(SvgPath);
    if (!Output.mkpath(QStringLiteral("scalable")) || !QFile::copy(SvgSource, SvgPath))
        return Failed(SvgPath);
    return 0;
}
