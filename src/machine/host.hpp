// The Host: the few duties the machine needs of the world it runs in.
//
// A host gives the time in PIT counts, the time of day and the date, blocks
// until a deadline or an input event, hands over input events, shows frames,
// makes the speaker's sounds heard and keeps the game's files. The hosts are
// in src/hosts/: the headless one of the tests and the runner, the SDL2
// window and the browser page, and the hosts that wrap another (forwarding,
// recording, replaying). No SDL type and no file system type crosses this
// interface, so that a host without a file system (the browser page) can
// keep the files its own way.
#pragma once

#include "machine/machine.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

// A key as the PC keyboard reports it: the set-1 scan code of the key's
// position (an arrow of the grey block has the same code as the keypad one,
// with `grey` set) and the state of the modifiers at the press.
struct KeyPress {
    std::uint8_t scanCode = 0;
    bool grey = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
    // The character the player's keyboard layout typed with the key, as its
    // code page 437 code, with Shift and Caps Lock already applied; 0 when
    // it typed none the code page has. Empty where the US keyboard's
    // character stands: scripts, the keys whose label is the same in every
    // country, and Ctrl and Alt combinations. A national keyboard driver on
    // the PC did the same: the scan code stays the key's position, the
    // character is what the layout prints on the key.
    std::optional<std::uint8_t> layoutCharacter {};
};

enum class MouseButton { Left, Right };

struct HostEvent {
    enum class Kind { Key, PointerMoved, ButtonPressed, ButtonReleased, Quit };
    Kind kind = Kind::Quit;
    KeyPress key {};
    // Pointer position in screen pixels (0..639, 0..199), for pointer events.
    int x = 0;
    int y = 0;
    MouseButton button = MouseButton::Left;
};

struct CalendarTime {
    int year = 1990;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One sound of the speaker's schedule, in the order the machine made them.
struct SoundEvent {
    enum class Kind { Tone, Bell };
    Kind kind = Kind::Tone;
    std::uint64_t startPit = 0;
    std::uint64_t durationPit = 0;
    int frequencyHz = 0;
    // The duration the game asked for, in clock ticks.
    double durationTicks = 0.0;
};

enum class WaitKind { Delay, Input };

// What the program waits for from the player, told to the host when a wait
// for input begins and when it ends, so that a host can offer the keys that
// answer (the page's on-screen keys) without reading the screen. The
// machine knows only what its caller asked for; it adds no text of its own.
struct WantedInput {
    enum class Kind {
        // No wait for input is in progress: the program runs, draws or lets
        // time pass (its delays, the computer's move). Told when each wait
        // for input ends, so it holds until the next one begins.
        None,
        // A key whose character is one of keys (WaitKeyInSet).
        Keys,
        // Any key (ReadKey, or WaitKeyInSet with an empty set).
        AnyKey,
        // A key or, with the mouse active, a mouse press (WaitKeyOrMouse).
        KeyOrMouse,
    };
    Kind kind = Kind::None;
    // For Keys: the characters that end the wait, each once, in the order of
    // the set the caller gave. WaitKeyInSet turns a..z into A..Z before it
    // compares, so a lower-case letter of the set can never match and is
    // left out: the set "HhTt" gives "HT". Empty when no key can end it.
    std::string keys {};

