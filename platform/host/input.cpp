#include "platform/host/input.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/host/terminal.h"

namespace platform::host {

namespace {

long long NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

constexpr uint32_t kTicksPerDay = 1573040;  // 24 h x 1193180 / 65536

// Milliseconds until the tick count reaches tick (rounded up, so a wake finds it reached).
int MsUntil(uint32_t tick, uint32_t now) {
    if (tick <= now) return 0;
    long long ticks = tick - now;
    if (ticks > kTicksPerDay) ticks = kTicksPerDay;
    return static_cast<int>((ticks * 65536 * 1000 + 1193179) / 1193180);
}

}  // namespace

uint32_t TicksNow() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    long long micros = (static_cast<long long>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000 +
                       now.tv_nsec / 1000;
    return static_cast<uint32_t>(micros * 1193180 / (65536LL * 1000000));
}

bool HostKeyboard::KeyWaiting() {
    terminal::WantInput();
    bool waiting = KeyBuffer::KeyWaiting();
    // A program that asks and finds nothing is about to wait or animate: show it.
    if (!waiting && pump_) pump_->ShowScreen();
    return waiting;
}

void HostKeyboard::Pump() {
    if (pump_) pump_->Poll();
}

bool HostKeyboard::WaitForKey() {
    if (!pump_) return false;
    terminal::WantInput();
    pump_->Wait(-1);
    return true;
}

int HostMouse::Reset() {
    pointer_ = -1;
    buttons_ = 0;
    mask_ = 0;
    handler_ = nullptr;
    return present_ ? 3 : 0;
}

uint16_t HostMouse::ButtonStatus() {
    terminal::WantInput();
    return buttons_;
}

void HostMouse::SetHandler(uint16_t mask, MouseHandlerFn handler) {
    mask_ = handler ? mask : 0;
    handler_ = mask ? handler : nullptr;
}

bool HostMouse::Deliver(uint16_t conditions, uint16_t x, uint16_t y) {
    Track(conditions);
    if (!handler_ || !(conditions & mask_)) return false;
    handler_(conditions, x, y);
    return true;
}

void HostMouse::Track(uint16_t conditions) {
    if (conditions & kLeftPressed) buttons_ |= 1;
    if (conditions & kLeftReleased) buttons_ &= ~1;
    if (conditions & kRightPressed) buttons_ |= 2;
    if (conditions & kRightReleased) buttons_ &= ~2;
    if (conditions & kMiddlePressed) buttons_ |= 4;
    if (conditions & kMiddleReleased) buttons_ &= ~4;
}

InputPump::InputPump(HostKeyboard& keyboard, HostMouse& mouse, Display* display, bool utf8)
    : keyboard_(keyboard), mouse_(mouse), display_(display) {
    const char* delay = std::getenv("ESCDELAY");
    if (delay && *delay) {
        int value = std::atoi(delay);
        if (value >= 0) escapeDelayMs_ = value;
    }
    decoder_.SetUtf8(utf8);
    for (const auto& [bytes, code] : terminal::Info().keys) decoder_.AddSequence(bytes, code);
}

bool InputPump::Poll() {
    // Every look for input and every wait passes here, on the program's own thread.
    terminal::DeliverInterruptRequest();
    int fd = terminal::Fd();
    if (fd < 0) return false;
    std::vector<InputEvent> events;
    char buffer[512];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            decoder_.Feed(std::string_view(buffer, static_cast<size_t>(got)), events);
            if (got < static_cast<ssize_t>(sizeof buffer)) break;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    if (decoder_.Pending()) {
        long long now = NowMs();
        if (pendingSinceMs_ < 0) pendingSinceMs_ = now;
        if (now - pendingSinceMs_ >= escapeDelayMs_) decoder_.Flush(events);
    }
    if (!decoder_.Pending()) pendingSinceMs_ = -1;
    bool delivered = false;
    // While the terminal is too small the screen is not shown: a key or a click would act on
    // something nobody sees (Esc Esc would quit unseen). They are dropped, not kept for later;
    // the buttons are still followed, so that a release is not missed.
    bool hidden = display_ && display_->TooSmall();
    for (const InputEvent& event : events) {
        if (hidden) {
            if (event.isMouse) mouse_.Track(event.conditions);
        } else if (event.isMouse) {
            // The row as the screen has it: a terminal of 24 rows leaves one out.
            uint16_t y = display_ ? static_cast<uint16_t>(display_->ScreenRow(event.y / 8) * 8) : event.y;
            delivered |= mouse_.Deliver(event.conditions, event.x, y);
        } else {
            keyboard_.PushKey(event.key);
            delivered = true;
        }
    }
    return delivered;
}

void InputPump::Wait(int timeoutMs) {
    ShowScreen();
    int fd = terminal::Fd();
    if (pendingSinceMs_ >= 0) {
        long long left = pendingSinceMs_ + escapeDelayMs_ - NowMs() + 1;
        if (left < 0) left = 0;
        if (timeoutMs < 0 || left < timeoutMs) timeoutMs = static_cast<int>(left);
    }
    if (fd < 0) {
        if (timeoutMs < 0)
            pause();
        else
            usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        return;
    }
    struct pollfd wait[2] = {{fd, POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
    int ready = poll(wait, terminal::WakeFd() >= 0 ? 2 : 1, timeoutMs);
    // A hung-up terminal polls ready for ever (POLLIN comes with POLLHUP, and read gives end
    // of file) and nobody can answer the program any more. The kernel's SIGHUP does not come
    // when the session's leader ignores it, and a program that lived on would keep its lock
    // (KELVARIN.LCK) until killed: it ends as on that signal.
    if (ready > 0 && (wait[0].revents & (POLLHUP | POLLERR | POLLNVAL))) terminal::EndOnHangUp();
}

uint64_t HostClock::ElapsedMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void HostClock::Beep() {
    if (terminal::Fd() >= 0)
        terminal::Write("\a");
    else
        (void)!write(1, "\a", 1);
}

void HostClock::WaitUntilTick(uint32_t tick) {
    // An animation's step mostly finds its tick reached already: the clock is read once then.
    uint32_t start = TicksNow();
    for (uint32_t now = start;; now = TicksNow()) {
        if (now >= tick || now < start) return;  // reached, or midnight passed
        if (pump_) {
            pump_->Poll();
            pump_->Wait(MsUntil(tick, now));
        } else {
            usleep(static_cast<useconds_t>(MsUntil(tick, now)) * 1000);
        }
    }
}

void HostClock::WaitForInput(uint32_t deadline) {
    terminal::WantInput();
    uint32_t start = TicksNow();
    for (;;) {
        if (pump_ && (pump_->Poll() || pump_->KeyWaiting())) return;
        uint32_t now = TicksNow();
        if (deadline != kNoDeadline && (now >= deadline || now < start)) return;
        if (!pump_) {
            if (deadline == kNoDeadline) return;  // nothing can ever come
            usleep(static_cast<useconds_t>(MsUntil(deadline, now)) * 1000);
            continue;
        }
        pump_->Wait(deadline == kNoDeadline ? -1 : MsUntil(deadline, now));
    }
}

void HostClock::WaitOnePass() {
    constexpr int kPassMs = 5;  // a tenth of a tick, rounded down
    terminal::WantInput();
    if (!pump_) {
        usleep(kPassMs * 1000);
        return;
    }
    if (pump_->Poll() || pump_->KeyWaiting()) {
        pump_->ShowScreen();
        return;
    }
    pump_->Wait(kPassMs);
}

}  // namespace platform::host
