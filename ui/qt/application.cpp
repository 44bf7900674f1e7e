#include "ui/qt/application.h"

#include "ui/application_title.h"
#include "ui/error_box_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

void InitializeApplication()
{
    const QByteArray ProgramPath = QCoreApplication::applicationFilePath().toUtf8();
    QCoreApplication::setApplicationName(QString::fromStdString(ApplicationTitleFor(ProgramPath.toStdString())));
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

void ShowException(const std::exception& Failure)
{
    QMessageBox Box(QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(ErrorBoxText(Failure.what())),
                    QMessageBox::Ok, QApplication::activeWindow());
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

void HandleEvent(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Failure) {
        ShowException(Failure);
    }
}
