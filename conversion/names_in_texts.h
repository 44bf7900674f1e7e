#pragma once

#include <string>

// How the texts of refusals name the files that a conversion writes into the current
// directory (the output and the temporary file). The current directory may be far from
// the resource file: a full path typed into a window started elsewhere. Where it is the
// resource file's folder, a name stands alone; where it is not, the name is given with the
// current directory's path, so that the user looks in the right folder.
class TNamesInTexts {
public:
    // Names alone, whatever the folder.
    TNamesInTexts() = default;
    // For the conversion of the resource file FileName, as it was given.
    explicit TNamesInTexts(std::string ResourceFileName);

    // Name, a name in the current directory, as a text shows it. Asks the system only
    // when the resource file was named with a folder, and never raises: a folder that
    // cannot be compared is shown.
    std::string Of(const std::string& Name) const;

private:
    std::string ResourceFileName;
};
