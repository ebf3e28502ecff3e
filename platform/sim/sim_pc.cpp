/*
 * Joins simulated devices into one PC on which a test runs the program against scripted input and
 * a clock that need not follow real time. Keys, mouse events and interrupts wait in a list ordered
 * by tick; when the program waits, or the test advances the ticks, the clock moves to each due
 * event and hands it to the keyboard, the mouse or the environment. Polls are counted, so a loop
 * that never waits ends in an exception instead of hanging, as does a wait that no event can end.
 * The constructor connects the devices, and Install must then make them the platform's services
 * before the program uses them.
 */
#include "platform/sim/sim_pc.h"

#include <stdexcept>

#include "platform/cp437.h"

namespace sim {

namespace {

// US keyboard layout: the scan code of each printable ASCII character, shifted or not.
struct KeyOfChar {
    char plain, shifted;
    uint8_t scan;
};
constexpr KeyOfChar kUsLayout[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},  {'6', '^', 0x07},
    {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C},  {'=', '+', 0x0D},
    {'q', 'Q', 0x10},  {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15},
    {'u', 'U', 0x16},  {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A},  {']', '}', 0x1B},
    {'a', 'A', 0x1E},  {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},  {'h', 'H', 0x23},
    {'j', 'J', 0x24},  {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E}, {'v', 'V', 0x2F},  {'b', 'B', 0x30},
    {'n', 'N', 0x31},  {'m', 'M', 0x32}, {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},  {' ', ' ', 0x39},
};

// Condition bits of a press and a release of each button (0 left, 1 right, 2 middle).
constexpr uint16_t kPressBits[3] = {platform::kLeftPressed, platform::kRightPressed, platform::kMiddlePressed};
constexpr uint16_t kReleaseBits[3] = {platform::kLeftReleased, platform::kRightReleased, platform::kMiddleReleased};

// A busy loop of the logic reads the keyboard or the ticks this often in a row before the
// machine calls it spinning: far more than any screen ever needs between two waits.
constexpr int kPollsBeforeSpinning = 200000;

// Returns 0 for Sunday to 6 for Saturday. For 1 January 2000 the year becomes 1999, and 1999 + 499
// - 19 + 4 + 0 + 1 = 2484, which leaves 6, a Saturday.
int WeekdayOf(int year, int month, int day) {
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day affects only the dates
    // after it.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes stand for themselves.
char32_t NextCodePoint(const std::string& text, size_t& i) {
    unsigned char first = static_cast<unsigned char>(text[i++]);
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text yields its lead byte alone, which keeps the loop
    // below inside the string.
    if (extra == 0 || i + extra > text.size()) return first;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t code = first & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return code;
}

}  // namespace

// Builds a BIOS key code with the scan code in the high byte and the character in the low one: 'a'
// gives 0x1E61 and 'A' 0x1E41. A character without a key on the layout gets scan code 0.
uint16_t KeyCodeOf(char ch) {
    switch (ch) {
    case '\n':
    case '\r': return kKeyEnter;
    case '\t': return kKeyTab;
    case '\b': return kKeyBackspace;
    case 27: return kKeyEsc;
    default: break;
    }
    for (const KeyOfChar& key : kUsLayout)
        if (key.plain == ch || key.shifted == ch)
            return static_cast<uint16_t>((key.scan << 8) | static_cast<uint8_t>(ch));
    return static_cast<uint8_t>(ch);
}

// DOS packs the year since 1980 above bit 9, the month above bit 5 and the day below. 15 March
// 1995 gives 15 << 9 | 3 << 5 | 15 = 0x1E6F. Years before 1980 don't fit.
uint16_t PackDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds are stored in units of two, so an odd second is lost: 13:45:31 packs to 0x6DAF and reads
// back as 13:45:30.
uint16_t PackTime(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

uint16_t DiskErrorWord(char driveLetter, int area, bool writing) {
    // Clearing bit 0x20 folds a lower-case letter to upper case, so 'c' and 'C' both give drive 2.
    // A write to drive C in area 1 then makes 0x302.
    int drive = (driveLetter & ~0x20) - 'A';
    return static_cast<uint16_t>(((area & 3) << 9) | (writing ? 0x100 : 0) | (drive & 0xFF));
}

// ---- Keyboard --------------------------------------------------------------------------

void SimKeyboard::Pump() {
    // Counts as a poll, so a program that only looks at the keyboard in a loop runs into the
    // spinning limit.
    clock_->Poll();
    clock_->DeliverInterrupt();
}

// Moves on to the next scheduled event, which may belong to the mouse, so true does not promise
// that a key is there.
bool SimKeyboard::WaitForKey() {
    if (!clock_->EventsScheduled()) throw InputExhausted{"a key is read but none is left"};
    clock_->AdvanceToNextEvent();
    return true;
}

uint16_t SimKeyboard::ReadKey() {
    uint16_t code = KeyBuffer::ReadKey();
    clock_->Progress();
    return code;
}

// ---- Mouse -----------------------------------------------------------------------------

int SimMouse::Reset() {
    ++resets;
    if (buttons == 0) return 0;
    // A reset drops the handler and hides the pointer at level -1, from which a single ShowPointer
    // makes it visible.
    handler = nullptr;
    mask = 0;
    pointerLevel = -1;
    return buttons;
}

// The level never rises above 0 here, so extra shows are not saved up, while each hide needs its
// own show: two hides from 0 lead to -2 and take two shows to undo.
void SimMouse::ShowPointer() {
    ++showCalls;
    if (buttons != 0 && pointerLevel < 0) ++pointerLevel;
}

void SimMouse::HidePointer() {
    ++hideCalls;
    if (buttons != 0) --pointerLevel;
}

uint16_t SimMouse::ButtonStatus() {
    clock_->Poll();
    return buttons == 0 ? 0 : held;
}

// Either a zero mask or a null handler removes both, so Deliver never calls through a handler left
// from before.
void SimMouse::SetHandler(uint16_t newMask, platform::MouseHandlerFn newHandler) {
    if (newMask == 0 || newHandler == nullptr) {
        mask = 0;
        handler = nullptr;
        return;
    }
    mask = newMask;
    handler = newHandler;
}

void SimMouse::Deliver(uint16_t conditions, int row, int col) {
    if (buttons == 0) return;
    // With fewer than three buttons a middle-button event is dropped whole, before it can move the
    // pointer.
    if ((conditions & (platform::kMiddlePressed | platform::kMiddleReleased)) && buttons < 3) return;
    // Cells count from 1 and the handler gets pixels of 8 by 8 cells from 0: row 3, column 5
    // becomes x 32, y 16.
    uint16_t x = static_cast<uint16_t>(8 * (col - 1));
    uint16_t y = static_cast<uint16_t>(8 * (row - 1));
    // A change of cell is reported first, in a call of its own, so the handler sees the move
    // before the press; held still has the old buttons at that point.
    if (row != row1 || col != col1) {
        row1 = row;
        col1 = col;
        if (handler && (mask & platform::kMouseMoved)) {
            deliveredSinceWait = true;
            handler(platform::kMouseMoved, x, y);
        }
    }
    // The held buttons are updated even when no handler wants the event, because ButtonStatus
    // reads them.
    for (int button = 0; button < 3; ++button) {
        if (conditions & kPressBits[button]) held |= 1 << button;
        if (conditions & kReleaseBits[button]) held &= ~(1 << button);
    }
    // Taken after the move call, so a handler that changes the mask there decides what it gets
    // next. The low byte holds the conditions; the wheel count above it must not be tested against
    // the mask.
    uint16_t wanted = conditions & mask & 0xFF;
    if (handler && wanted) {
        deliveredSinceWait = true;
        // A wheel step's count rides in the high byte.
        if (wanted & platform::kWheelMoved) wanted |= conditions & 0xFF00;
        handler(wanted, x, y);
    }
}

// ---- Clock -----------------------------------------------------------------------------

uint64_t SimClock::ElapsedMilliseconds() { return static_cast<uint64_t>(ticks) * 65536 * 1000 / 1193180; }

platform::SystemTime SimCalendar::GetDateAndTime() {
    // The timer runs at 1193180 Hz and a tick is 65536 of its counts, about 18.2 ticks a second.
    // 1092 ticks make 59 seconds and 1093 make 60. The hours wrap after 24, but the date does not
    // move on.
    uint64_t seconds = clock_ ? static_cast<uint64_t>(clock_->ticks) * 65536 / 1193180 : 0;
    return platform::SystemTime{date, static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                                static_cast<int>(seconds % 60)};
}

uint32_t SimClock::ReadTicks() {
    Poll();
    return ticks;
}

void SimClock::Poll() {
    if (++polls_ > kPollsBeforeSpinning) {
        // Cleared before the throw, so that a caller who catches it and goes on starts with a full
        // allowance.
        polls_ = 0;
        throw InputExhausted{"the program polls the keyboard, mouse or ticks without waiting"};
    }
}

void SimClock::Schedule(uint32_t tick, bool isKey, uint16_t code, int row1, int col1) {
    Scheduled event{tick, nextOrder_++, isKey, code, row1, col1};
    // Goes in behind events of the same tick, so they are delivered in the order they were
    // scheduled. Click relies on this to have its press come before its release.
    auto at = scheduled_.begin();
    while (at != scheduled_.end() && at->tick <= tick) ++at;
    scheduled_.insert(at, event);
}

void SimClock::ScheduleInterrupt(uint32_t tick) {
    Schedule(tick, false, 0, 0, 0);
    // The new event may stand anywhere in the list, so it is found by the order number Schedule
    // has just given it.
    for (Scheduled& event : scheduled_)
        if (event.order == nextOrder_ - 1) event.isInterrupt = true;
}

void SimClock::DeliverInterrupt() {
    if (!environment_ || !environment_->interruptPending) return;
    // Cleared before the handler runs, so that a handler which polls the keyboard or throws does
    // not get the same interrupt twice.
    environment_->interruptPending = false;
    ++environment_->interruptsDelivered;
    Progress();
    // Without a handler the host's SIGINT ends the program as the signal does.
    if (!environment_->interruptHandler) throw ProgramEnded{kInterruptExitCode, false};
    environment_->interruptHandler();
}

// Delivers all events due up to the tick, in order. An interrupt is only marked pending here;
// DeliverInterrupt acts on it later, from Pump or WaitUntilTick.
void SimClock::AdvanceTo(uint32_t tick) {
    Progress();
    while (!scheduled_.empty() && scheduled_.front().tick <= tick) {
        Scheduled event = scheduled_.front();
        // Removed before delivery, because a mouse handler may call back into the clock and would
        // otherwise meet the same event again.
        scheduled_.erase(scheduled_.begin());
        // The clock stands at the event's own tick while it is delivered, and an event scheduled
        // in the past does not turn it back.
        if (event.tick > ticks) ticks = event.tick;
        if (event.isInterrupt)
            environment_->interruptPending = true;
        else if (event.isKey)
            keyboard_->PushKey(event.code);
        else
            mouse_->Deliver(event.code, event.row1, event.col1);
    }
    if (tick > ticks) ticks = tick;
}

void SimClock::AdvanceToNextEvent() {
    if (!scheduled_.empty()) AdvanceTo(scheduled_.front().tick);
}

void SimClock::WaitUntilTick(uint32_t tick) {
    Progress();
    if (tick > ticks) {
        ++tickWaits;
        AdvanceTo(tick);
    } else {
        // A tick already reached moves no time but still delivers what is due now.
        AdvanceTo(ticks);
    }
    DeliverInterrupt();
}

bool SimClock::InputArrived() {
    bool arrived = keyboard_->KeyWaiting() || mouse_->deliveredSinceWait;
    Progress();
    // A delivered mouse event ends one wait only, whereas a waiting key keeps ending waits until
    // it is read.
    if (arrived) mouse_->deliveredSinceWait = false;
    return arrived;
}

// Returns on input or at the deadline, whichever comes first, and throws when there is neither a
// deadline nor an event left.
void SimClock::WaitForInput(uint32_t deadline) {
    ++inputWaits;
    // Events already due are delivered before the first test, so input scheduled for the current
    // tick ends the wait without moving time.
    AdvanceTo(ticks);
    for (;;) {
        if (InputArrived()) return;
        if (deadline != platform::kNoDeadline && ticks >= deadline) return;
        if (scheduled_.empty()) {
            if (deadline == platform::kNoDeadline) throw InputExhausted{"waiting for input, none is scripted"};
            AdvanceTo(deadline);
            return;
        }
        uint32_t next = scheduled_.front().tick;
        // Steps to the nearer of the two: at tick 100 with deadline 150 and an event at 120 it
        // goes to 120. A mouse event that no handler wants is not input, so the loop goes on.
        AdvanceTo(deadline != platform::kNoDeadline && deadline < next ? deadline : next);
    }
}

void SimClock::WaitOnePass() {
    ++passWaits;
    // The count holds for one tick only; time that has moved by other means starts it again.
    if (passTick_ != ticks) {
        passTick_ = ticks;
        passesInTick_ = 0;
    }
    // The pass that reaches kPassesPerTick moves the clock on one tick. Earlier passes leave it
    // standing but still deliver due events.
    AdvanceTo(++passesInTick_ >= platform::kPassesPerTick ? ticks + 1 : ticks);
}

// ---- Environment -----------------------------------------------------------------------

const char* SimEnvironment::GetVariable(const char* name) {
    std::string key = name;
    // DOS keeps variable names in upper case, and SetVariable stores them so; without the folding
    // a lower-case name would not be found.
    for (char& ch : key)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    auto found = variables.find(key);
    return found == variables.end() ? nullptr : found->second.c_str();
}

// Throws instead of ending the process, so the test that runs the program gets control back with
// the exit code.
void SimEnvironment::Terminate(int exitCode) { throw ProgramEnded{exitCode, false}; }

int SimEnvironment::AcquireRunLock() {
    if (runLockHeldElsewhere) return 1;
    ++runLockTaken;
    return 0;
}

// ---- The machine -----------------------------------------------------------------------

Pc::Pc() : text_(screen_) {
    keyboard_.Connect(&clock_);
    mouse_.Connect(&clock_);
    clock_.Connect(&keyboard_, &mouse_, &environment_);
    disk_.Connect(&critical_, &calendar_, &clock_);
    calendar_.Connect(&clock_);
    programs_.Connect(&disk_, &environment_);

    SetDrive('C', DriveKind::Fixed);
    // Drives count from A as 0, so 2 is the C drive set up above.
    disk_.currentDrive = 2;
    AddFile("C:\\COMMAND.COM", "MZ");
    AddDirectory("C:\\KELVARIN");
    AddFile("C:\\KELVARIN\\KELVARIN.EXE", "MZ");
    AddFile("C:\\KELVARIN\\KEL_MAIN.EXE", "MZ");
    environment_.variables["COMSPEC"] = "C:\\COMMAND.COM";
    environment_.programPath = "C:\\KELVARIN\\KEL_MAIN.EXE";
}

Pc::~Pc() {
    // Withdraws the services only while this machine is the installed one. They point into its
    // members and would dangle, but a machine installed later must keep its own.
    if (platform::Current().video == &screen_) platform::Install(platform::Services{});
}

// The pointers refer to members of this Pc, so it must outlive their use. The disk serves as
// files, search and drives at once.
platform::Services Pc::Services() {
    platform::Services services;
    services.video = &screen_;
    services.text = &text_;
    services.keyboard = &keyboard_;
    services.mouse = &mouse_;
    services.clock = &clock_;
    services.calendar = &calendar_;
    services.files = &disk_;
    services.search = &disk_;
    services.drives = &disk_;
    services.memory = &memory_;
    services.programs = &programs_;
    services.criticalErrors = &critical_;
    services.environment = &environment_;
    return services;
}

void Pc::Install() { platform::Install(Services()); }

// Rows and columns count from 1, and the text is cut at the right edge of the screen. The result
// is UTF-8, so it can have more bytes than cells.
std::string Pc::Text(int row1, int col1, int length) {
    std::string cells;
    for (int col = col1; col < col1 + length && col <= platform::kScreenColumns; ++col)
        cells += static_cast<char>(screen_.ReadCell(row1 - 1, col - 1).character);
    return platform::Cp437ToUtf8(cells);
}

std::string Pc::RowText(int row1) { return Text(row1, 1, platform::kScreenColumns); }

Pc::CellView Pc::CellAt(int row1, int col1) {
    platform::Cell cell = screen_.ReadCell(row1 - 1, col1 - 1);
    CellView view{cell.character, cell.attribute & 15, 0, false, cell.attribute};
    // Bit 7 of the attribute means blinking or a bright background, depending on the screen's
    // mode: 0x9F is background 1 with blink, or background 9 without.
    if (screen_.Blinking()) {
        view.bg = (cell.attribute >> 4) & 7;
        view.blink = (cell.attribute & 0x80) != 0;
    } else {
        view.bg = cell.attribute >> 4;
    }
    return view;
}

void Pc::PushKey(uint16_t biosCode) { keyboard_.PushKey(biosCode); }

void Pc::PushKeys(std::initializer_list<uint16_t> codes) {
    for (uint16_t code : codes) PushKey(code);
}

// Queues the keys at once, without the clock. A character beyond ASCII gets scan code 0, so é
// becomes 0x0082. If one has no code page 437 form, the keys before it have already been queued.
void Pc::TypeText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        char32_t code = NextCodePoint(text, i);
        if (code < 0x80) {
            PushKey(KeyCodeOf(static_cast<char>(code)));
        } else {
            int character = platform::UnicodeToCp437(code);
            if (character < 0) throw std::invalid_argument("TypeText: no code page 437 character");
            PushKey(static_cast<uint16_t>(character));
        }
    }
}

