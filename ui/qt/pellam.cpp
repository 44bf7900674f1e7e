// The program's entry: the command line, the application object, the main form, and the
// event loop.
#include "ui/qt/application.h"
#include "ui/qt/pellamc.h"
#include "ui/qt/start_arguments.h"

#include <QApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments.append(QString::fromLocal8Bit(argv[I]));
    return Arguments;
}

int EndWith(const TStartArguments& Start)
{
    std::FILE* Stream = Start.OutputIsError ? stderr : stdout;
    std::fputs(Start.Output.toLocal8Bit().constData(), Stream);
    return Start.ExitStatus;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Past a file size limit, a write is to fail with EFBIG and reach the error box, not
    // kill the program with SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    // Read before the application object, which needs a display, exists.
    const TStartArguments Start = ParseStartArguments(ArgumentsOf(argc, argv));
    if (Start.EndAtOnce)
        return EndWith(Start);

    QApplication Application(argc, argv);
    InitializeApplication();

    TPellam_Main MainForm;
    Pellam_Main = &MainForm;
    if (!Start.Files.isEmpty())
        HandleEvent([&MainForm, &Start] { MainForm.OpenFiles(Start.Files); });
    MainForm.show();
    int Result = Application.exec();
    Pellam_Main = nullptr;
    return Result;
}
