#pragma once

#include <string>

class TFolder;

// How the texts of refusals name the files that a conversion writes into its output
// folder (the output and the temporary file). The output folder may be far from the
// resource file: a full path typed into a window started elsewhere, or -C's folder. Where
// it is the resource file's folder, a name stands alone; where it is not, the name is
// given with the output folder's path, so that the user looks in the right folder.
class TNamesInTexts {
public:
    // Names alone, whatever the folder.
    TNamesInTexts() = default;
    // For the conversion of the resource file FileName, as it was given, into Output,
    // which outlives this object.
    TNamesInTexts(std::string ResourceFileName, const TFolder& Output);

    // Name, a name in the output folder, as a text shows it. Asks the system once, and
    // never raises: a folder that cannot be compared is shown.
    std::string Of(const std::string& Name) const;

private:
    std::string ResourceFileName;
    const TFolder* Output = nullptr;
};
