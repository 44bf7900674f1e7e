// The yardstick of the window's start-up: a bare Qt window of the same size with one label,
// and nothing else, titled "bare window".
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QLabel Label(QStringLiteral("Sorvath リソース変換ツール"));
    Label.setWindowTitle(QStringLiteral("bare window"));
    Label.resize(333, 62);
    Label.show();
    return Application.exec();
}
