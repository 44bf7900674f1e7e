/*
 * Redraws one line of standard error in place, with Drawn holding the columns of the last text.
 */
#include "console/terminal_line.h"

#include "console/console_io.h"
#include "console/progress_line.h"

void TTerminalLine::Draw(const std::string& Line)
{
    const std::size_t Columns = ColumnsOf(Line);
    // After 40 columns, a Line of 35 gets five spaces.
    WriteToError(std::string("\r").append(Line).append(Drawn > Columns ? Drawn - Columns : 0, ' '));
    Drawn = Columns;
}

void TTerminalLine::Clear()
{
    if (Drawn > 0)
        WriteToError(std::string("\r").append(Drawn, ' ').append("\r"));
    Drawn = 0;
}