    friend bool operator==(const WantedInput&, const WantedInput&) = default;
};

// The deadline of a wait that has none: the machine waits until Forever
// when it waits for the player alone.
inline constexpr std::uint64_t Forever = std::numeric_limits<std::uint64_t>::max();

// The PIT time at which clock tick `tick` begins; Forever for a tick beyond
// any run, rather than one that wraps round.
[[nodiscard]] constexpr std::uint64_t PitOfTick(std::uint64_t tick)
{
    return tick > Forever / PitCountsPerTick ? Forever : tick * PitCountsPerTick;
}

// A field of the clock or the calendar (hour, minute, second, month, day) as
// two digits; a value out of range is kept within what two digits can show
// rather than widening the text.
[[nodiscard]] std::string TwoDigits(int value);

// The time of day as "HH:MM:SS", as the PC's clock shows it.
[[nodiscard]] std::string ClockText(const CalendarTime& time);

// Why a file could not be read whole.
enum class ReadFailure {
    // Nothing is kept under the name.
    Missing,
    // Something is there but does not read as a file: a folder, no
    // permission, an error of the device.
    Unreadable,
    // The file holds more than the reader's limit; it was not read.
    TooLarge,
};

// A file read whole: its bytes, or why there are none.
struct FileRead {
    std::optional<ReadFailure> failure {};
    // Every byte of the file when failure is empty.
    std::string contents {};
};

// What a name of the game's files allows now.
struct FileProbe {
    // Anything is there under the name: a file of any kind, a folder, a link.
    // Found by the name itself, so it holds in a folder that cannot be listed.
    bool taken = false;
    // A file is there that opens for reading.
    bool readable = false;
    // ReplaceWholeFile may put a file there: nothing is there and the host
    // may create a file, or a file is there that the user may write.
    bool replaceable = false;
};

class Host {
public:
    virtual ~Host() = default;

    // Monotonic time in PIT counts (1193182 a second) since the host started.
    [[nodiscard]] virtual std::uint64_t NowPit() = 0;
    // The local date and time of day now.
    [[nodiscard]] virtual CalendarTime LocalTime() = 0;
    // Blocks until NowPit() reaches deadlinePit or an input event is pending,
    // without spinning. kind tells whether the program waits for the player
    // (a key or key-or-mouse wait, deadlinePit then Forever) or only lets
    // time pass.
    virtual void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) = 0;
    // The machine tells what it waits for from the player: at the start of
    // each wait for input (before its first WaitUntil, even when a key
    // already waits in the buffer) and, with Kind::None, at its end. Most
    // hosts have no use for it; the page shows the keys that answer.
    virtual void InputWanted(const WantedInput& /*wanted*/) { }
    // The next pending input event, if any.
    [[nodiscard]] virtual std::optional<HostEvent> NextEvent() = 0;
    // Shows the frame; called only when the screen or the pointer changed.
    virtual void Present(const Frame& frame) = 0;
    // Makes one sound of the schedule heard at its start time.
    virtual void PlaySound(const SoundEvent& sound) = 0;
    // The game moved the mouse pointer; the host cursor follows.
    virtual void WarpPointer(int x, int y) = 0;
    // 0 when no mouse driver is present, else its number of buttons.
    [[nodiscard]] virtual int MouseButtonCount() = 0;

    // The game's files. A name is one plain name (no folder part, checked by
    // the machine) in the one place the host keeps the game's files; the
    // machine resolves the PC's case-insensitive names through FileNames.
    // None of these throws: every error is an answer.

    // The names of everything kept, in no particular order.
    [[nodiscard]] virtual std::vector<std::string> FileNames() = 0;
    // The whole file, or why not; a file of more than maxBytes is refused
    // without being read.
    [[nodiscard]] virtual FileRead ReadWholeFile(std::string_view name, std::size_t maxBytes) = 0;
    // Replaces the file by contents as one step: afterwards the name holds
    // either all of contents (true) or what it held before (false). A file
    // the user may not write is never replaced.
    [[nodiscard]] virtual bool ReplaceWholeFile(std::string_view name, std::string_view contents) = 0;
    // What the name allows now; asks nothing and changes nothing.
    [[nodiscard]] virtual FileProbe ProbeFile(std::string_view name) = 0;
};

// The keystroke a key press puts into the BIOS buffer (extended form), as a
// US keyboard gives it; nothing for keys that give none (modifiers alone).
[[nodiscard]] std::optional<Keystroke> TranslateKey(const KeyPress& key);

// The key and Shift state that type the printable character ch (32..126) on
// a US keyboard; nothing for other characters.
[[nodiscard]] std::optional<KeyPress> KeyForCharacter(char ch);

// The code page 437 code (1..255) of a Unicode character, as a keyboard
// driver of the PC typed it; nothing for a character the code page lacks.
[[nodiscard]] std::optional<std::uint8_t> CodePage437Code(char32_t character);

} // namespace zorvano
