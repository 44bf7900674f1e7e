#include "child_process.h"

#include <csignal>
#include <cstdlib>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A build measured for coverage (clang's -fprofile-instr-generate, scripts/coverage.sh)
// links the profile runtime, which writes the counts when the program exits: a child that
// leaves by _exit() would take its counts with it. In such a build the child counts from
// zero, takes the profile file's name afresh (a "%p" in it then names the child's process)
// and writes its counts before it leaves. Other builds have none of these, and the weak
// names stay null.
extern "C" {
// The profile runtime's own names, reserved as they are.
[[gnu::weak]] void __llvm_profile_set_filename(const char*);  // NOLINT(bugprone-reserved-identifier)
[[gnu::weak]] void __llvm_profile_reset_counters();           // NOLINT(bugprone-reserved-identifier)
[[gnu::weak]] int __llvm_profile_write_file();                // NOLINT(bugprone-reserved-identifier)
}

namespace {

void StartProfileOfChild()
{
    if (!__llvm_profile_reset_counters)
        return;
    if (const char* Pattern = std::getenv("LLVM_PROFILE_FILE"))
        __llvm_profile_set_filename(Pattern);
    __llvm_profile_reset_counters();
}

// A child whose file size LimitFileSize() capped would write its counts cut short, and
// spoil the profile file that other processes add theirs to: the cap goes first, or, where
// the child may no longer lift it, its counts are left out.
void WriteProfileOfChild()
{
    if (!__llvm_profile_write_file)
        return;
    const rlimit NoLimit{RLIM_INFINITY, RLIM_INFINITY};
    rlimit Limit{};
    if (getrlimit(RLIMIT_FSIZE, &Limit) != 0 ||
        (Limit.rlim_cur != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &NoLimit) != 0))
        return;
    __llvm_profile_write_file();
}

}  // namespace

int RunInChild(const std::function<int()>& Body)
{
    pid_t Child = fork();
    if (Child == 0) {
        StartProfileOfChild();
        int Status = 99;
        try {
            Status = Body();
        } catch (...) {
        }
        WriteProfileOfChild();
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
