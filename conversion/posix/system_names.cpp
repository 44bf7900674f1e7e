/*
 * Answers every name with no objection, without looking at it.
 */
#include "conversion/system_names.h"

std::optional<std::string> WhyNameCannotBeHeld(const std::string&)
{
    return std::nullopt;
}
