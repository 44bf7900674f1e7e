#include "ui/repack_here.h"

#include "conversion/path_parts.h"
#include "conversion/repack.h"
#include "conversion/repack_texts.h"

#include <stop_token>

THereOutcome RepackHere(const std::vector<std::string>& Files, TProgressDisplay& Display)
{
    TFilesHere Here(Files, Display);
    std::vector<TRepackFile> Run;
    for (const TListFile& File : Here.Run())
        Run.push_back({File.FileName, File.Output});
    // A close stops the run before its next file begins.
    std::stop_source Stop;
    // The small window names the file that runs by its own name, as the box names it under
    // its folder's line: the run's text would give its whole path. One file runs at a time.
    std::string Running;
    TRepackSinks Sinks;
    Sinks.Status = [&Display, &Running](const std::string&) { Display.Status(RepackText::RepackingStatus(Running)); };
    Sinks.Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
    Sinks.Starting = [&Here, &Stop, &Running](const TListPosition& Position) {
        Running = LeafNameOf(Position.FileName);
        Here.Starting(Position, Stop);
    };
    Sinks.Finished = [&Here](const TRepackOutcome& File) { Here.Finished(File.File); };
    TRepackOptions Options;
    Options.MakeBackup = true;
    Options.Jobs = 1;
    Options.Stop = Stop.get_token();
    RepackFiles(Run, Options, Sinks);
    return Here.Outcome(Stop.stop_requested());
}
