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
