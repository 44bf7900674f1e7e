#pragma once

#include "conversion/in_out_error.h"

// Runs Step; a failed file operation in it that names no subject yet is told as one about
// Subject() (the output, its folder, the new resource file), not about the resource file
// that the user named. The text is made only for a failure: naming a folder asks the
// system, which every file of a list would pay for otherwise.
template <class TSubject, class TStep>
decltype(auto) About(const TSubject& Subject, TStep&& Step)
{
    try {
        return Step();
    } catch (EInOutError& Failure) {
        if (Failure.Subject().empty())
            Failure.SetSubject(Subject());
        throw;
    }
}
