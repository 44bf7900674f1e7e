#include "ui/repack_here.h"

#include "conversion/repack.h"

#include <stop_token>

THereOutcome RepackHere(const std::vector<std::string>& Files, TProgressDisplay& Display)
{
    TFilesHere Here(Files, Display);
    std::vector<TRepackFile> Run;
    for (const TListFile& File : Here.Run())
        Run.push_back({File.FileName, File.Output});
    // A close stops the run before its next file begins.
    std::stop_source Stop;
    TRepackSinks Sinks;
    Sinks.Status = [&Display](const std::string& Text) { Display.Status(Text); };
    Sinks.Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
    Sinks.Starting = [&Here, &Stop](const TListPosition& Position) { Here.Starting(Position, Stop); };
    Sinks.Finished = [&Here](const TRepackOutcome& File) { Here.Finished(File.File); };
    TRepackOptions Options;
    Options.MakeBackup = true;
    Options.Stop = Stop.get_token();
    RepackFiles(Run, Options, Sinks);
    return Here.Outcome(Stop.stop_requested());
}
