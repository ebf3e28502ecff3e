/*
 * Runs a program on a pseudo-terminal, feeds what it prints to a libvterm terminal, and lets a
 * test send input and read or wait for what the screen shows. Start forks the program and launches
 * ReaderLoop, which updates the terminal under mutex_, raises generation_ and signals changed_.
 * The waits check a condition again after each wake, and the reading methods lock mutex_ for one
 * look at a time. Keys go the other way: libvterm encodes them into Terminal::pending, and
 * FlushAnswers takes the bytes out under mutex_ but writes them under writeMutex_. Start has to
 * come first; the destructor kills the program and joins the reader before it closes the
 * descriptors.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/pty_child.h"

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Counts on the steady clock, so setting the system time cannot stretch or cut a time-out. The
// value has no meaning as a date; it serves for differences.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Encodes one code point, six bits to each continuation byte. U+2500 takes the three-byte branch:
// 2 goes into E0 to give E2, the middle bits 14h give 94, the low bits 0 give 80.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One cell as text: a blank cell is a space, the right half of a wide glyph is nothing.
void AppendCell(std::string& out, const VTermScreenCell& cell) {
    // libvterm fills the first slot with all ones to mark that right half. Because it adds
    // nothing, a row's text can hold fewer characters than the screen has columns, so a position
    // in the text is not a column number.
    if (cell.chars[0] == uint32_t(-1)) return;
    if (cell.chars[0] == 0) {
        out += ' ';
        return;
    }
    // A cell holds a base character and then its combining marks. A zero ends the list unless
    // every slot is taken, hence the two conditions.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(out, cell.chars[i]);
    }
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Printable(std::string_view text) {
    std::string out;
    // Read as unsigned: where char is signed, the bytes of a UTF-8 character would be negative,
    // pass the test for control codes and come out as escapes.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            // An Esc in the text a test waits for appears in the time-out message as \x1B, so it
            // cannot act on the terminal that shows the message.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Does the PATH lookup in the parent, since execve does none itself. A name with a slash is taken
// as a path, and a name found nowhere comes back unchanged, so that execve gives the verdict on
// it.
std::string SearchPath(const std::string& program, const std::string& path) {
    if (program.find('/') != std::string::npos) return program;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current directory, as it does in a shell.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return program;
}

// Indexed by the value of Key, so the order has to match the enum from Enter to Del: Key::Up is 4,
// and entry 4 is VTERM_KEY_UP. A key added before F1 needs its entry at the same place here;
// EncodeKey works out the function keys without the table.
constexpr VTermKey kKeys[] = {
    VTERM_KEY_ENTER,  VTERM_KEY_ESCAPE,   VTERM_KEY_TAB,   VTERM_KEY_BACKSPACE, VTERM_KEY_UP,
    VTERM_KEY_DOWN,   VTERM_KEY_LEFT,     VTERM_KEY_RIGHT, VTERM_KEY_HOME,      VTERM_KEY_END,
    VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN, VTERM_KEY_INS,   VTERM_KEY_DEL,
};

}  // namespace

uint32_t VgaRgb(int pc) {
    static constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // The mask keeps the index within the table, so 17 gives the same colour as 1.
    return kVga[pc & 15];
}

int CubeIndex(int pc) {
    // Worked out by hand: xterm's cube levels are 0, 95, 135, 175, 215, 255 (entry 16 + 36 r +
    // 6 g + b), its greys 8 + 10 n (entry 232 + n). Brown 170,85,0 is 175,95,0, entry 130;
    // light grey 170,170,170 is the grey 168, entry 248.
    static constexpr int kCube[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    // Two entries traced: red 170,0,0 is nearest to 175,0,0, cube position r = 3, so 16 + 36 * 3 =
    // 124. Dark grey 85,85,85 is nearer to the grey 88 (n = 8, entry 240) than to the cube's
    // 95,95,95.
    return kCube[pc & 15];
}

std::string BinPath(std::string_view program) {
#ifdef KEL_BIN_DIR
    return std::string(KEL_BIN_DIR) + "/" + std::string(program);
#else
    // With no folder configured the bare name goes out, which Start then looks up on PATH.
    return std::string(program);
#endif
}

std::string FakedDateBinPath(std::string_view program) {
#ifdef KEL_FAKED_DATE_BIN_DIR
    return std::string(KEL_FAKED_DATE_BIN_DIR) + "/" + std::string(program);
#else
    // Without a folder of its own this equals BinPath, so the exchange Start makes for a faked
    // date leaves the program as it was.
    return BinPath(program);
#endif
}

std::string SourcePath(std::string_view relative) {
#ifdef KEL_SOURCE_DIR
    return std::string(KEL_SOURCE_DIR) + "/" + std::string(relative);
#else
    return std::string(relative);
#endif
}

TempDir::TempDir() {
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal. If it fails, path_ stays empty and the destructor removes nothing.
    char name[] = "/tmp/kel-e2e-XXXXXX";
    if (mkdtemp(name)) path_ = name;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        // The overload with an error code does not report a failed removal by throwing, which in a
        // destructor would end the test run.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string TempDir::Read(std::string_view name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so a program started afterwards
// finds the content in the file.
void TempDir::Write(std::string_view name, std::string_view content) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
}

// Sets the access time and the modification time alike. False means that the text did not parse or
// that utime refused, for example because the file does not exist.
bool TempDir::SetTime(std::string_view name, const char* localTime) const {
    struct tm when {};
    if (strptime(localTime, "%Y-%m-%d %H:%M:%S", &when) == nullptr) return false;
    // Lets mktime work out whether summer time applied on that date. With the zero left by the
    // initialiser, a July time would land an hour off in a zone that has summer time.
    when.tm_isdst = -1;
    struct utimbuf times;
    times.actime = times.modtime = mktime(&when);
    return utime(File(name).c_str(), &times) == 0;
}

// Asks for execute permission, so a file that is there but cannot be run counts as not built.
bool ProgramBuilt(std::string_view program) { return access(BinPath(program).c_str(), X_OK) == 0; }

// libvterm and what its callbacks tell us; touched only under PtySession::mutex_.
struct PtySession::Terminal {
    // The handle this struct owns; screen and state are parts of it and go with it in vterm_free,
    // so they are not freed separately.
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    int mouseMode = 0;
    bool cursorVisible = true;
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool altScreen = false;
    int bells = 0;
    std::vector<std::string> scrollback;
    // Answers libvterm gives to the program's queries (device attributes, cursor position)
    // and the bytes of keys it encoded, waiting to be written outside the lock.
    std::string pending;

    // Keeps the latest value of each property the getters report. libvterm calls this from inside
    // vterm_input_write, which ReaderLoop runs with mutex_ held, so a callback that locked mutex_
    // would deadlock. Returning 1 tells libvterm that the event was handled.
    static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
        auto* t = static_cast<Terminal*>(user);
        switch (prop) {
        case VTERM_PROP_MOUSE: t->mouseMode = val->number; break;
        case VTERM_PROP_CURSORVISIBLE: t->cursorVisible = val->boolean; break;
        case VTERM_PROP_CURSORSHAPE: t->cursorShape = val->number; break;
        case VTERM_PROP_ALTSCREEN: t->altScreen = val->boolean; break;
        default: break;
        }
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<Terminal*>(user)->bells;
        return 1;
    }
    // Gets each line as it scrolls off the top, as cells; the text is kept without trailing
    // blanks, and the colours are dropped.
    static int PushLine(int cols, const VTermScreenCell* cells, void* user) {
        std::string line;
        for (int i = 0; i < cols; ++i) AppendCell(line, cells[i]);
        static_cast<Terminal*>(user)->scrollback.push_back(TrimRight(std::move(line)));
        return 1;
    }
    // Collects the bytes without writing them, because the caller holds mutex_ here and a write to
    // a full pty could hold up everything that needs the screen.
    static void Output(const char* s, size_t len, void* user) { static_cast<Terminal*>(user)->pending.append(s, len); }

    Terminal(int rows, int cols) {
        vt = vterm_new(rows, cols);
        // Without this libvterm would take the bytes of a multi-byte character one by one.
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, &Output, this);
        screen = vterm_obtain_screen(vt);
        state = vterm_obtain_state(vt);
        // Static because libvterm keeps the pointer and not a copy. The entries go by position:
        // property changes are fourth, the bell fifth and lines leaving the top seventh.
        static const VTermScreenCallbacks kCallbacks = {
            nullptr, nullptr, nullptr, &SetTermProp, &Bell, nullptr, &PushLine, nullptr,
        };
        vterm_screen_set_callbacks(screen, &kCallbacks, this);
        // libvterm keeps no separate alternate buffer until told to, and a full-screen program
        // would then draw over the normal screen.
        vterm_screen_enable_altscreen(screen, 1);
        // The screen needs a reset before its first use. It comes after the callbacks are set, so
        // the starting cursor properties reach SetTermProp.
        vterm_screen_reset(screen, 1);
    }
    ~Terminal() { vterm_free(vt); }

    // Turns 1-based coordinates into libvterm's 0-based ones: on a screen of 25 by 80, row 25 and
    // column 80 become 24 and 79. A position off the screen gives a zeroed cell, which reads as a
    // blank.
    VTermScreenCell Cell(int row1, int col1) const {
        VTermScreenCell cell{};
        VTermPos pos{row1 - 1, col1 - 1};
        int rows = 0, cols = 0;
        vterm_get_size(vt, &rows, &cols);
        if (pos.row >= 0 && pos.row < rows && pos.col >= 0 && pos.col < cols) {
            vterm_screen_get_cell(screen, pos, &cell);
        }
        return cell;
    }
};

PtySession::PtySession() = default;

PtySession::~PtySession() {
    Kill();
    // The reader polls master_ and wakePipe_, so it has to be joined before they are closed;
    // otherwise it could poll a number the system has since given to another file.
    StopReader();
    if (master_ >= 0) close(master_);
    for (int& fd : wakePipe_) {
        if (fd >= 0) close(fd);
    }
}

bool PtySession::Start(const LaunchOptions& options) {
    // term_ is made right below, so an attempt that fails later uses the session up too, and
    // trying again takes a new PtySession.
    if (pid_ > 0 || term_) {
        lastError_ = "a session runs one program once";
        return false;
    }
    term_ = std::make_unique<Terminal>(options.rows, options.cols);

    // Everything the child needs is built before fork(): after it, only async-signal-safe
    // calls until execve.
    std::vector<std::string> env;
    auto removed = [&](std::string_view entry) {
        // An entry without an equals sign is compared whole, since find then gives npos and substr
        // takes everything.
        std::string_view name = entry.substr(0, entry.find('='));
        // ncurses takes LINES and COLUMNS over the pty's real size; the terminal the tests run
        // in has no say in which colours the program paints with (options.env gives them).
        if (name == "LINES" || name == "COLUMNS" || name == "TERM" || name == "COLORTERM" || name == "KELVARIN_COLORS")
            return true;
        for (const auto& u : options.unsetEnv) {
            if (name == u) return true;
        }
        for (const auto& [k, v] : options.env) {
            if (name == k) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e) {
        if (!removed(*e)) env.emplace_back(*e);
    }
    auto setEnv = [&](const std::string& name, const std::string& value) {
        for (auto& entry : env) {
            // The equals sign is part of the comparison, so setting PATH does not hit a variable
            // whose name merely begins with PATH.
            if (entry.compare(0, name.size() + 1, name + "=") == 0) {
                entry = name + "=" + value;
                return;
            }
        }
        env.push_back(name + "=" + value);
    };
    auto getEnv = [&](const std::string& name) -> std::string {
        for (const auto& entry : env) {
            if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry.substr(name.size() + 1);
        }
        return {};
    };
    // Order decides who wins: a TERM in options.env replaces options.term, and fakeTime below
    // replaces a KEL_TEST_TODAY from options.env. unsetEnv filters just the inherited variables,
    // so a name listed there and in env ends up set.
    if (!options.term.empty()) setEnv("TERM", options.term);
    for (const auto& [k, v] : options.env) setEnv(k, v);
    // The test build of the main program reads the date from here (dated_main.cpp); only the
    // date is set, and nothing else of the machine's clock is touched.
    if (!options.fakeTime.empty()) setEnv("KEL_TEST_TODAY", options.fakeTime);
    std::string program = options.program;
    if (!options.fakeTime.empty() && program == BinPath("kel_main")) program = FakedDateBinPath("kel_main");
    // Searches the PATH the program will get and not the test's own, so a PATH in options.env
    // decides which file runs.
    std::string path = SearchPath(program, getEnv("PATH"));
    std::vector<std::string> args;
    args.push_back(options.argv0.empty() ? program : options.argv0);
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv, envp;
    // argv and envp point into the strings of args and env, so neither vector may change from here
    // to the execve. The closing null pointers are how execve finds the ends.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    int slave = -1;
    // The size goes in as the pty is made, so the program finds the right rows and columns at its
    // first look.
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
        lastError_ = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // If the program inherited the master, closing ours in HangUp would not hang up the terminal,
    // because a copy would still be open.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // A full input queue then gives EAGAIN, which lets WriteToProgram keep its deadline where a
    // blocking write could hang the test.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The kernel's cooked defaults (erase DEL, ISIG, ICANON, ECHO) as a fresh xterm has
    // them, on a UTF-8 terminal.
    struct termios modes {};
    tcgetattr(slave, &modes);
    // Makes the kernel's line editing erase a whole UTF-8 character for one Backspace and not just
    // its last byte.
    modes.c_iflag |= IUTF8;
    tcsetattr(slave, TCSANOW, &modes);
    // Read after IUTF8 is set and before the fork, so InitialModes shows the terminal as the
    // program finds it, before it can change anything. A test can compare SlaveModes with this
    // after the exit.
    tcgetattr(master_, &initialModes_);

    // Tells the parent how execve went. Close-on-exec shuts the write end when execve succeeds, so
    // the parent reads end of file; on a failure the child writes its errno there first.
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(wakePipe_, O_CLOEXEC) != 0) {
        lastError_ = std::string("pipe: ") + std::strerror(errno);
        close(slave);
        return false;
    }
    const char* dir = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    // Made before the fork: the child makes no allocation.
    std::vector<gid_t> supplementary(options.groups.begin(), options.groups.end());
    pid_ = fork();
    if (pid_ < 0) {
        lastError_ = std::string("fork: ") + std::strerror(errno);
        close(slave);
        close(errPipe[0]);
        close(errPipe[1]);
        return false;
    }
    if (pid_ == 0) {
        BecomePtyChild(slave);
        int err = 0;
        // Groups come before the user: once setuid has given up root, setgroups and setgid would
        // be refused. With a gid set and no groups listed, setgroups gets an empty list and drops
        // the ones inherited from the test.
        if (options.gid >= 0 && (setgroups(supplementary.size(), supplementary.data()) != 0 ||
                                 setgid(static_cast<gid_t>(options.gid)) != 0)) {
            err = errno;
        } else if (options.uid >= 0 && setuid(static_cast<uid_t>(options.uid)) != 0) {
            // Entered after the change of user, so the directory is opened with the rights the
            // program will have.
            err = errno;
        } else if (dir && chdir(dir) != 0) {
            err = errno;
        } else {
            execve(path.c_str(), argv.data(), envp.data());
            err = errno;
        }
        ssize_t ignored = write(errPipe[1], &err, sizeof err);
        (void)ignored;
        // _exit skips the exit handlers and the stdio buffers copied from the test, which exit
        // would run and flush a second time.
        _exit(127);
    }
    // Both of the parent's copies must go. An open slave would keep the master from reporting that
    // the program's side has closed, and an open write end would leave the read below waiting for
    // ever after a successful execve.
    close(slave);
    close(errPipe[1]);
    int childErr = 0;
    ssize_t n;
    do {
        n = read(errPipe[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    close(errPipe[0]);
    // A full int means the child failed and sent its errno; zero bytes mean execve went through.
    // The blocking Reap is short, as the child has nothing left to do but _exit.
    if (n == sizeof childErr) {
        lastError_ = "cannot start " + path + ": " + std::strerror(childErr);
        Reap(true);
        return false;
    }
    // Starts the quiet period at the launch; from the initial 0, WaitForQuiet would find the
    // output quiet at once. No lock is needed while the reader does not yet run.
    lastOutputMs_ = NowMs();
    reader_ = std::thread([this] { ReaderLoop(); });
    return true;
}

void PtySession::ReaderLoop() {
    char buf[65536];
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the master, so a stop request wins over waiting output. This return
        // skips the end-of-output mark below, which is why HangUp sets eof_ itself.
        if (fds[1].revents) return;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // EIO: every slave side is closed, the program is gone
        {
            std::lock_guard lock(mutex_);
            // The callbacks of Terminal run inside this call, so screen, properties, output_ and
            // generation_ change together under one lock.
            vterm_input_write(term_->vt, buf, size_t(n));
            output_.append(buf, size_t(n));
            ++generation_;
            lastOutputMs_ = NowMs();
        }
        changed_.notify_all();
        // Sends the replies libvterm has just made, such as a cursor position report. It stays
        // outside the block above because FlushAnswers locks mutex_ itself, and the mutex is not
        // recursive.
        FlushAnswers();
    }
    {
        std::lock_guard lock(mutex_);
        eof_ = true;
        // The end of output counts as a change too: Wait sleeps until generation_ differs, so eof_
        // alone would not wake it early.
        ++generation_;
    }
    changed_.notify_all();
}

// The byte in the pipe ends a poll that has no time-out of its own. After the join the thread is
// no longer joinable, so a second call, as from the destructor after HangUp, does nothing.
void PtySession::StopReader() {
    if (reader_.joinable()) {
        char c = 0;
        ssize_t ignored = write(wakePipe_[1], &c, 1);
        (void)ignored;
        reader_.join();
    }
}

void PtySession::FlushAnswers() {
    std::string bytes;
    {
        std::lock_guard lock(mutex_);
        if (!term_) return;
        // Reader and test thread both come here; the swap under the lock hands each waiting byte
        // to exactly one of them.
        bytes.swap(term_->pending);
    }
    if (!bytes.empty()) WriteToProgram(bytes);
}

void PtySession::WriteToProgram(std::string_view bytes) {
    std::lock_guard lock(writeMutex_);
    // After HangUp there is no terminal to write to, and the input is dropped without a message.
    if (master_ < 0) return;
    int64_t deadline = NowMs() + 5000;
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            // The kernel may take part of the bytes; the loop goes on with the rest, still holding
            // writeMutex_, so another sender cannot get into the middle of a sequence.
            bytes.remove_prefix(size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && NowMs() < deadline) {
            pollfd fd{master_, POLLOUT, 0};
            // Waits in steps of 50 ms for room, so the five-second deadline is looked at again
            // even if the program reads nothing. Past it, the rest of the bytes is given up with a
            // message.
            poll(&fd, 1, 50);
            continue;
        }
        std::fprintf(stderr, "e2e: could not write %zu bytes to the program: %s\n", bytes.size(),
                     n < 0 ? std::strerror(errno) : "no progress");
        return;
    }
}

void PtySession::SendBytes(std::string_view bytes) { WriteToProgram(bytes); }

void PtySession::SendText(std::string_view utf8) { WriteToProgram(utf8); }

namespace {
// Leaves the bytes in Terminal::pending by way of the Output callback, so the caller must hold
// mutex_ and then collect them. The values of Mod are the same bits as VTermModifier, which makes
// the plain cast work.
void EncodeKey(VTerm* vt, Key key, int mods) {
    auto mod = static_cast<VTermModifier>(mods);
    int index = static_cast<int>(key);
    if (key >= Key::F1) {
        // The function keys count from 1: F5 has the value 18 and F1 has 14, so 18 - 14 + 1 = 5.
        vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION(index - int(Key::F1) + 1)), mod);
    } else {
        vterm_keyboard_key(vt, kKeys[index], mod);
    }
}
}  // namespace

void PtySession::SendKey(Key key, int mods) {
    {
        std::lock_guard lock(mutex_);
        if (!term_) return;
        EncodeKey(term_->vt, key, mods);
    }
    FlushAnswers();
}

// Empties pending, encodes the key, takes the result and puts the earlier content back, all under
// one lock. The reader can therefore neither add an answer to the key's bytes nor send them to the
// program in between.
std::string PtySession::KeyBytes(Key key, int mods) {
    std::lock_guard lock(mutex_);
    if (!term_) return {};
    std::string waiting;
    waiting.swap(term_->pending);  // answers on their way stay on their way
    EncodeKey(term_->vt, key, mods);
    std::string bytes;
    bytes.swap(term_->pending);
    term_->pending = std::move(waiting);
    return bytes;
}

void PtySession::SendCtrl(char letter) {
    // Keeping the low five bits makes upper and lower case equal: 'c' (63h) and 'C' (43h) both
    // give 03h.
    char c = char(letter & 0x1F);
    WriteToProgram(std::string_view(&c, 1));
}

void PtySession::SendAlt(char c) {
    char bytes[2] = {'\x1b', c};
    WriteToProgram(std::string_view(bytes, 2));
}

void PtySession::MousePress(int row1, int col1, int button) {
    // The report carries the column before the row, the reverse of the parameters: MousePress(5,
    // 10) sends Esc [<0;10;5M.
    WriteToProgram("\x1b[<" + std::to_string(button) + ";" + std::to_string(col1) + ";" + std::to_string(row1) + "M");
}

void PtySession::MouseRelease(int row1, int col1, int button) {
    WriteToProgram("\x1b[<" + std::to_string(button) + ";" + std::to_string(col1) + ";" + std::to_string(row1) + "m");
}

void PtySession::Wheel(int row1, int col1, int steps) {
    // A wheel step is a press with no release after it. Wheel(r, c, -3) sends button 64 three
    // times, and 0 steps send nothing.
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) MousePress(row1, col1, steps < 0 ? 64 : 65);
}

void PtySession::Click(int row1, int col1, int button) {
    MousePress(row1, col1, button);
    MouseRelease(row1, col1, button);
}

bool PtySession::MouseReportingOn() { return MouseMode() != 0; }

int PtySession::MouseMode() {
    std::lock_guard lock(mutex_);
    return term_ ? term_->mouseMode : 0;
}

bool PtySession::SgrMouseOn() {
    std::lock_guard lock(mutex_);
    // Follows every DEC private mode set/reset (CSI ? Pm h / l) that names 1006.
    bool on = false;
    // Goes through all the output so far in order, so the last setting stands. In Esc [?1002;1006h
    // the list starts after the three introducing bytes and ends before the h; each number in it
    // is compared on its own.
    for (size_t at = output_.find("\x1b[?"); at != std::string::npos; at = output_.find("\x1b[?", at + 1)) {
        size_t end = output_.find_first_not_of("0123456789;", at + 3);
        // The output so far ends inside this sequence, so its final letter is not known yet and it
        // does not count.
        if (end == std::string::npos) break;
        char final = output_[end];
        if (final != 'h' && final != 'l') continue;
        std::stringstream params(output_.substr(at + 3, end - at - 3));
        std::string p;
        while (std::getline(params, p, ';')) {
            if (p == "1006") on = final == 'h';
        }
    }
    return on;
}

bool PtySession::Wait(const std::function<bool()>& predicate, int timeoutMs, std::string_view what,
                      bool reportTimeout) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        uint64_t seen;
        bool ended;
        {
            std::lock_guard lock(mutex_);
            // Both values are taken before the predicate runs. Output that arrives during the
            // check makes generation_ differ from seen, so the wait below returns at once and does
            // not miss it; and if ended is set, the predicate has judged the final screen.
            seen = generation_;
            ended = eof_;
        }
        // Called with mutex_ free, since predicates use reading methods that lock it. It runs
        // before the deadline is looked at, so a condition that already holds succeeds even with a
        // time-out of 0.
        if (predicate()) return true;
        // Nothing more will come from a program that is gone.
        if (ended) {
            Reap(false);
            // The end of output is not enough to give up: a program may close its terminal and run
            // on, and a predicate can ask about the process.
            if (reaped_) break;
        }
        if (Clock::now() >= deadline) break;
        // New output wakes the wait at once; what the screen does not show (modes, CPU
        // time, the process) is looked at again every few milliseconds.
        auto next = std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, next, [&] { return generation_ != seen; });
    }
    if (reportTimeout) ReportTimeout(what, timeoutMs);
    return false;
}

void PtySession::ReportTimeout(std::string_view what, int timeoutMs) {
    std::string screen;
    bool ended;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and printed after it, so a slow stderr does not hold up the
        // reader.
        screen = ScreenLocked();
        ended = eof_;
    }
    std::fprintf(stderr, "e2e: gave up waiting %s%s (time-out %d ms); the screen:\n%s", std::string(what).c_str(),
                 ended ? " (the program's output had ended)" : "", timeoutMs, screen.c_str());
}

bool PtySession::WaitForText(std::string_view text, int timeoutMs) {
    return Wait([&] { return ScreenContains(text); }, timeoutMs, "for \"" + Printable(text) + "\" on the screen");
}

bool PtySession::WaitForRowText(int row1, std::string_view text, int timeoutMs) {
    return Wait([&] { return RowText(row1).find(text) != std::string::npos; }, timeoutMs,
                "for \"" + Printable(text) + "\" on row " + std::to_string(row1));
}

bool PtySession::WaitForNoText(std::string_view text, int timeoutMs) {
    // Holds at once if the text has not appeared yet, so a test that wants to see it go should
    // first wait for it to come.
    return Wait([&] { return !ScreenContains(text); }, timeoutMs,
                "for \"" + Printable(text) + "\" to go from the screen");
}

bool PtySession::WaitForCursor(int row1, int col1, int timeoutMs) {
    return Wait([&] { return CursorRow() == row1 && CursorCol() == col1; }, timeoutMs,
                "for the cursor at row " + std::to_string(row1) + ", column " + std::to_string(col1));
}

bool PtySession::PressUntilGone(Key key, std::string_view text, int timeoutMs) {
    int64_t deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        // The key goes out before the screen is looked at, so it is pressed once even if the text
        // has already gone.
        SendKey(key);
        // No slice runs past the deadline: 600 ms give waits of about 250, 250 and 100 ms. The
        // lower bound of 1 covers a deadline that passed while the key was being sent. The slices
        // report no time-out; one message comes at the end.
        int slice = int(std::min<int64_t>(250, std::max<int64_t>(1, deadline - NowMs())));
        if (Wait([&] { return !ScreenContains(text); }, slice, "", false)) return true;
    }
    ReportTimeout("for \"" + Printable(text) + "\" to go after pressing a key", timeoutMs);
    return false;
}

bool PtySession::WaitUntil(const std::function<bool()>& predicate, int timeoutMs, std::string_view what) {
    return Wait(predicate, timeoutMs, "until " + std::string(what));
}

bool PtySession::WaitForQuiet(int quietMs, int timeoutMs) {
    int64_t deadline = NowMs() + timeoutMs;
    std::unique_lock lock(mutex_);
    for (;;) {
        int64_t now = NowMs();
        if (eof_ || now - lastOutputMs_ >= quietMs) return true;
        if (now >= deadline) break;
        // Sleeps until the pause would be complete: with quietMs 200, last output at 1000 and now
        // 1050, that is 150 ms. New output wakes the wait, and the next round counts from the
        // later time.
        int64_t until = std::min(deadline, lastOutputMs_ + quietMs);
        changed_.wait_for(lock, std::chrono::milliseconds(until - now));
    }
    // ReportTimeout locks mutex_ itself, so it has to be free by then.
    lock.unlock();
    ReportTimeout("for the output to pause for " + std::to_string(quietMs) + " ms", timeoutMs);
    return false;
}

void PtySession::Reap(bool block) {
    // A pid is waited for once. After that the system may give the number to another process, so
    // reaped_ also guards the signals sent later.
    if (pid_ <= 0 || reaped_) return;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG a result of 0 means the program still runs, and nothing changes. Death by a
    // signal leaves exitCode_ at -1, which no normal exit gives, as those run from 0 to 255.
    if (r == pid_) {
        reaped_ = true;
        if (WIFEXITED(status)) {
            exitCode_ = WEXITSTATUS(status);
            exitSignal_ = 0;
        } else if (WIFSIGNALED(status)) {
            exitCode_ = -1;
            exitSignal_ = WTERMSIG(status);
        }
    } else if (r < 0) {
        reaped_ = true;  // not our child any more (ECHILD): nothing to wait for
    }
}

// Polls for the exit every 5 ms, as nothing signals changed_ for it. On a time-out exitCode and
// signal keep what the caller had in them.
bool PtySession::WaitForExit(int timeoutMs, int& exitCode, int& signal) {
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        Reap(false);
        if (reaped_) break;
        if (NowMs() >= deadline) {
            ReportTimeout("for the program to exit", timeoutMs);
            return false;
        }
        usleep(5000);
    }
    exitCode = exitCode_;
    signal = exitSignal_;
    // What it wrote last is still on its way through the pty; a child it left running may
    // hold the pty open, so this wait is short.
    std::unique_lock lock(mutex_);
    // Waits at most a second and not past the caller's deadline. The result is true even if the
    // end of output does not come in that time, because the exit itself was seen.
    int64_t drainUntil = std::min(deadline, NowMs() + 1000);
    changed_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(0, drainUntil - NowMs())),
                      [&] { return eof_; });
    return true;
}

// The caller must hold mutex_. A row off the screen gives an empty string, while a blank row on it
// gives a string of spaces.
std::string PtySession::RowTextLocked(int row1) {
    std::string line;
    if (!term_) return line;
    int rows = 0, cols = 0;
    vterm_get_size(term_->vt, &rows, &cols);
    if (row1 < 1 || row1 > rows) return line;
    for (int c = 1; c <= cols; ++c) AppendCell(line, term_->Cell(row1, c));
    return line;
}

std::string PtySession::RowText(int row1) {
    std::lock_guard lock(mutex_);
    return RowTextLocked(row1);
}

std::string PtySession::RowTextTrimmed(int row1) { return TrimRight(RowText(row1)); }

bool PtySession::ScreenContains(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!term_) return false;
    int rows = 0, cols = 0;
    vterm_get_size(term_->vt, &rows, &cols);
    // Searches row by row, so text that wraps onto the next row is not found. Blank cells count as
    // spaces in the match.
    for (int r = 1; r <= rows; ++r) {
        if (RowTextLocked(r).find(text) != std::string::npos) return true;
    }
    return false;
}

uint32_t PtySession::CellChar(int row1, int col1) {
    std::lock_guard lock(mutex_);
    if (!term_) return 0;
    uint32_t c = term_->Cell(row1, col1).chars[0];
    // Gives the first code point alone, without combining marks. On the right half of a wide glyph
    // that is libvterm's marker FFFFFFFFh, not a character.
    return c == 0 ? 0x20 : c;
}

CellColours PtySession::Colours(int row1, int col1) {
    std::lock_guard lock(mutex_);
    CellColours out;
    if (!term_) return out;
    VTermScreenCell cell = term_->Cell(row1, col1);
    out.bold = cell.attrs.bold;
    out.blink = cell.attrs.blink;
    out.reverse = cell.attrs.reverse;
    out.underline = cell.attrs.underline != 0;
    out.fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
    out.bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    // libvterm marks a default colour with a flag beside the colour's type, so a default can look
    // indexed as well; the second test keeps the index at -1 for it.
    if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !out.fgDefault) out.fgIndex = cell.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !out.bgDefault) out.bgIndex = cell.bg.indexed.idx;
    // Works on copies, because the conversion overwrites the colour in place. A reversed cell's
    // colours are not exchanged here; the caller gets the reverse flag beside them.
    VTermColor fg = cell.fg, bg = cell.bg;
    vterm_screen_convert_color_to_rgb(term_->screen, &fg);
    vterm_screen_convert_color_to_rgb(term_->screen, &bg);
    out.fgRgb = uint32_t(fg.rgb.red) << 16 | uint32_t(fg.rgb.green) << 8 | fg.rgb.blue;
    out.bgRgb = uint32_t(bg.rgb.red) << 16 | uint32_t(bg.rgb.green) << 8 | bg.rgb.blue;
    return out;
}

int PtySession::CursorRow() {
    std::lock_guard lock(mutex_);
    // 0 is no real row, so it shows that nothing has been started; CursorCol does the same.
    if (!term_) return 0;
    VTermPos pos;
    vterm_state_get_cursorpos(term_->state, &pos);
    return pos.row + 1;
}

int PtySession::CursorCol() {
    std::lock_guard lock(mutex_);
    if (!term_) return 0;
    VTermPos pos;
    vterm_state_get_cursorpos(term_->state, &pos);
    return pos.col + 1;
}

bool PtySession::CursorVisible() {
    std::lock_guard lock(mutex_);
    return term_ ? term_->cursorVisible : true;
}

int PtySession::CursorShape() {
    std::lock_guard lock(mutex_);
    return term_ ? term_->cursorShape : 0;
}

bool PtySession::AltScreen() {
    std::lock_guard lock(mutex_);
    return term_ && term_->altScreen;
}

int PtySession::Rows() {
    std::lock_guard lock(mutex_);
    int rows = 0, cols = 0;
    if (term_) vterm_get_size(term_->vt, &rows, &cols);
    return rows;
}

int PtySession::Cols() {
    std::lock_guard lock(mutex_);
    int rows = 0, cols = 0;
    if (term_) vterm_get_size(term_->vt, &rows, &cols);
    return cols;
}

int PtySession::BellCount() {
    std::lock_guard lock(mutex_);
    return term_ ? term_->bells : 0;
}

std::string PtySession::ScreenLocked() {
    std::string out;
    if (!term_) return "(no terminal)\n";
    int rows = 0, cols = 0;
    vterm_get_size(term_->vt, &rows, &cols);
    VTermPos pos;
    vterm_state_get_cursorpos(term_->state, &pos);
    std::string rule = "    +" + std::string(size_t(cols), '-') + "+\n";
    out += rule;
    for (int r = 1; r <= rows; ++r) {
        char num[16];
        // Three digits, a space and the bar take five places, the same as the start of the rule,
        // so the frame lines up.
        std::snprintf(num, sizeof num, "%3d |", r);
        out += num + RowTextLocked(r) + "|\n";
    }
    out += rule;
    out += "    cursor at row " + std::to_string(pos.row + 1) + ", column " + std::to_string(pos.col + 1) +
           (term_->cursorVisible ? "" : " (hidden)") + "\n";
    return out;
}

std::string PtySession::Screen() {
    std::lock_guard lock(mutex_);
    return ScreenLocked();
}

std::vector<std::string> PtySession::Scrollback() {
    std::lock_guard lock(mutex_);
    // Returns a copy, which the caller can go through while the reader adds lines.
    return term_ ? term_->scrollback : std::vector<std::string>{};
}

std::string PtySession::Output() {
    std::lock_guard lock(mutex_);
    return output_;
}

void PtySession::Resize(int rows, int cols) {
    {
        std::lock_guard lock(mutex_);
        if (!term_) return;
        // The terminal changes before the kernel tells the program, so what the program redraws on
        // SIGWINCH lands on a screen of the new size. Raising generation_ makes sleeping waits
        // look at the screen again.
        vterm_set_size(term_->vt, rows, cols);
        ++generation_;
    }
    changed_.notify_all();
    if (master_ >= 0) {
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground
    }
}

struct termios PtySession::SlaveModes() {
    struct termios modes {};
    // After HangUp there is nothing to ask, and the modes come back zeroed.
    if (master_ >= 0) tcgetattr(master_, &modes);
    return modes;
}

// Collects the exit status as it asks, so after a false answer the result is already stored for
// WaitForExit.
bool PtySession::Running() {
    Reap(false);
    return pid_ > 0 && !reaped_;
}

double PtySession::CpuSeconds() {
    if (pid_ <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program's name stands in brackets and may itself hold spaces or brackets, so the fields
    // are counted from the last closing one; the 2 below skips it and the space after it.
    size_t close = stat.rfind(')');
    // Once the process has been reaped its stat file is gone, the text is empty and the answer is
    // 0, so a test must read the time before it collects the exit.
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After the name: state is field 3, utime 14 and stime 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // The kernel counts in clock ticks: 30 user and 20 system ticks at 100 a second make 0.5.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void PtySession::Signal(int sig) {
    if (Running()) kill(pid_, sig);
}

void PtySession::SignalGroup(int sig) {
    // A negative pid addresses the process group with that number, so this counts on the program
    // leading a group of its own.
    if (Running()) kill(-pid_, sig);
}

void PtySession::Kill() {
    if (pid_ <= 0) return;
    if (Running()) {
        kill(-pid_, SIGKILL);
        // Reaches the program itself even if no group carries its number. SIGKILL cannot be
        // caught, so the blocking Reap gets its result soon.
        kill(pid_, SIGKILL);
        Reap(true);
    }
}

void PtySession::HangUp() {
    // The reader uses master_ without a lock, so it must have ended before the descriptor is
    // closed. writeMutex_ then waits for a write in progress to finish.
    StopReader();
    std::lock_guard lock(writeMutex_);
    if (master_ >= 0) {
        close(master_);
        // Turns later writes, resizes and mode queries into no-ops and keeps the destructor from
        // closing the descriptor again.
        master_ = -1;
    }
    // The one place that holds both mutexes, writeMutex_ first. Code that took them the other way
    // round could deadlock with this, which is why FlushAnswers lets go of mutex_ before it
    // writes.
    std::lock_guard screenLock(mutex_);
    eof_ = true;
}

}  // namespace e2e
