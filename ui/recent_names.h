#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The names converted in this run of the program, which the name box's list offers so
// that the same file can be converted again in two clicks. The most recent comes first,
// a name is listed once, and only the last few are kept. Nothing is saved: the list
// lives and ends with the window.
class TRecentNames {
public:
    static constexpr std::size_t MostNames = 8;

    // Puts Name first, taking it out of the place it held; the oldest name goes when the
    // list is full. An empty name is not listed.
    void Add(const std::string& Name);

    // Adds each of Names in turn, as Add does, each in the form that ListedForm gives it
    // (its full path). Only the names that stay listed are looked at, from the last one,
    // so that a list of thousands of files costs what its last few cost.
    void AddEach(const std::vector<std::string>& Names,
                 const std::function<std::string(const std::string&)>& ListedForm);

    const std::vector<std::string>& Names() const { return List; }

private:
    std::vector<std::string> List;
};
