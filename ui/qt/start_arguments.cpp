#include "ui/qt/start_arguments.h"

#include "ui/command_line.h"
#include "ui/file_to_open.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <string>
#include <string_view>
#include <vector>

namespace {

QString Text(std::string_view Utf8)
{
    return QString::fromUtf8(Utf8.data(), qsizetype(Utf8.size()));
}

QString ProgramName(const QStringList& Arguments)
{
    return Arguments.isEmpty() ? QStringLiteral("pellam") : QFileInfo(Arguments.constFirst()).fileName();
}

QStringList FilesOf(const QStringList& Positional)
{
    std::vector<std::string> Named;
    for (const QString& Argument : Positional)
        Named.push_back(Argument.toStdString());
    QStringList Files;
    for (const std::string& File : FilesToOpen(Named))
        Files.append(QString::fromStdString(File));
    return Files;
}

// QCommandLineParser's help begins with "Usage: " and the running program's file name,
// which it can only ask of an application object; this one has none yet.
QString HelpText(QCommandLineParser& Parser, const QString& Program)
{
    QString Help = Parser.helpText();
    const qsizetype LineEnd = Help.indexOf(u'\n');
    const QString Usage = QStringLiteral("Usage: %1 [options] %2").arg(Program, Text(CommandLine::FileSyntax));
    return Usage + (LineEnd < 0 ? QString(u'\n') : Help.mid(LineEnd));
}

}  // namespace

TStartArguments ParseStartArguments(const QStringList& Arguments)
{
    QCommandLineParser Parser;
    Parser.setApplicationDescription(Text(CommandLine::Description));
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption: its --help-all offers Qt's own options, which this program refuses.
    const QCommandLineOption Help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    Parser.addOption(Help);
    const QCommandLineOption Version = Parser.addVersionOption();
    Parser.addPositionalArgument(Text(CommandLine::FileArgument), Text(CommandLine::FileDescription),
                                 Text(CommandLine::FileSyntax));

    const QString Program = ProgramName(Arguments);
    TStartArguments Start;
    if (!Parser.parse(Arguments)) {
        Start.EndAtOnce = true;
        Start.ExitStatus = 1;
        Start.OutputIsError = true;
        Start.Output = QStringLiteral("%1: %2 (see %1 --help)\n").arg(Program, Parser.errorText());
        return Start;
    }
    if (Parser.isSet(Help)) {
        Start.EndAtOnce = true;
        Start.Output = HelpText(Parser, Program);
        return Start;
    }
    if (Parser.isSet(Version)) {
        Start.EndAtOnce = true;
        Start.Output = QStringLiteral("%1 %2\n").arg(Program, Text(CommandLine::ProgramVersion()));
        return Start;
    }
    Start.Files = FilesOf(Parser.positionalArguments());
    return Start;
}
