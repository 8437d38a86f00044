// The machine: a small model of the PC the game was written for.
//
// The game calls these operations and nothing else of the world: a 640 x 200
// screen of 16 colour indices with an 80 x 25 text grid over it, the 80 x 25
// text screen, captured images, the speaker, the 18.2 Hz clock, the BIOS
// keyboard buffer, the mouse driver, sequential text files, a random generator
// and the sound switch with its cues. The machine owns all of this state and
// reaches the real world only through a Host (host/host.hpp), which the game
// never sees.
//
// Every blocking operation (delays, key waits, a tone that waits for the one
// before it) serves the host while it waits: host input goes into the keyboard
// buffer and the mouse counters, the screen is shown when it changed, and the
// process sleeps until the next tick or event.
#pragma once

#include "machine/strip.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

class Host;
struct HostEvent;

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 200;
inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;

// PIT input clock: 1193182 counts a second; one clock tick is 65536 counts.
inline constexpr std::uint64_t PitHz = 1193182;
inline constexpr std::uint64_t PitCountsPerTick = 65536;

// Thrown by a blocking operation when the player closes the window or the
// process is asked to stop; the entry point catches it and exits with 0.
struct ProgramQuit { };

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The standard 16-colour palette the display starts with.
extern const std::array<Rgb, 16> StandardPalette;

enum class ScreenMode { Graphics, Text };

// One character cell of the 80 x 25 text screen: foreground in bits 0..3,
// background in bits 4..6, blinking in bit 7, as the adapter keeps them.
struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

// A captured rectangle of colour indices, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A copy of the whole graphics screen as the adapter's four bit planes:
// plane 0 (16000 bytes), then planes 1, 2 and 3; each plane is 200 rows of
// 80 bytes, the most significant bit the leftmost pixel.
struct ScreenBuffer {
    std::array<std::uint8_t, 64000> planes {};
};

using PixelArray = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;
using TextCellArray = std::array<TextCell, TextColumns * TextRows>;

// What a mark of the player's aids points out: the cell the computer's last
// move placed, a cell it turned, or a cell where the human may place.
enum class MarkKind : std::uint8_t { Placed, Turned, Legal };

// A mark the hosts draw over the picture, as they draw the pointer: the
// game's pixels never hold it. The rectangle is in screen pixels (the cell
// the mark belongs to, with the grid lines round it), so a host draws it at
// its own resolution.
struct Mark {
    MarkKind kind = MarkKind::Placed;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};

// What the host shows: the machine's own buffers (valid as long as the
// machine lives) with the palette and the mouse pointer to draw over them.
struct Frame {
    ScreenMode mode = ScreenMode::Graphics;
    const PixelArray* pixels = nullptr;
    std::array<Rgb, 16> palette {};
    const TextCellArray* cells = nullptr;
    bool pointerVisible = false;
    int pointerX = 0;
    int pointerY = 0;
    // The aids' marks to draw over the graphics screen; null when none is
    // to be seen (none set, a panel covers the board, the text screen).
    const std::vector<Mark>* marks = nullptr;
};

// A keystroke in the BIOS keyboard buffer, as the extended keyboard function
// returns it: the PC scan code and the character code (224 for the grey
// cursor and editing keys, 0 for keys without a character).
struct Keystroke {
    std::uint8_t scanCode = 0;
    std::uint8_t character = 0;
};

// What WaitKeyOrMouse delivers: a keystroke (press counts 0) or mouse presses
// (character and scan code 0, at least one count above 0).
struct InputEvent {
    int character = 0;
    int scanCode = 0;
    int leftPresses = 0;
    int rightPresses = 0;
};

struct MousePosition {
    int x = 0;
    int y = 0;
};

enum class FileMode { Input, Output, Append };

// The most a file opened for reading may hold: far beyond any file of the
// game (a saved game is 373 bytes, the score table under 1 KB), so that a
// stray large file under a game's name is refused rather than read.
inline constexpr std::size_t MaxFileBytes = 256 * 1024;

