// command_time: the wall time of a command from fork to exit, run many times, output discarded.
//
//   command_time RUNS -- PROGRAM ARGS...
//       prints "median MS min MS max MS runs N"; exit 1 when a run fails to start or is killed
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: command_time RUNS -- PROGRAM ARGS...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    char** program = argv + 3;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execvp(program[0], program);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        times.push_back(NowMs() - start);
        // A command may fail on purpose (lint of an empty folder); one that could not start or
        // crashed measures nothing.
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
            std::fprintf(stderr, "command_time: %s did not run to its end\n", program[0]);
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.2f min %.2f max %.2f runs %d\n", times[times.size() / 2], times.front(),
                times.back(), runs);
    return 0;
}
