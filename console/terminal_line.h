#pragma once

#include <cstddef>
#include <string>

// The progress line on standard error, drawn over itself with a carriage return.
class TTerminalLine {
public:
    // Draws Line over what was drawn, blanking what it leaves of a longer line.
    void Draw(const std::string& Line);
    // Blanks the line, so that the next text begins at its start; nothing when none is drawn.
    void Clear();

private:
    std::size_t Drawn = 0;
};
