// kel_bench_floor_call FILE: the least a batch call with nothing due does, as a floor for one:
// read the 476 bytes of the settings FILE, wait one timer tick (54.9 ms) in poll as the
// banner's opening does, read the file back to see whether it changed, and end. A call writes
// its settings only when they changed, which a call with nothing due never finds. Static, so
// that no loader runs before it.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace {

bool ReadSettings(const char* path, char (&record)[476]) {
    int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool whole = read(in, record, sizeof record) == static_cast<ssize_t>(sizeof record);
    close(in);
    return whole;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    constexpr int kTickMilliseconds = 55;
    char before[476], after[476];
    if (!ReadSettings(argv[1], before) || poll(nullptr, 0, kTickMilliseconds) != 0) return 1;
    if (!ReadSettings(argv[1], after)) return 1;
    return std::memcmp(before, after, sizeof before) == 0 ? 0 : 1;
}
