#pragma once

#include <QString>
#include <QStringList>

// The program's command line (ui/command_line.h) as the Qt window takes it. It is read before
// the window's application object exists, so that help and version need no display.
struct TStartArguments {
    // The files to open in the window; none to start with an empty name box. With
    // ExtractHere, the files to extract into their own folders, and with RepackHere the
    // files to make again from the edited outputs beside them, without the form.
    QStringList Files;
    bool ExtractHere = false;
    bool RepackHere = false;
    // Set when the program is to print Output and end with ExitStatus instead of opening
    // the window: to standard output for help and version, to standard error for a bad
    // command line.
    bool EndAtOnce = false;
    int ExitStatus = 0;
    QString Output;
    bool OutputIsError = false;
};

// Reads Arguments (the program's name first, as in argv).
TStartArguments ParseStartArguments(const QStringList& Arguments);
