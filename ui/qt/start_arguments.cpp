#include "ui/qt/start_arguments.h"

#include "ui/command_line.h"

#include <QFileInfo>

#include <string>
#include <vector>

namespace {

std::string ProgramName(const QStringList& Arguments)
{
    return Arguments.isEmpty() ? std::string("pellam") : QFileInfo(Arguments.constFirst()).fileName().toStdString();
}

}  // namespace

TStartArguments ParseStartArguments(const QStringList& Arguments)
{
    std::vector<std::string> Given;
    for (qsizetype I = 1; I < Arguments.size(); ++I)
        Given.push_back(Arguments[I].toStdString());
    const CommandLine::TRequest Request = CommandLine::Read(Given, CommandLine::TSystem::Linux);
    const std::string Program = ProgramName(Arguments);

    TStartArguments Start;
    switch (Request.Kind) {
    case CommandLine::TRequest::OpenWindow:
    case CommandLine::TRequest::ExtractHere:
    case CommandLine::TRequest::RepackHere:
        Start.ExtractHere = Request.Kind == CommandLine::TRequest::ExtractHere;
        Start.RepackHere = Request.Kind == CommandLine::TRequest::RepackHere;
        for (const std::string& File : Request.Files)
            Start.Files.append(QString::fromStdString(File));
        break;
    case CommandLine::TRequest::ShowHelp:
        Start.EndAtOnce = true;
        Start.Output = QString::fromStdString(CommandLine::HelpText(Program, CommandLine::TSystem::Linux));
        break;
    case CommandLine::TRequest::ShowVersion:
        Start.EndAtOnce = true;
        Start.Output = QString::fromStdString(CommandLine::VersionText(Program));
        break;
    case CommandLine::TRequest::UsageError:
        Start.EndAtOnce = true;
        Start.ExitStatus = CommandLine::UsageErrorStatus;
        Start.OutputIsError = true;
        Start.Output = QString::fromStdString(CommandLine::UsageErrorText(Program, Request.Error));
        break;
    }
    return Start;
}
