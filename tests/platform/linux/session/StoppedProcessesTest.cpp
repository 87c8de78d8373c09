// Whether a process is stopped, read from its /proc file kept open: a stop and a continue show
// at the next question, and an ended process is never stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/session/StoppedProcesses.h"

namespace quillmoor::linuxdesktop {
namespace {

TEST(StoppedProcesses, FollowsAProcessThroughStopContinueAndItsEnd) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) {
            pause();
        }
    }
    StoppedProcesses processes;
    int status = 0;
    EXPECT_FALSE(processes.isStopped(child));

    ASSERT_EQ(kill(child, SIGSTOP), 0);
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);  // stopped once this returns
    EXPECT_TRUE(processes.isStopped(child));

    ASSERT_EQ(kill(child, SIGCONT), 0);
    ASSERT_EQ(waitpid(child, &status, WCONTINUED), child);
    EXPECT_FALSE(processes.isStopped(child));

    ASSERT_EQ(kill(child, SIGSTOP), 0);
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(processes.isStopped(child));
    EXPECT_FALSE(processes.isStopped(child));  // asked again, afresh
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
