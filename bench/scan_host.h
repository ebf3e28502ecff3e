#pragma once
// The scan on the host's file system without a terminal: the services it needs, and a scan
// as the message windows show it (the scan and the details of the first page's rows).
#include <string>

#include "appointments/appointments_state.h"
#include "appointments/scan.h"
#include "main/startup.h"
#include "platform/host/files.h"
#include "platform/host/system.h"
#include "platform/platform.h"
#include "settings/dates.h"

namespace bench {

struct HostScanServices {
    platform::host::HostCriticalErrors critical{nullptr};
    platform::host::HostDirectorySearch search{critical};
    platform::host::HostMemory memory;
    platform::host::HostDrives drives{critical};
    platform::host::HostCalendar calendar;

    void Install() {
        platform::Services services;
        services.search = &search;
        services.memory = &memory;
        services.drives = &drives;
        services.criticalErrors = &critical;
        services.calendar = &calendar;
        platform::Install(services);
        ReadToday();
    }
};

// "C:\tmp\kel-scan-x\msgs-8190\KEL_MAIN": the scan names its pattern beside the program.
inline std::string ProgramPathIn(const std::string& folder) {
    std::string dos = "C:";
    for (char c : folder) dos += c == '/' ? '\\' : c;
    return dos + "\\KEL_MAIN";
}

// The scan's result; the catalogues are released again.
inline int ScanAsShown(const std::string& folder, ScanMode mode) {
    SetProgramPath(ProgramPathIn(folder).c_str());
    int result = ScanAppointments(mode);
    int rows = mode == ScanMode::Search ? 8 : 12;
    for (AppointmentCatalogue* catalogue :
         {&appointments::state.specificDateCatalogue, &appointments::state.multiDateCatalogue})
        for (int i = 0; i < catalogue->Count() && i < rows; ++i) CompleteRecord(catalogue->Records()[i]);
    ReleaseCatalogues();
    return result;
}

}  // namespace bench
