#pragma once

#include <sys/types.h>

// The busy-server mode of the benchmarks: a store's server at month's end is never idle. With
// DORVANE_BENCH_BUSY_CORE set to a processor number (one of the database server's cores), a
// process of its own spins on that processor, at full load, while the cases run, so their figures
// can be set beside the quiet run's. Unset: nothing runs beside the cases.
namespace bench {

class BusyNeighbour {
public:
    // Starts the spinning process when the environment asks for one; says so on standard output.
    BusyNeighbour();
    // Stops it.
    ~BusyNeighbour();
    BusyNeighbour(const BusyNeighbour&) = delete;
    BusyNeighbour& operator=(const BusyNeighbour&) = delete;

    bool running() const { return child_ > 0; }

private:
    pid_t child_ = -1;
    int core_ = -1;
};

} // namespace bench
