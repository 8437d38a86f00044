// The headless host: virtual time, scripted input, a sound log, frames kept
// for screenshots. Time moves only when the program waits: a delay returns at
// once with the clock moved on. Input is delivered from a queue of scripted
// events; when the program waits for input and nothing is left, WaitUntil
// throws ScriptEnded. The game's files are kept in a folder, as the window
// keeps them, and every write of them can be made to fail, as on a full disk.
#pragma once

#include "hosts/common/folder_files.hpp"
#include "hosts/common/picture.hpp"
#include "machine/host.hpp"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zorvano {

// Thrown when the program waits for input and the script has nothing left.
struct ScriptEnded { };

class HeadlessHost final : public Host {
public:
    struct Options {
        std::filesystem::path folder = ".";
        CalendarTime start { 1990, 3, 15, 12, 0, 0 };
        int mouseButtons = 0;
        // Every ReplaceWholeFile fails and leaves the file as it was, as on
        // a full disk; reading and probing work as before.
        bool failWrites = false;
    };
    // One scripted step: delivered when the program next waits for input
    // (atTick empty), or when the virtual clock reaches atTick.
    struct ScriptedInput {
        std::optional<std::uint64_t> atTick {};
        std::vector<HostEvent> events {};
        // Ticks that pass with no input (the script's `wait N`).
        std::uint64_t waitTicks = 0;
        // Called when the step is carried out (screenshots, reports).
        std::function<void()> action {};
    };

    explicit HeadlessHost(Options options);
    HeadlessHost()
        : HeadlessHost(Options {})
    {
    }

    // Script building.
    void Add(ScriptedInput input);
    void AddKey(const KeyPress& key);
    void AddText(std::string_view text);
    void AddClick(int x, int y, MouseButton button = MouseButton::Left);
    // Called whenever the program waits for input and no plain input is left,
    // before ScriptEnded is thrown; may Add() more (the autopilot).
    std::function<void()> onIdle;

    // What was shown last, and what was heard.
    [[nodiscard]] const Frame& LastFrame() const { return lastFrame; }
    [[nodiscard]] const std::vector<SoundEvent>& Sounds() const { return sounds; }
    void ClearSounds() { sounds.clear(); }
    [[nodiscard]] std::uint64_t Ticks() const { return nowPit / PitCountsPerTick; }
    // Writes the frame through its palette as a PNG (640 x 200 graphics,
    // 640 x 400 text screen), replaced whole as the game's files are (not
    // failed by failWrites: a screenshot is the test's, not the game's);
    // false when the file cannot be written, and then what was at the path
    // is left as it was. The aids' marks that shown lets through are drawn
    // over the graphics screen at its own size.
    [[nodiscard]] static bool WritePng(const Frame& frame, const std::filesystem::path& file, MarkFilter shown = {});

    std::uint64_t NowPit() override { return nowPit; }
    CalendarTime LocalTime() override;
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    std::optional<HostEvent> NextEvent() override;
    void Present(const Frame& frame) override { lastFrame = frame; }
    void PlaySound(const SoundEvent& sound) override { sounds.push_back(sound); }
    void WarpPointer(int, int) override { }
    int MouseButtonCount() override { return options.mouseButtons; }
    std::vector<std::string> FileNames() override { return files.Names(); }
    FileRead ReadWholeFile(std::string_view name, std::size_t maxBytes) override { return files.Read(name, maxBytes); }
    bool ReplaceWholeFile(std::string_view name, std::string_view contents) override
    {
        return !options.failWrites && files.Replace(name, contents);
    }
    FileProbe ProbeFile(std::string_view name) override { return files.Probe(name); }

private:
    Options options;
    FolderFiles files;
    std::uint64_t nowPit = 0;
    // The plain steps in order. A key alone (AddKey: the autopilot scripts
    // a key at a time, some fifty thousand in thirty games) is kept as its
    // event, with no list of events, no wait and no action to carry; any
    // other step stands in plainSteps, in the same order.
    struct PlainStep {
        HostEvent key {};
        bool general = false;
    };
    std::deque<PlainStep> plain;
    std::deque<ScriptedInput> plainSteps;
    // Kept in the order of their ticks; steps of one tick in the order added.
    std::deque<ScriptedInput> timed;
    std::deque<HostEvent> pending;
    Frame lastFrame {};
    std::vector<SoundEvent> sounds;
    // Puts a step's events after those not yet taken.
    void Deliver(const std::vector<HostEvent>& events);
    // A wait for the player: the next plain step, else the next timed one.
    void WaitForInput();
    // Takes the next step of the script, if any; false when none is left.
    bool CarryOutNextStep();
    // Moves the clock on to targetPit, carrying out the timed steps due on
    // the way.
    void AdvanceTo(std::uint64_t targetPit);
    void CarryOutNextTimed();
    [[nodiscard]] bool TimedDueBy(std::uint64_t pit) const;
};

} // namespace zorvano
