#include "conversion/stored_name.h"

#include "conversion/system_names.h"
#include "test_support.h"

#include "conversion/in_out_error.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A POSIX folder holds any bare name: the names that Windows cannot hold as a file of
// their own are taken as they are here.
namespace {

class PosixStoredName : public ::testing::TestWithParam<const char*> {};

TEST_P(PosixStoredName, IsTakenAsItIs)
{
    EXPECT_EQ(StoredNameOf(ResourceHeader(GetParam())), GetParam());
    EXPECT_EQ(WhyNameCannotBeHeld(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Names, PosixStoredName,
                         ::testing::Values("CON", "nul.txt", "LPT1", "a?b", "a*b", "a<b>c", "a|b", "say\"hi\"", "name.",
                                           "name "));

// With every descriptor taken, the code page's tables cannot be opened: that is the
// failure "too many open files" (4), not a missing table. This half runs in a fresh
// process that the test below starts, since the C library keeps its tables once loaded.
TEST(CodePageWithoutDescriptors, DISABLED_InAFreshProcess)
{
    const rlimit Few{64, 64};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &Few), 0);
    std::vector<int> Taken;
    for (int Descriptor; (Descriptor = dup(0)) >= 0;)
        Taken.push_back(Descriptor);
    ASSERT_EQ(errno, EMFILE);
    const std::int32_t Code = CodeOf([] { StoredNameOf(ResourceHeader("HELLO.TXT")); });
    for (int Descriptor : Taken)
        close(Descriptor);
    EXPECT_EQ(Code, 4);
}

TEST(CodePageWithoutDescriptors, RaisesTooManyOpenFiles)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers open files of their own to check each object, and cannot run without descriptors";
#endif
    pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        execl("/proc/self/exe", "stored_name_posix_test", "--gtest_also_run_disabled_tests",
              "--gtest_filter=CodePageWithoutDescriptors.DISABLED_InAFreshProcess", static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status)) << "the fresh process died";
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "the case failed in the fresh process (its output is above)";
}

}  // namespace
