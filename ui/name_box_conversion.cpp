/*
 * Converts what the name box holds within one call. A single name goes straight to
 * ConvertResource, whose result fills the outcome. Several go to ConvertResourceList, tied to the
 * display by its sinks: Starting passes on the file's place or requests the stop, and Finished
 * gathers what became of each file. Once the list returns, the gathered outcomes give the counts,
 * the texts of both boxes and the status line.
 */
#include "ui/name_box_conversion.h"

#include "ui/error_box_text.h"
#include "ui/file_to_open.h"
#include "ui/list_texts.h"
#include "ui/name_list.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"

#include <optional>
#include <stop_token>
#include <vector>

TNameBoxOutcome ConvertNameBox(const std::string& Text, bool WrapLines, TProgressDisplay& Display)
{
    const std::vector<std::string> Names = NamesInBox(Text);
    for (const std::string& Name : Names)
        if (std::optional<std::string> Refusal = RefusalOfUnreadableName(Name))
            throw EConversionError(*Refusal);
    const StatusSink Status = [&Display](const std::string& Shown) { Display.Status(Shown); };
    const ProgressSink Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
    TNameBoxOutcome Outcome;
    // NamesInBox gives at least one name (an empty box gives one empty name), so the list path
    // below has two or more. BeginFile is not called here: a new Display stays at 1 of 1 and shows
    // each text as it comes.
    if (Names.size() == 1) {
        if (const std::optional<TWrittenFile> Written = ConvertResource(Names.front(), WrapLines, Status, Progress)) {
            Outcome.Converted.push_back(Names.front());
            Outcome.Counts.Written = 1;
            if (!Written->Note.empty())
                Outcome.Notes.Text = ErrorBoxText(Written->Note);
        }
        return Outcome;
    }
    std::vector<TFileOutcome> Files;
    TListSinks Sinks;
    // The list's last text, the credit line after a list that was all converted, gives
    // way to the outcome's line; it is not shown first.
    Sinks.Status = [&](const std::string& Shown) {
        // With three names, texts pass while Files holds none, one or two outcomes, and are
        // dropped from the third on.
        if (Files.size() < Names.size())
            Display.Status(Shown);
    };
    Sinks.Progress = Progress;
    // A close stops the list before its next file begins.
    std::stop_source Stop;
    Sinks.Starting = [&Display, &Stop](const TListPosition& Position) {
        if (Display.CloseAsked())
            Stop.request_stop();
        else
            Display.BeginFile({Position.Number, Position.Count}, Position.FileName);
    };
    Sinks.Finished = [&Files](const TFileOutcome& File) { Files.push_back(File); };
    TListOptions Options;
    Options.WrapLines = WrapLines;
    Options.Stop = Stop.get_token();
    ConvertResourceList(Names, Options, Sinks);
    // Only Starting requests the stop, so a close heard after its last call leaves this false.
    Outcome.Stopped = Stop.stop_requested();
    for (const TFileOutcome& File : Files) {
        if (File.Outcome == TOutcome::Converted)
            Outcome.Converted.push_back(File.FileName);
    }
    Outcome.Counts = CountList(Files, Names.size());
    Outcome.NotConverted = ListErrorBox(Files, Outcome.Counts.NotBegun);
    Outcome.Notes = ListNoteBox(Files);
    Outcome.Status = ListText::Outcome(Outcome.Counts.Written, Outcome.Counts.Repeated, Outcome.Counts.NotConverted,
                                       Outcome.Counts.NotBegun);
    return Outcome;
}
