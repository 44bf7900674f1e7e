#include "ui/command_line.h"

std::string_view CommandLine::ProgramVersion()
{
    return PELLAM_VERSION;
}
