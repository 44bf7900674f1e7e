#include "console/convert_run.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // A reader of standard output that has gone ("| head -1") must not end the process in
    // the middle of a block: the write then fails with EPIPE, and the run ends between two
    // files, saying so.
    std::signal(SIGPIPE, SIG_IGN);
    return RunPellamConvert(std::vector<std::string>(argv + 1, argv + argc));
}
