#include "ui/recent_names.h"

#include <algorithm>

void TRecentNames::Add(const std::string& Name)
{
    if (Name.empty())
        return;
    std::erase(List, Name);
    List.insert(List.begin(), Name);
    if (List.size() > MostNames)
        List.resize(MostNames);
}

void TRecentNames::AddEach(const std::vector<std::string>& Names,
                           const std::function<std::string(const std::string&)>& ListedForm)
{
    // Adding them all leaves the distinct names by their last place, latest first, over
    // what was listed before: those are the ones gathered here, from the end.
    std::vector<std::string> Staying;
    for (auto Name = Names.rbegin(); Name != Names.rend() && Staying.size() < MostNames; ++Name) {
        std::string Listed = ListedForm(*Name);
        if (!Listed.empty() && std::find(Staying.begin(), Staying.end(), Listed) == Staying.end())
            Staying.push_back(std::move(Listed));
    }
    for (auto Name = Staying.rbegin(); Name != Staying.rend(); ++Name)
        Add(*Name);
}
