/*
 * Runs files through ExtractHere or RepackHere without the main form and turns the outcome into an
 * exit status. Both entry points pass their function to RunHere, which calls it with a
 * TProgressDisplay whose callbacks write to the small window and let events through. A close of
 * that window and a cancel on the desktop set the same CloseRequested flag, which each breath
 * hands back to the run. The boxes come after the busy moment has ended, because its filter would
 * swallow the clicks on them.
 */
#include "ui/qt/extract_here_run.h"

#include "ui/busy_moment.h"
#include "ui/desktop_run.h"
#include "ui/extract_here.h"
#include "ui/list_texts.h"
#include "ui/qt/application.h"
#include "ui/qt/desktop_places.h"
#include "ui/qt/pictures.h"
#include "ui/repack_here.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The run's small window: its caption and the progress text.
class TProgressWindow : public QWidget {
public:
    explicit TProgressWindow(const char* Caption)
    {
        setObjectName(QStringLiteral("ExtractHereProgress"));
        setWindowTitle(QString::fromUtf8(Caption));
        setWindowIcon(QIcon(QPixmap::fromImage(ApplicationIcon())));
        // CustomizeWindowHint turns off the default title bar buttons, so that only the title and
        // the close button, which stops the run, are asked for.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        Text = new QLabel(this);
        Text->setObjectName(QStringLiteral("ProgressText"));
        Text->setTextFormat(Qt::PlainText);
        auto* Layout = new QVBoxLayout(this);
        Layout->addWidget(Text);
        setFixedSize(420, 56);
    }

    void SetText(const std::string& Shown)
    {
        Text->setText(QString::fromUtf8(Shown));
        // The run holds the event loop between its breaths, so paint the text now.
        if (isVisible())
            Text->repaint();
    }

    void ShowCentred()
    {
        if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
            const QRect Desktop = Screen->availableGeometry();
            move(Desktop.x() + (Desktop.width() - width()) / 2, Desktop.y() + (Desktop.height() - height()) / 2);
        }
        show();
    }

private:
    QLabel* Text = nullptr;
};

std::vector<std::string> Utf8Names(const QStringList& Files)
{
    std::vector<std::string> Names;
    for (const QString& File : Files)
        Names.push_back(File.toStdString());
    return Names;
}

// Runs Here over Files under the small window titled Caption.
int RunHere(const QStringList& Files, const char* Caption,
            THereOutcome (*Here)(const std::vector<std::string>&, TProgressDisplay&))
{
    const std::vector<std::string> Names = Utf8Names(Files);
    // The boxes have no form to take the icon from.
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(ApplicationIcon())));
    THereOutcome Outcome;
    // HandleEvent keeps the exception to itself, so this flag carries the failure to the exit
    // status; Outcome then stays as constructed.
    bool Failed = false;
    TProgressWindow Window(Caption);
    // Declared before Desktop and Busy, which keep references to it, so that it outlives both.
    bool CloseRequested = false;
    // Lives until the error box is dismissed, as the window's run does.
    TDesktopRun Desktop(std::make_unique<TSessionBusPlaces>(CloseRequested), false);
    HandleEvent([&] {
        TBusyMoment Busy(CloseRequested);
        QElapsedTimer Running;
        Running.start();
        TProgressDisplay Progress([&Window](const std::string& Text) { Window.SetText(Text); },
                                  [&] {
                                      // Checked only at a breath: a run of 900 ms shows no window,
                                      // and one whose breaths come at 800 and 2500 ms shows it at
                                      // the second.
                                      if (!Window.isVisible() && Running.elapsed() >= ProgressWindowAfterMs)
                                          Window.ShowCentred();
                                      Busy.Breathe();
                                      return CloseRequested;
                                  });
        Progress.ShowAlsoOn(Desktop);
        try {
            Outcome = Here(Names, Progress);
        } catch (...) {
            Failed = true;
            // An exception counts every file as not converted, whatever was done before it: three
            // names give 3. The desktop is told before the rethrow, as HandleEvent then holds the
            // thread with its error box.
            Desktop.Ended({.NotConverted = Names.size()}, Window.isActiveWindow());
            throw;
        }
        Desktop.Ended(CountList(Outcome.Files, Names.size()), Window.isActiveWindow());
    });
    Window.hide();
    if (!Outcome.NotConverted.Text.empty())
        ShowErrorBox(Outcome.NotConverted.Shown(), Outcome.NotConverted.Details);
    if (!Outcome.Notes.Text.empty())
        ShowNoteBox(Outcome.Notes.Shown(), Outcome.Notes.Details);
    return !Failed && Outcome.AllConverted(Names.size()) ? 0 : 1;
}

}  // namespace

int RunExtractHere(const QStringList& Files)
{
    return RunHere(Files, ListText::ExtractHereCaption, ExtractHere);
}

int RunRepackHere(const QStringList& Files)
{
    return RunHere(Files, ListText::RepackHereCaption, RepackHere);
}
