// kel_bench_floor_tick: the least any batch call costs, as a floor for one: a static program
// that sleeps one timer tick (54.9 ms) in poll, as the banner's opening waits, and ends. On a
// virtual machine a sleep is not free: what runs after it runs on cold caches.
#include <poll.h>

int main() {
    constexpr int kTickMilliseconds = 55;
    return poll(nullptr, 0, kTickMilliseconds) == 0 ? 0 : 1;
}
