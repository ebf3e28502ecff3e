#include "appointments/scan.h"

#include <cstring>

#include "appointments/message_windows.h"
#include "platform/program_folder.h"
#include "platform/platform.h"
#include "settings/dates.h"

AppointmentCatalogue SpecificDateCatalogue;
AppointmentCatalogue MultiDateCatalogue;
TodaysMessageRecord TodaysMessage;
int MessagesFocus = 0;
ListRecord SpecificDateList = {nullptr, kCatalogueEmpty, 0, 0};
ListRecord MultiDateList = {nullptr, kCatalogueEmpty, 0, 0};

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

// What the Search mode keeps of an entry of the pass's class: 1 store, 0 skip. Today's message
// is taken aside here.
int KeepForSearch(NameClass pass, AppointmentEntry entry, const platform::FindData& found) {
    AppointmentEntry today = TodayEntry();
    if (pass == NameClass::SpecificDate) {
        if (entry.year == today.year && entry.month == today.month && entry.day == today.day) {
            std::strncpy(TodaysMessage.name, found.name, kAppointmentNameLength);
            TodaysMessage.name[kAppointmentNameLength] = '\0';
            TodaysMessage.size = found.size;
            TodaysMessage.date = found.date;
            TodaysMessage.attributes = found.attributes;
            return 0;
        }
        return DateKey(entry) < DateKey(today) ? 1 : 0;
    }
    if (entry.year == 0) entry.year = today.year;
    if (entry.month == 0) entry.month = today.month;
    if (entry.day == 0) entry.day = today.day;
    return DateKey(entry) == DateKey(today) ? 1 : 0;
}

// One pass over the directory for one class; 0 done, 1 out of memory or the catalogue full.
int ScanPass(const char* pattern, NameClass pass, AppointmentCatalogue& catalogue, ScanMode mode) {
    if (ObtainLargestBlock(catalogue.block) == nullptr) return 1;
    catalogue.freeBytes = catalogue.block.size;
    platform::FindData found;
    for (int rc = DirSearch().FindFirst(pattern, kEveryAttribute, found); rc == kFindOk;
         rc = DirSearch().FindNext(found)) {
        AppointmentEntry entry;
        if (ParseAppointmentName(found.name, found.size, found.attributes, entry) != pass) continue;
        if (mode == ScanMode::Search && KeepForSearch(pass, entry, found) == 0) continue;
        if (Store(catalogue, entry) != 0) return 1;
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

bool FocusExists(ScanMode mode) {
    switch (MessagesFocus) {
    case 0: return mode == ScanMode::Search && TodaysMessage.Exists();
    case 1: return SpecificDateCatalogue.lastIndex != kCatalogueEmpty;
    case 2: return MultiDateCatalogue.lastIndex != kCatalogueEmpty;
    default: return false;
    }
}

}  // namespace

void ReleaseCatalogues() {
    EmptyCatalogue(SpecificDateCatalogue);
    EmptyCatalogue(MultiDateCatalogue);
    // The lists must never be drawn over records that are gone.
    Unpublish(SpecificDateList);
    Unpublish(MultiDateList);
}

void ChooseInitialFocus(ScanMode mode) {
    if (TodaysMessage.Exists() && mode == ScanMode::Search) {
        MessagesFocus = 0;
    } else if (SpecificDateCatalogue.lastIndex != kCatalogueEmpty) {
        MessagesFocus = 1;
    } else {
        MessagesFocus = 2;
    }
}

int ScanAppointments(ScanMode mode) {
    MakeSearchPattern();
    const char* pattern = ProgramFile(NameTemplate);
    ReleaseCatalogues();
    TodaysMessage.size = kNoTodaysMessage;

    if (ScanPass(pattern, NameClass::SpecificDate, SpecificDateCatalogue, mode) != 0) return 1;
    if (ScanPass(pattern, NameClass::MultiDate, MultiDateCatalogue, mode) != 0) return 1;

    Publish(SpecificDateCatalogue, SpecificDateList, mode);
    Publish(MultiDateCatalogue, MultiDateList, mode);
    if (SpecificDateCatalogue.lastIndex == kCatalogueEmpty && MultiDateCatalogue.lastIndex == kCatalogueEmpty &&
        !TodaysMessage.Exists()) {
        return 0;
    }
    if (!FocusExists(mode)) ChooseInitialFocus(mode);
    return 2;
}
