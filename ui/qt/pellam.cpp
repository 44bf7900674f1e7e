// The program's entry: the application object, the main form, and the event loop.
#include "ui/qt/application.h"
#include "ui/qt/pellamc.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // Past a file size limit, a write is to fail with EFBIG and reach the error box, not
    // kill the program with SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication Application(argc, argv);
    InitializeApplication();

    TPellam_Main MainForm;
    Pellam_Main = &MainForm;
    MainForm.show();
    int Result = Application.exec();
    Pellam_Main = nullptr;
    return Result;
}