class Machine {
public:
    // The machine starts as the PC does: graphics screen cleared, standard
    // palette, sound in foreground mode, nothing open, every counter zero.
    explicit Machine(Host& host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- Screen and text --------------------------------------------------

    // Enters the 640 x 200 graphics screen: every pixel 0, standard palette,
    // text cursor at row 1, column 1.
    void SetGraphicsScreen();
    // Enters the 80 x 25 text screen, cleared, cursor at row 1, column 1,
    // with the standard palette (so its black is not the game's blue).
    void SetTextScreen();
    // Graphics: every pixel 0. Text: every cell a blank in the current
    // background. The cursor goes home; the palette stays.
    void ClearScreen();
    // Graphics: foreground 0..15 becomes the text colour, background 0..15
    // the display colour of index 0. Text: foreground 0..31 (16 and up
    // blink), background 0..7, for the text printed after.
    void SetColours(int foreground, int background);
    // Row 1..25, column 1..80.
    void MoveTextCursor(int row, int column);
    // Writes the characters at the cursor and leaves the cursor after the
    // last. In graphics each character rewrites its whole 8 x 8 cell: glyph
    // pixels in the text colour, every other pixel 0.
    void PrintText(std::string_view text);
    // As PrintText, then the cursor moves to column 1 of the next row.
    void PrintLine(std::string_view text);

    // ---- Drawing (absolute pixels, end points included, clipped) ----------

    void DrawLine(int x1, int y1, int x2, int y2, int colour);
    // The outline of the rectangle with these opposite corners.
    void DrawBox(int x1, int y1, int x2, int y2, int colour);
    void FillBox(int x1, int y1, int x2, int y2, int colour);
    // Paints every pixel reachable from (x, y) by horizontal and vertical
    // steps without stepping on borderColour. Nothing happens when (x, y)
    // has borderColour. Iterative, with memory bounded by the screen.
    void FloodFill(int x, int y, int paintColour, int borderColour);

    // ---- Images and pixels ------------------------------------------------

    // Copies the rectangle, both corners included.
    [[nodiscard]] Image CaptureImage(int x1, int y1, int x2, int y2) const;
    // The same copy into image, whatever it held, reusing its memory.
    void CaptureImageInto(int x1, int y1, int x2, int y2, Image& image) const;
    // Every covered pixel takes the image's colour (replacement).
    void PutImage(int x, int y, const Image& image);
    // The colour index 0..15 last written there; -1 off the screen. Never
    // sees the mouse pointer, which the host draws over the shown screen.
    // Inline: the board is read through it, a cell at a time.
    [[nodiscard]] int ReadPixel(int x, int y) const
    {
        // Unsigned compares cover both ends.
        if (static_cast<unsigned>(x) >= unsigned { ScreenWidth }
            || static_cast<unsigned>(y) >= unsigned { ScreenHeight })
            return -1;
        return pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
    }
    // Every pixel as ReadPixel reads it on the screen: y x ScreenWidth + x.
    // For reads of many scattered pixels without a test of the bounds at each.
    [[nodiscard]] const PixelArray& Pixels() const { return pixels; }
    // A copy of the screen is taken while a panel covers the board, so the
    // aids' marks are kept from the picture until RestoreScreen.
    void SaveScreen(ScreenBuffer& buffer);
    // Afterwards every pixel is as it was at SaveScreen; the palette stays.
    void RestoreScreen(const ScreenBuffer& buffer);

    // The character a player reads in text cell (row 1..25, column 1..80):
    // graphics: the 8 x 8 cell matched against the font in any one colour
    // over colour 0 (a cell of one colour reads as a blank), -1 when it
    // matches no glyph; text screen: the cell's character.
    [[nodiscard]] int ReadTextCell(int row, int column) const;

    // ---- Sound ------------------------------------------------------------

    // Frequency in Hz (37..32767), duration in clock ticks (0.2 is a fifth of
    // a tick). Returns at once while the tone sounds. In foreground mode it
    // first waits until the sound already playing has ended; in background
    // mode it queues behind it.
    void PlayTone(int frequencyHz, double durationTicks);
    // Waits until every queued tone and note has finished, then rings the
    // console bell.
    void Beep();
    // Plays a music string (MB, MF, O, L, X, notes A..G, blanks). Each X takes
    // the next text of referencedTexts and plays its commands in place.
    void PlayTune(std::string_view musicString, std::initializer_list<std::string_view> referencedTexts = {});

    // ---- Timing -----------------------------------------------------------

    // The tick count since the machine started (18.2065 a second).
    [[nodiscard]] std::uint64_t Ticks() const;
    // Waits until the tick count has changed n x 18 times.
    void DelaySeconds(int seconds);
    // Waits until the tick count has changed n times; the first change may
    // come early, so a delay of n ticks lasts between n - 1 and n ticks.
    void DelayTicks(int ticks);

    // ---- Keyboard ---------------------------------------------------------

    // Discards every keystroke waiting in the buffer.
    void FlushKeyboard();
    // Waits for a key whose character, with a..z turned to A..Z, occurs in
    // keySet (any key with a character when keySet is empty) and returns that
    // upper-case character. Other keys are consumed and ignored.
    [[nodiscard]] char WaitKeyInSet(std::string_view keySet);
    // Waits for a keystroke or, when mouseActive is not 0, a mouse press.
    // Keys come through the extended keyboard functions: keypad 5 with Num
    // Lock gives character 0, scan 255; grey keys (character 224) give 0.
    [[nodiscard]] InputEvent WaitKeyOrMouse(int mouseActive);
    // Waits for one keystroke and returns its character as a one-character
    // text; a key without a character gives the character 0. Any key ends
    // the wait; keysLookedFor, when given, tells the host which keys the
    // caller goes on to act on (upper-case letters stand for both cases), so
    // that a host offering keys on screen offers those. It changes nothing
    // of the wait itself.
    [[nodiscard]] std::string ReadKey(std::string_view keysLookedFor = {});

    // ---- Mouse ------------------------------------------------------------

    // 0 without a mouse driver, else its number of buttons. Resets the
    // driver: pointer hidden (counter -1), in the centre, press counters 0,
    // range the whole screen.
    [[nodiscard]] int MouseButtons();
    // The pointer shows only while the visibility counter is 0; a show at 0
    // leaves it at 0.
    void ShowMousePointer();
    void HideMousePointer();
    [[nodiscard]] MousePosition GetMousePosition() const;
    // Moves the pointer (kept inside the range) and the host cursor with it.
    void SetMousePosition(int x, int y);
    void SetMouseRange(int xMin, int yMin, int xMax, int yMax);

    // ---- Files (in the host's folder) -------------------------------------

    // True when a file of that name can be opened for reading; never fails
    // and never asks. A name is probed by its first 79 characters.
    [[nodiscard]] bool FileExists(std::string_view name) const;
    // True when the folder holds anything of that name: a file, readable or
    // not, or a folder. So a reader can tell "nothing there" from "something
    // there that is no file of its own". Never fails.
    [[nodiscard]] bool NameTaken(std::string_view name) const;
    // Opens the named file under number 1 or 2. Input reads the whole file
    // now (Append the part already there); Output and Append write it whole,
    // through a temporary file and a rename, at CloseFile. False when the
    // file cannot be opened: missing or unreadable for Input, one the user
    // may not write for Output and Append, or one larger than maxBytes (at
    // most MaxFileBytes) for Input and Append.
    [[nodiscard]] bool OpenFile(int number, std::string_view name, FileMode mode, std::size_t maxBytes = MaxFileBytes);
    // Closes the file; for writing, everything written is then on disk.
    // False when writing failed, and the file on disk is then unchanged.
    [[nodiscard]] bool CloseFile(int number);
    // Writes the characters of text, then CR LF when endLine.
    [[nodiscard]] bool WriteItem(int number, std::string_view text, bool endLine);
    // Writes the number format of value, one blank, CR LF.
    [[nodiscard]] bool WriteNumberLine(int number, int value);
    // The next field (quoted, or up to a comma or the end of the line);
    // nothing when the end of the file was already reached or the file is
    // not open for reading.
    [[nodiscard]] std::optional<std::string> ReadField(int number);
    // The next number field (a blank ends it too); nothing as ReadField.
    [[nodiscard]] std::optional<int> ReadNumberField(int number);
    // True when everything in the file has been read.
    [[nodiscard]] bool AtEndOfFile(int number) const;
    // The named file's bytes, when it can be read whole and holds at most
    // maxBytes; nothing when it is missing, cannot be read or is larger (it
    // is then not read past maxBytes). So a reader can check a file before it
    // trusts it. Never throws.
    [[nodiscard]] std::optional<std::string> ReadWholeFile(std::string_view name, std::size_t maxBytes) const;

    // ---- Clock texts, random numbers --------------------------------------

    // The time of day as "HH:MM:SS".
    [[nodiscard]] std::string TimeText() const;
    // The date as "MM-DD-YYYY".
    [[nodiscard]] std::string DateText() const;
    // Reseeds from the clock's seconds, then returns first + floor(u x count)
    // for one draw u in [0, 1).
    [[nodiscard]] int RandomPick(int count, int first);
    // Sets the generator's key from the clock's seconds, one key for each
    // of the 60; the stream that each draw moves on is kept, so two draws of
    // one second differ. Reseeding again without a draw changes nothing.
    void ReseedFromClock();

    // ---- Sound switch -----------------------------------------------------

    // 0 sound on, 1 sound off. The game's S command alone changes it.
    int soundOff = 0;
    // The one guarded place for a game sound: a tone only while soundOff is 0.
    void Sound(int frequencyHz, double durationTicks);
    // The tune, only while soundOff is 0.
    void SoundTune(std::string_view musicString, std::initializer_list<std::string_view> referencedTexts = {});
    // The bell (Beep), only while soundOff is 0.
    void SoundBell();

    // ---- Marks of the player's aids ---------------------------------------

    // Replaces the marks the hosts draw over the picture. Nothing the game
    // reads, hears, waits for or keeps changes with them: they only reach
    // the frames the host is shown.
    void SetMarks(std::vector<Mark> marks);
    [[nodiscard]] const std::vector<Mark>& Marks() const { return marks; }
    // True while the marks are kept from the picture: a copy of the screen
    // is held (the option menu, the boss screen, the score table) or the
    // text screen is up.
    [[nodiscard]] bool MarksCovered() const { return screenSaved || mode != ScreenMode::Graphics; }

    // ---- For the hosts and the tools --------------------------------------

    // What the screen shows now (the machine's live buffers).
    [[nodiscard]] Frame CurrentFrame() const;
    [[nodiscard]] ScreenMode Mode() const { return mode; }
    [[nodiscard]] const std::array<Rgb, 16>& Palette() const { return palette; }
    [[nodiscard]] bool InBackgroundMode() const { return backgroundMode; }
    // Number of keystrokes waiting in the buffer.
    [[nodiscard]] std::size_t PendingKeys() const { return keyBuffer.size(); }

private:
    Host& host;

    // Screen (screen.cpp, text.cpp, drawing.cpp).
    ScreenMode mode = ScreenMode::Graphics;
    PixelArray pixels {};
    TextCellArray textCells {};
    std::array<Rgb, 16> palette = StandardPalette;
    int textRow = 1;
    int textColumn = 1;
    int foreground = 15;
    int background = 0;
    bool screenChanged = true;
    // The aids' marks; shown again when they change, as the pointer is.
    std::vector<Mark> marks;
    bool marksChanged = false;
    // Between SaveScreen and RestoreScreen.
    bool screenSaved = false;
    // The planes the last SaveScreen wrote and the pixels they hold (both
    // blank before the first): restoring planes that are still these is a
    // copy of the pixels (screen_buffer.cpp).
    ScreenBuffer lastSavedPlanes {};
    PixelArray lastSavedPixels {};
    void SetPixel(int x, int y, int colour);
    // Sets the pixels x1..x2 of row y (x1 <= x2), clipped to the screen.
    void FillRow(int y, int x1, int x2, int colour);
    // Sets the pixels y1..y2 of column x (y1 <= y2), clipped to the screen.
    void FillColumn(int x, int y1, int y2, int colour);
    // DrawBox's four edges one by one, each clipped to the screen; kept out
    // of line so that the box wholly on the screen is drawn by a leaf.
    void DrawClippedBox(int x1, int y1, int x2, int y2, int colour);
    // The text screen's attribute for the current colours.
    [[nodiscard]] std::uint8_t TextAttribute() const;
    // Writes a run of characters from the cursor on and advances it past
    // them; the run fits on the cursor's row and is not empty.
    void PutCharacters(std::string_view run);
    // Each 8 x 8 glyph's bits (row 0 in the top byte) with the character it
    // reads as, sorted by bits, one entry a pattern (text_reading.cpp).
    struct GlyphCode {
        std::uint64_t bits = 0;
        int character = 0;
    };
    // Built from the font once for every machine of the process: it is a
    // constant of the font, like the font itself.
    [[nodiscard]] static const std::vector<GlyphCode>& GlyphCodesOfFont();

    // Serving the host (wait.cpp).
    enum class WaitReason { Delay, Input };
    // Shows the screen if it changed, waits until deadlinePit or the next
    // host event, and takes in every event that arrived. Throws ProgramQuit.
    void Serve(std::uint64_t deadlinePit, WaitReason reason);
    void WaitUntilPit(std::uint64_t deadlinePit);
    [[nodiscard]] std::uint64_t NowPit() const;
    // Moves every event the host holds into the keyboard buffer and the
    // mouse state, without waiting. Throws ProgramQuit.
    void TakeInEvents();
    // One event of TakeInEvents.
    void TakeInEvent(const HostEvent& event);
    // The pointer as it was last presented, so that a move or a show of the
    // pointer alone is shown too.
    bool presentedPointerVisible = false;
    MousePosition presentedPointer {};

    // Sound (sound.cpp, music.cpp).
    bool backgroundMode = false;
    std::uint64_t soundEndPit = 0;
    int musicTempo = 120;
    int musicOctave = 4;
    int musicLength = 4;
    void ScheduleTone(std::uint64_t startPit, std::uint64_t durationPit, int frequencyHz, double durationTicks);
    // When the next tone or note starts: in foreground mode after waiting for
    // the sound playing now to end, in background mode behind it at once.
    [[nodiscard]] std::uint64_t NextSoundStartPit();

    // Keyboard (keyboard.cpp).
    std::deque<Keystroke> keyBuffer;
    [[nodiscard]] Keystroke NextKeystroke();

    // Mouse (mouse.cpp).
    int mouseX = 320;
    int mouseY = 100;
    int mouseVisibility = -1;
    int mouseXMin = 0;
    int mouseYMin = 0;
    int mouseXMax = ScreenWidth - 1;
    int mouseYMax = ScreenHeight - 1;
    std::array<int, 2> mousePresses {};
    void MovePointer(int x, int y);

    // Random (random.cpp).
    std::uint64_t randomStream = 0;
    std::uint64_t randomKey = 0;

    // Files (files.cpp).
    struct OpenTextFile {
        bool open = false;
        FileMode mode = FileMode::Input;
        // The name as the host keeps it, after the lookup that ignores case.
        std::string name;
        std::string contents;
        std::size_t readPosition = 0;
    };
    std::array<OpenTextFile, 3> files {};
    [[nodiscard]] std::optional<std::string> NameOf(std::string_view name) const;
};

// ---- Texts and numbers (pure) -----------------------------------------------

// A minus sign or one blank, then the digits: 0 gives " 0", -5 gives "-5".
[[nodiscard]] std::string NumberToText(int value);
// Skips leading blanks, reads an optional sign and the digits after it;
// stops at the first other character; 0 without a leading number. The value
// is kept within the 16-bit range.
[[nodiscard]] int TextToNumber(std::string_view text);
// a..z to A..Z in place; every other character stays.
void UpperCase(std::string& text);

} // namespace zorvano
