// kel_bench_floor_readdir FOLDER: the least a scan of FOLDER does, as a floor for one: read
// every name of the folder (opendir, readdir, closedir) and end. Static, as the programs are.
#include <dirent.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DIR* dir = opendir(argv[1]);
    if (!dir) return 1;
    long names = 0;
    while (readdir(dir)) ++names;
    closedir(dir);
    return names > 0 ? 0 : 1;
}
