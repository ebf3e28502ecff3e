#include "appointments/scan.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "appointments/appointments_state.h"
#include "appointments/message_windows.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "settings/dates.h"

namespace {

constexpr uint16_t kEveryAttribute = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                                     platform::kAttrVolume | platform::kAttrDirectory | platform::kAttrArchive;
constexpr int kFindOk = 0;

// Rows of a list page less one: 8 rows in Search mode, 12 in Appointments mode.
int LastRowOfPage(ScanMode mode) { return mode == ScanMode::Search ? 7 : 11; }

uint8_t TodayYearCode() { return static_cast<uint8_t>(session::dates.today.year - 1990); }

AppointmentEntry TodayEntry() {
    AppointmentEntry today;
    today.year = TodayYearCode();
    today.month = session::dates.today.month;
    today.day = session::dates.today.day;
    return today;
}

void Publish(const AppointmentCatalogue& catalogue, ListRecord& list, ScanMode mode) {
    list.data = catalogue.block.address;
    list.lastIndex = catalogue.lastIndex;
    if (catalogue.lastIndex == kCatalogueEmpty) return;
    if (list.selected > list.lastIndex) list.selected = list.lastIndex;
    int last = LastRowOfPage(mode);
    // A selection beyond the first page sits on the bottom row of its page.
    list.top = list.selected > last ? static_cast<uint16_t>(list.selected - last) : 0;
}

void Unpublish(ListRecord& list) {
    list.data = nullptr;
    list.lastIndex = kCatalogueEmpty;
}

void EmptyCatalogue(AppointmentCatalogue& catalogue) {
    catalogue.lastIndex = kCatalogueEmpty;
    catalogue.freeBytes = 0;
    ReleaseBlock(catalogue.block);
}

// 0 stored, 1 the catalogue is full.
int Store(AppointmentCatalogue& catalogue, const AppointmentEntry& entry) {
    if (catalogue.freeBytes < sizeof(AppointmentEntry)) return 1;
    catalogue.lastIndex = static_cast<uint16_t>(catalogue.lastIndex + 1);
    catalogue.Records()[catalogue.lastIndex] = entry;
    catalogue.freeBytes -= sizeof(AppointmentEntry);
    return 0;
}

// What the Search mode keeps of an entry: 1 store, 0 skip. Today's message is not stored.
int KeepForSearch(NameClass kind, AppointmentEntry entry) {
    AppointmentEntry today = TodayEntry();
    if (kind == NameClass::SpecificDate) return DateKey(entry) < DateKey(today) ? 1 : 0;
    if (entry.year == 0) entry.year = today.year;
    if (entry.month == 0) entry.month = today.month;
    if (entry.day == 0) entry.day = today.day;
    return DateKey(entry) == DateKey(today) ? 1 : 0;
}

bool IsToday(const AppointmentEntry& entry) {
    AppointmentEntry today = TodayEntry();
    return entry.year == today.year && entry.month == today.month && entry.day == today.day;
}

void TakeDetails(AppointmentEntry& entry, const platform::FindData& found) {
    entry.size = found.size;
    entry.attributes = found.attributes;
}

// The records kept of one class, in the order the directory gave them.
struct Kept {
    std::vector<AppointmentEntry> records;
    // Records kept before today's message was met: it is today's only when the catalogue
    // took all of them (a full catalogue ends the scan at once).
    size_t beforeToday = 0;
    bool today = false;
    char todayName[kAppointmentNameLength + 1] = {};
};

// Fills the catalogue from the kept records as one pass over the directory would have: 0
// done, 1 out of memory or the catalogue full (its records then neither sorted nor shrunk).
// `stored` counts the records stored, -1 when no block could be had (the pass would not have
// read the directory).
int FillCatalogue(AppointmentCatalogue& catalogue, const std::vector<AppointmentEntry>& records, long& stored) {
    stored = -1;
    if (ObtainLargestBlock(catalogue.block, kCatalogueParagraphs) == nullptr) return 1;
    stored = 0;
    catalogue.freeBytes = catalogue.block.size;
    for (const AppointmentEntry& entry : records) {
        if (Store(catalogue, entry) != 0) return 1;
        ++stored;
    }
    if (catalogue.lastIndex == kCatalogueEmpty) {
        ReleaseBlock(catalogue.block);
        return 0;
    }
    if (catalogue.lastIndex >= 1) SortCatalogue(catalogue.Records(), catalogue.lastIndex);
    uint32_t used = (catalogue.lastIndex + 1u) * sizeof(AppointmentEntry);
    if (ResizeBlock(catalogue.block, used) != 0) return 1;
    catalogue.freeBytes = catalogue.block.size - used;
    return 0;
}

void TakeTodaysMessage(const Kept& kept) {
    platform::FindData found;
    std::memcpy(appointments::state.todaysMessage.name, kept.todayName, sizeof appointments::state.todaysMessage.name);
    if (DirSearch().ReadDetails(ProgramFile(kept.todayName), found) != 0) found = platform::FindData{};
    appointments::state.todaysMessage.size = found.size;
    appointments::state.todaysMessage.date = found.date;
    appointments::state.todaysMessage.attributes = found.attributes;
}

bool FocusExists(ScanMode mode) {
    switch (appointments::state.messagesFocus) {
    case 0: return mode == ScanMode::Search && appointments::state.todaysMessage.Exists();
    case 1: return appointments::state.specificDateCatalogue.lastIndex != kCatalogueEmpty;
    case 2: return appointments::state.multiDateCatalogue.lastIndex != kCatalogueEmpty;
    default: return false;
    }
}

}  // namespace

