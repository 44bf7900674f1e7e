#include "ui/name_box_conversion.h"

#include "ui/error_box_text.h"
#include "ui/file_to_open.h"
#include "ui/name_list.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"

#include <optional>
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
    if (Names.size() == 1) {
        if (const std::optional<TWrittenFile> Written = ConvertResource(Names.front(), WrapLines, Status, Progress)) {
            Outcome.Converted.push_back(Names.front());
            if (!Written->Note.empty())
                Outcome.Notes = ErrorBoxText(Written->Note);
        }
        return Outcome;
    }
    TListSinks Sinks;
    Sinks.Status = Status;
    Sinks.Progress = Progress;
    Sinks.Starting = [&Display](const TListPosition& Position) { Display.BeginFile({Position.Number, Position.Count}); };
    const std::vector<TFileOutcome> Files = ConvertResourceList(Names, WrapLines, Sinks);
    for (const TFileOutcome& File : Files)
        if (File.Outcome == TOutcome::Converted)
            Outcome.Converted.push_back(File.FileName);
    Outcome.NotConverted = ListErrorBoxText(Files);
    Outcome.Notes = ListNoteBoxText(Files);
    return Outcome;
}
