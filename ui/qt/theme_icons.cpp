// Writes the application icon for the desktop's icon theme: the drawn 32 x 32 picture as
// PNG at 32, 64 and 128 pixels (OUTPUT/SIZExSIZE/pellam.png) and as SVG
// (OUTPUT/scalable/pellam.svg) for the sizes in between.
#include "ui/qt/pictures.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

namespace {

bool WriteSvg(const QString& Path, const QByteArray& Svg)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Svg) == Svg.size();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir Output(QString::fromLocal8Bit(argv[1]));
    const QImage Icon = ApplicationIcon();
    for (int Factor : {1, 2, 4}) {
        const int Size = Icon.width() * Factor;
        const QString Folder = QStringLiteral("%1x%1").arg(Size);
        const QString Path = Output.filePath(Folder + QStringLiteral("/pellam.png"));
        if (!Output.mkpath(Folder) || !EnlargedBy(Icon, Factor).save(Path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(Path));
            return 1;
        }
    }
    const QString SvgPath = Output.filePath(QStringLiteral("scalable/pellam.svg"));
    if (!Output.mkpath(QStringLiteral("scalable")) || !WriteSvg(SvgPath, PictureAsSvg(Icon))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(SvgPath));
        return 1;
    }
    return 0;
}
