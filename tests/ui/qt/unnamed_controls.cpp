// A window whose controls a screen reader cannot all name, for the test that reads the
// accessibility tree to show that it finds them: a named button, a picture button with no
// text or name, a field with no label, and a check box whose name is not Japanese.
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication Application(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("unnamed controls"));
    auto* Layout = new QVBoxLayout(&Window);
    Layout->addWidget(new QPushButton(QStringLiteral("変換"), &Window));
    QPixmap Picture(12, 12);
    Picture.fill(Qt::yellow);
    Layout->addWidget(new QPushButton(QIcon(Picture), QString(), &Window));
    Layout->addWidget(new QLineEdit(&Window));
    Layout->addWidget(new QCheckBox(QStringLiteral("Convert to text"), &Window));
    Window.show();
    return QApplication::exec();
}
