#pragma once
// Runs `work` in a forked child, which then waits to be SIGKILLed: no destructor, no flush at exit
// runs after it. Returns once the child is dead; false (with a test failure) when it did not die
// of the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

inline bool RunThenKill(const std::function<void()>& work) {
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        ADD_FAILURE() << "pipe";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork";
        return false;
    }
    if (pid == 0) {
        close(pipefd[0]);
        work();
        char ok = 1;
        if (write(pipefd[1], &ok, 1) != 1) _exit(2);
        for (;;) pause();  // wait to be killed
    }
    close(pipefd[1]);
    char ok = 0;
    const bool ready = read(pipefd[0], &ok, 1) == 1;
    close(pipefd[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(ready) << "the child did not finish its work";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace testsupport