// Unlike PushKey, the key reaches the keyboard only when the clock gets to the tick.
void Pc::PushKeyAt(uint32_t tick, uint16_t biosCode) { clock_.Schedule(tick, true, biosCode, 0, 0); }

void Pc::SetShiftFlags(uint8_t flags) { keyboard_.SetShiftFlags(flags); }

void Pc::SendInterruptKey() { keyboard_.Interrupt(); }

void Pc::SetMouseButtons(int count) { mouse_.buttons = count; }

// The button indexes the condition table and must be 0, 1 or 2.
void Pc::MousePress(int row1, int col1, int button, uint32_t atTick) {
    clock_.Schedule(atTick, false, kPressBits[button], row1, col1);
}

void Pc::MouseRelease(int row1, int col1, int button, uint32_t atTick) {
    clock_.Schedule(atTick, false, kReleaseBits[button], row1, col1);
}

void Pc::MouseWheel(int row1, int col1, int steps, uint32_t atTick) {
    clock_.Schedule(atTick, false, platform::WheelConditions(steps), row1, col1);
}

void Pc::Click(int row1, int col1, uint32_t atTick) {
    MousePress(row1, col1, 0, atTick);
    MouseRelease(row1, col1, 0, atTick);
}

// Sets the counter without delivering anything; events it passes over come with the next advance.
// AdvanceTicks delivers them on the way.
void Pc::SetTicks(uint32_t ticks) { clock_.ticks = ticks; }

