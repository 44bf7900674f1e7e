#include "child_process.h"

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int RunInChild(const std::function<int()>& Body)
{
    pid_t Child = fork();
    if (Child == 0) {
        int Status = 99;
        try {
            Status = Body();
        } catch (...) {
        }
        _exit(Status);
    }
    if (Child < 0)
        return -2;
    int Status = 0;
    if (waitpid(Child, &Status, 0) != Child)
        return -2;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

bool DropPrivileges()
{
    if (geteuid() != 0)
        return true;
    const uid_t Nobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0 && geteuid() == Nobody;
}

bool LimitFileSize(std::size_t Bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit{Bytes, Bytes};
    return setrlimit(RLIMIT_FSIZE, &Limit) == 0;
}
