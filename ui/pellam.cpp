// The program's entry: the application object, the main form, and the event loop.
#include "ui/application.h"
#include "ui/pellamc.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    InitializeApplication();

    TPellam_Main MainForm;
    Pellam_Main = &MainForm;
    MainForm.show();
    int Result = Application.exec();
    Pellam_Main = nullptr;
    return Result;
}