void Pc::AdvanceTicks(uint32_t count) { clock_.AdvanceTo(clock_.ticks + count); }

void Pc::SetDate(int year, int month, int day) {
    calendar_.date = platform::SystemDate{year, month, day, WeekdayOf(year, month, day)};
}

void Pc::SetCountryOrder(int order) { calendar_.countryOrder = order; }

void Pc::SetVariable(const std::string& name, const std::string& value) {
    std::string key = name;
    // Folds the copy in place, to match the upper-case key that GetVariable looks up.
    disk_.FoldToUpper(key.data());
    environment_.variables[key] = value;
}

void Pc::UnsetVariable(const std::string& name) {
    std::string key = name;
    disk_.FoldToUpper(key.data());
    environment_.variables.erase(key);
}

void Pc::SetProgramPath(const std::string& dosPath) { environment_.programPath = dosPath; }

void Pc::SetFreeParagraphs(uint32_t paragraphs) { memory_.SetFree(paragraphs); }

void Pc::ScriptProgram(std::function<int(const ProgramRun&, int& exitCode)> answer) {
    programs_.script = std::move(answer);
    // Drops the answers queued so far, so QueueProgramAnswer must come after this call to have an
    // effect.
    programs_.answers.clear();
}

void Pc::QueueProgramAnswer(int error, int exitCode) { programs_.answers.emplace_back(error, exitCode); }

void Pc::EndChildBySignal(int signal) { programs_.signalForChild = signal; }

}  // namespace sim
