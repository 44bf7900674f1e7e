#include "ui/extract_here.h"

#include "ui/list_texts.h"

#include <stop_token>

THereOutcome ExtractHere(const std::vector<std::string>& Files, TProgressDisplay& Display)
{
    // Every file goes into its own folder, all in one run, so that the list's rules hold
    // across the folders; the process's current directory is never changed.
    TFilesHere Here(Files, Display);
    // A close stops the run before its next file begins, or in the wait for a folder.
    std::stop_source Stop;
    TListSinks Sinks;
    Sinks.Status = [&Display](const std::string& Text) { Display.Status(Text); };
    Sinks.Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
    Sinks.Starting = [&Here, &Stop](const TListPosition& Position) { Here.Starting(Position, Stop); };
    Sinks.Finished = [&Here](const TFileOutcome& File) { Here.Finished(File); };
    Sinks.WaitingForFolder = [&Display, &Here, &Stop] {
        Display.Wait(ListText::WaitingForFolder(Here.FolderOfRunning()));
        if (Display.CloseAsked())
            Stop.request_stop();
    };
    TListOptions Options;
    Options.Stop = Stop.get_token();
    ConvertFiles(Here.Run(), Options, Sinks);
    return Here.Outcome(Stop.stop_requested());
}
