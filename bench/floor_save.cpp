// kel_bench_floor_save FILE: the least a settings save costs, as a floor for a batch call:
// read the 476 bytes of FILE, write them to FILE.new, put that on the disk with fsync and
// rename it over FILE. Static, so that no loader runs before it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    char record[476];
    int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0 || read(in, record, sizeof record) != static_cast<ssize_t>(sizeof record)) return 1;
    close(in);
    std::string temporary = std::string(argv[1]) + ".new";
    int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || write(out, record, sizeof record) != static_cast<ssize_t>(sizeof record) || fsync(out) != 0)
        return 1;
    close(out);
    return rename(temporary.c_str(), argv[1]) == 0 ? 0 : 1;
}
