#pragma once
// The controlling terminal (/dev/tty) of the main program: its modes, the strings that put it
// back as it was, and the signals that must leave it clean. One terminal a process, so this
// is program-wide state: the signal handlers reach it.
#include <string>
#include <string_view>

#include "platform/host/terminfo.h"

namespace platform::host::terminal {

// Opens /dev/tty (close-on-exec) and reads its database entry; false when there is none.
bool Open();
int Fd();
const TerminalInfo& Info();
bool MouseReporting();

// Raw input (keys one by one, no echo; Ctrl+C and Ctrl+Z keep their signals, so that the
// user can always end or suspend the program as any other in the terminal), and the
// handlers that restore it on every way out.
void EnterProgramMode();
// The program looks for input (a key, a wait for one, the buttons): mouse reporting goes on
// where the terminal has it, once.
void WantInput();
// The alternate screen, where the terminal has one (smcup and rmcup): from now on every way
// out (exit, a fatal signal, Ctrl+Z) gives the normal screen back, and the program's own way
// back in (TakeBack, the end of a suspension) switches to it again. False without one.
bool EnterAlternateScreen();
// Hands the terminal to a child program: the modes it had before the program, mouse
// reporting off, the cursor visible. The screen stays as drawn, the alternate one too: the
// child starts under the viewer's header.
void HandOver();
void TakeBack();
// Back as it was, for good (idempotent): normal exit, Terminate, Abort. lastFrame, the
// screen's last bytes, goes out first, in the same write as the restore's own.
void Restore(std::string_view lastFrame = {});
// The terminal hung up without a SIGHUP reaching the program (its session's leader ignores
// it): ends the program as that signal would, after what can still be restored.
[[noreturn]] void EndOnHangUp();

// Ctrl+C and Ctrl+\: with a handler, SIGINT and SIGQUIT only leave a request (outside a child
// program), and DeliverInterruptRequest calls the handler on the program's own thread; without
// one they end the program, the terminal restored. WakeFd becomes readable when a request
// comes in.
void SetInterruptHandler(void (*handler)());
// An ending signal came while a child program ran, and the child has ended: the program's own
// way out (the handler, which saves and ends it as any exit does), then the signal's default
// action, the terminal restored. On the program's own thread.
[[noreturn]] void EndBy(int sig);
void DeliverInterruptRequest();
int WakeFd();

// Set by SIGWINCH, SIGCONT (after a suspension) and TakeBack; reading clears them.
bool TakeResized();
bool TakeRepaint();
void Size(int& rows, int& columns);

void Write(std::string_view bytes);

// What puts the terminal's screen state back after the program: mouse reporting off (when
// mouse says it was turned on), plain characters and colours, the cursor's own shape, shown.
std::string LeaveSequence(const TerminalInfo& info, bool mouse);
// Back to the normal screen from an alternate one that someone else left on, with the cursor
// where it is and nothing erased: rmcup itself may erase the screen ("\E[2J\E[?47l\E8") or put
// back a cursor that was never saved (xterm's ?1049l goes to the top row then). Where rmcup
// switches xterm's alternate screen, the plain switch of that mode (?1047 for ?1049), which
// does neither on the normal screen; empty for any other.
std::string NormalScreenInPlace(const TerminalInfo& info);

}  // namespace platform::host::terminal
