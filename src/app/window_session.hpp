// zorvano --record and --replay: the game in the window with a recording
// host or a replaying host between the window and the machine.
#pragma once

#include "app/window/arguments.hpp"
#include "hosts/window/window_host.hpp"

namespace zorvano {

// Runs the game as zorvano does, recording the session to arguments.record
// or playing arguments.replay back. Returns the exit code: the game's, 0
// when the window is closed, a signal comes (or Esc ends a replay), 1 when
// the recording cannot be made or written whole (said on stderr once, when it
// happens; the game goes on), 2 when the replay cannot be read. Throws HostStartError
// as SdlHost does.
[[nodiscard]] int PlayRecorded(SdlHost::Options options, const WindowArguments& arguments);

} // namespace zorvano