void ReleaseCatalogues() {
    EmptyCatalogue(appointments::state.specificDateCatalogue);
    EmptyCatalogue(appointments::state.multiDateCatalogue);
    // The lists must never be drawn over records that are gone.
    Unpublish(appointments::state.specificDateList);
    Unpublish(appointments::state.multiDateList);
}

void ChooseInitialFocus(ScanMode mode) {
    if (appointments::state.todaysMessage.Exists() && mode == ScanMode::Search) {
        appointments::state.messagesFocus = 0;
    } else if (appointments::state.specificDateCatalogue.lastIndex != kCatalogueEmpty) {
        appointments::state.messagesFocus = 1;
    } else {
        appointments::state.messagesFocus = 2;
    }
}

void CompleteRecord(AppointmentEntry& entry) {
    if (entry.attributes != kDetailsPending) return;
    platform::FindData found;
    // Gone since the scan: nothing to tell of it.
    if (DirSearch().ReadDetails(ProgramFile(entry.name), found) != 0) found = platform::FindData{};
    TakeDetails(entry, found);
}

int ScanAppointments(ScanMode mode) {
    MakeSearchPattern();
    const char* pattern = ProgramFile(appointments::state.nameTemplate);
    ReleaseCatalogues();
    appointments::state.todaysMessage.size = kNoTodaysMessage;

    // One pass over the directory for both catalogues; each is then filled as if it had had
    // a pass of its own, with the same records, order and limits. A file's size and
    // attributes are read, by the name it was found by, when its row is first drawn or it is
    // opened.
    Kept specific, multi;
    platform::FindData found;
    for (int rc = DirSearch().FindFirstName(pattern, kEveryAttribute, found); rc == kFindOk;
         rc = DirSearch().FindNext(found)) {
        // Only a file's data can be a message: a directory, a pipe or a dangling link of that
        // name would be handed to the viewer, or deleted.
        if (!found.regularFile) continue;
        AppointmentEntry entry;
        NameClass kind = ParseAppointmentName(found.name, 0, kDetailsPending, entry);
        if (kind == NameClass::Invalid) continue;
        Kept& kept = kind == NameClass::SpecificDate ? specific : multi;
        if (mode == ScanMode::Search) {
            if (kind == NameClass::SpecificDate && IsToday(entry)) {
                if (!specific.today) {
                    specific.today = true;
                    specific.beforeToday = specific.records.size();
                    std::snprintf(specific.todayName, sizeof specific.todayName, "%.12s", found.name);
                }
                continue;
            }
            if (KeepForSearch(kind, entry) == 0) continue;
        }
        kept.records.push_back(entry);
    }

    long stored = 0;
    int full = FillCatalogue(appointments::state.specificDateCatalogue, specific.records, stored);
    if (specific.today && stored >= 0 && specific.beforeToday <= static_cast<size_t>(stored)) {
        TakeTodaysMessage(specific);
    }
    if (full != 0) return 1;
    if (FillCatalogue(appointments::state.multiDateCatalogue, multi.records, stored) != 0) return 1;
    Publish(appointments::state.specificDateCatalogue, appointments::state.specificDateList, mode);
    Publish(appointments::state.multiDateCatalogue, appointments::state.multiDateList, mode);
    if (appointments::state.specificDateCatalogue.lastIndex == kCatalogueEmpty &&
        appointments::state.multiDateCatalogue.lastIndex == kCatalogueEmpty &&
        !appointments::state.todaysMessage.Exists()) {
        return 0;
    }
    if (!FocusExists(mode)) ChooseInitialFocus(mode);
    return 2;
}
