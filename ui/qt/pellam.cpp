// The program's entry: the command line, the application object, the main form, and the
// event loop.
#include "ui/qt/application.h"
#include "ui/qt/extract_here_run.h"
#include "ui/qt/pellamc.h"
#include "ui/qt/start_arguments.h"

#include "ui/command_line.h"

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

// While the application object connects to the display. Qt ends the program with a fatal
// message and an abort when it cannot (no display, or one that does not answer), after
// warnings of its own; the user is told instead, in one line, that the window needs a
// display and what converts without one, and the program ends with status 1. The
// warnings of a start that goes well are passed on once it has.
class TDisplayWatch {
public:
    explicit TDisplayWatch(const char* ProgramPath) : Program(QFileInfo(QString::fromLocal8Bit(ProgramPath)).fileName())
    {
        Watch = this;
        Previous = qInstallMessageHandler(&TDisplayWatch::Hear);
    }

    ~TDisplayWatch()
    {
        qInstallMessageHandler(Previous);
        Watch = nullptr;
        for (const THeld& Message : Held)
            PassOn(Message);
    }

    TDisplayWatch(const TDisplayWatch&) = delete;
    TDisplayWatch& operator=(const TDisplayWatch&) = delete;

private:
    struct THeld {
        QtMsgType Type;
        QByteArray Category;
        QString Text;
    };

    static void Hear(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
    {
        if (Type == QtFatalMsg) {
            std::fputs(CommandLine::NoDisplayText(Watch->Program.toStdString()).c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(CommandLine::NoDisplayStatus);
        }
        Watch->Held.append({Type, QByteArray(Context.category), Text});
    }

    void PassOn(const THeld& Message) const
    {
        const QMessageLogContext Context(nullptr, 0, nullptr, Message.Category.constData());
        if (Previous)
            Previous(Message.Type, Context, Message.Text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Message.Type, Context, Message.Text)));
    }

    static inline TDisplayWatch* Watch = nullptr;
    QString Program;
    QtMessageHandler Previous = nullptr;
    QList<THeld> Held;
};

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

    // The command line is the program's own: Qt is given none of it, so that it takes no
    // option of its own from among the files of --extract-here (every option it has is a
    // usage error before them), and its settings come from the environment alone.
    int ToolkitArgumentCount = 1;
    std::optional<TDisplayWatch> Connecting(std::in_place, argv[0]);
    QApplication Application(ToolkitArgumentCount, argv);
    Connecting.reset();
    InitializeApplication();
    if (Start.ExtractHere)
        return RunExtractHere(Start.Files);
    if (Start.RepackHere)
        return RunRepackHere(Start.Files);

    TPellam_Main MainForm;
    Pellam_Main = &MainForm;
    if (!Start.Files.isEmpty())
        HandleEvent([&MainForm, &Start] { MainForm.OpenFiles(Start.Files); });
    MainForm.show();
    int Result = Application.exec();
    Pellam_Main = nullptr;
    return Result;
}
