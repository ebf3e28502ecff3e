// kel_bench_scan_driver FOLDER search|appointments: one whole process that does what the
// program does for a scan: today's date, the scan of FOLDER, and the details of the rows a
// first page of the message windows shows. Exits 0 when the scan found something.
#include <cstring>
#include <string>

#include "bench/scan_host.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    static bench::HostScanServices services;
    services.Install();
    ScanMode mode = std::strcmp(argv[2], "appointments") == 0 ? ScanMode::Appointments : ScanMode::Search;
    return bench::ScanAsShown(argv[1], mode) == 2 ? 0 : 1;
}
