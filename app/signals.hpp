#pragma once
// Last-resort terminal restore for a process that dies of a fault: a crash
// signal, or an internal fault over a damaged compiled-in image. The normal
// exit steps never run then, and without this the user's shell would be left
// in raw mode on the alternate screen with mouse reports on.

#include <termios.h>

#include <string_view>

namespace orvello {

// Remembers the terminal modes of `fd` as they were before raw mode and the
// bytes that switch off what the session switched on (mouse and paste
// reports, the alternate screen, the hidden cursor); installs the handlers.
void arm_crash_restore(int fd, const termios& before, std::string_view leave_sequence);
// After the normal restore: a later fault has nothing left to undo.
void disarm_crash_restore();

}  // namespace orvello
