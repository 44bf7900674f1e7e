#include "console/convert_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return RunPellamConvert(std::vector<std::string>(argv + 1, argv + argc));
}
