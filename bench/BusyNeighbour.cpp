/*
 * Starts, when DORVANE_BENCH_BUSY_CORE names a valid processor, a forked child pinned to that
 * processor that spins forever; the destructor kills the child and waits for it. The child asks to
 * be killed when its parent dies, so it cannot outlive the benchmark.
 */
#include "BusyNeighbour.h"

#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

[[noreturn]] void spinOn(int core) {
    // Dies with the benchmark, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        _exit(2);
    // volatile keeps the loop's arithmetic from being removed, so the processor stays at full
    // load.
    volatile unsigned long long n = 0;
    for (;;)
        n = n * 6364136223846793005ULL + 1442695040888963407ULL;
}

} // namespace

BusyNeighbour::BusyNeighbour() {
    bool ok = false;
    const int core = qEnvironmentVariableIntValue("DORVANE_BENCH_BUSY_CORE", &ok);
    if (!ok || core < 0 || core >= CPU_SETSIZE)
        return;
    // Flushes the stdio buffers first, so output buffered so far is not written twice, once by
    // each process.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        spinOn(core);
    if (pid < 0) {
        fprintf(stderr, "busy-server mode: could not start the spinning process\n");
        return;
    }
    child_ = pid;
    core_ = core;
    printf("busy-server mode: a CPU-bound process spins on processor %d while the cases run\n", core);
    fflush(stdout);
}

BusyNeighbour::~BusyNeighbour() {
    if (child_ <= 0)
        return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    printf("busy-server mode: processor %d was kept busy throughout\n", core_);
}

} // namespace bench
