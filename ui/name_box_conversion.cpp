#include "ui/name_box_conversion.h"

#include "ui/error_box_text.h"
#include "ui/file_to_open.h"
#include "ui/name_list.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"

#include <optional>
#include <vector>

std::string ConvertNameBox(const std::string& Text, bool WrapLines, TProgressDisplay& Display)
{
    const std::vector<std::string> Names = NamesInBox(Text);
    for (const std::string& Name : Names)
        if (std::optional<std::string> Refusal = RefusalOfUnreadableName(Name))
            throw EConversionError(*Refusal);
    const StatusSink Status = [&Display](const std::string& Shown) { Display.Status(Shown); };
    const ProgressSink Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
    if (Names.size() == 1) {
        ConvertResource(Names.front(), WrapLines, Status, Progress);
        return {};
    }
    TListSinks Sinks;
    Sinks.Status = Status;
    Sinks.Progress = Progress;
    Sinks.Starting = [&Display](const TListPosition& Position) { Display.BeginFile({Position.Number, Position.Count}); };
    return ListErrorBoxText(ConvertResourceList(Names, WrapLines, Sinks));
}
