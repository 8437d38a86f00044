// Recording a session and replaying it: the script's start lines and its
// press and release, the recorder's lines, the names it gives keys, the way
// it takes input in, how a quit and a full disk end it, the file it writes,
// and a recorded headless session replayed by the runner to the same report,
// whole or cut after any line.
#include "app/runner_support.hpp"
#include "app/window/recording_file.hpp"
#include "hosts/session/key_names.hpp"
#include "hosts/session/recording_host.hpp"
#include "hosts/session/replay_host.hpp"
#include "support/scene.hpp"
#include "support/signalled_host.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>

namespace zorvano {
namespace {

    using test::Json;
    using test::RunRunner;

    TEST(ScriptStartLines, SetTheStartOnlyBeforeTheFirstCommand)
    {
        struct Case {
            const char* script;
            // The line refused, 0 when the script reads.
            int errorLine;
            CalendarTime start;
            int mouseButtons;
        };
        const Case cases[] = {
            { "clock 09:07:02\ndate 1991-12-31\nmouse 2\nkey h\n", 0, { 1991, 12, 31, 9, 7, 2 }, 2 },
            { "# a comment first\n\nmouse 0\nclock 23:59:59\n", 0, { 1990, 3, 15, 23, 59, 59 }, 0 },
            { "date 2000-02-29\n", 0, { 2000, 2, 29, 12, 0, 0 }, 7 },
            { "key h\nclock 10:00:00\n", 2, {}, 0 },
            { "wait 5\nmouse 2\n", 2, {}, 0 },
            { "report\ndate 1990-01-01\n", 2, {}, 0 },
            { "clock 24:00:00\n", 1, {}, 0 },
            { "clock 9:07:02\n", 1, {}, 0 },
            { "date 1990-02-30\n", 1, {}, 0 },
            { "date 1979-12-31\n", 1, {}, 0 },
            { "mouse 4\n", 1, {}, 0 },
            { "mouse\n", 1, {}, 0 },
            { "at 5 clock 10:00:00\n", 1, {}, 0 },
        };
        for (const Case& c : cases) {
            const ParsedScript script = ParseScript(c.script);
            if (c.errorLine != 0) {
                ASSERT_TRUE(script.error.has_value()) << c.script;
                EXPECT_EQ(script.error->line, c.errorLine) << c.script;
                EXPECT_TRUE(script.commands.empty()) << c.script;
                continue;
            }
            ASSERT_FALSE(script.error.has_value()) << c.script << ": " << script.error->reason;
            CalendarTime start = DefaultScriptStart;
            int mouseButtons = 7;
            ApplyScriptStart(script.start, start, mouseButtons);
            EXPECT_EQ(start.year, c.start.year) << c.script;
            EXPECT_EQ(start.month, c.start.month) << c.script;
            EXPECT_EQ(start.day, c.start.day) << c.script;
            EXPECT_EQ(start.hour, c.start.hour) << c.script;
            EXPECT_EQ(start.minute, c.start.minute) << c.script;
            EXPECT_EQ(start.second, c.start.second) << c.script;
            EXPECT_EQ(mouseButtons, c.mouseButtons) << c.script;
        }
    }

    TEST(ScriptStartLines, StandForTheRunnersOptions)
    {
        // The game's choice between mouse and keyboard play shows the driver
        // the mouse line gave it, whatever --mouse said.
        const test::RunOutput run = RunRunner({ "--json", "--mouse", "0" }, "mouse 2\nkey h\n");
        ASSERT_TRUE(run.report.has_value()) << run.err;
        EXPECT_EQ(run.report->at("state").at("mouseActive"), 2);
        const test::RunOutput plain = RunRunner({ "--json", "--mouse", "2" }, "mouse 0\nkey h\n");
        ASSERT_TRUE(plain.report.has_value()) << plain.err;
        EXPECT_EQ(plain.report->at("state").at("mouseActive"), 0);
    }

    TEST(ScriptParsing, PressAndReleaseAreTheButtonAloneWhereTheHostSawThePointer)
    {
        struct Case {
            const char* line;
            HostEvent::Kind kind;
            int x;
            int y;
            MouseButton button;
        };
        const Case cases[] = {
            { "press 10 20", HostEvent::Kind::ButtonPressed, 10, 20, MouseButton::Left },
            { "press 639 199 right", HostEvent::Kind::ButtonPressed, 639, 199, MouseButton::Right },
            { "release 0 0 left", HostEvent::Kind::ButtonReleased, 0, 0, MouseButton::Left },
            { "at 7 release 5 6 right", HostEvent::Kind::ButtonReleased, 5, 6, MouseButton::Right },
        };
        for (const Case& c : cases) {
            const ParsedScript script = ParseScript(c.line);
            ASSERT_EQ(script.commands.size(), 1u) << c.line;
            const std::vector<HostEvent> events = InputEvents(script.commands[0]);
            ASSERT_EQ(events.size(), 1u) << c.line;
            EXPECT_EQ(events[0].kind, c.kind) << c.line;
            EXPECT_EQ(events[0].x, c.x) << c.line;
            EXPECT_EQ(events[0].y, c.y) << c.line;
            EXPECT_EQ(events[0].button, c.button) << c.line;
        }
        for (const char* bad : { "press 10", "press 640 0", "release 1 2 middle", "press 1 2 left 3" }) {
            const ParsedScript script = ParseScript(bad);
            EXPECT_TRUE(script.error.has_value()) << bad;
        }
    }

    HostEvent Key(const KeyPress& key)
    {
        return { .kind = HostEvent::Kind::Key, .key = key };
    }

    HostEvent Pointer(HostEvent::Kind kind, int x, int y, MouseButton button = MouseButton::Left)
    {
        return { .kind = kind, .x = x, .y = y, .button = button };
    }

    TEST(RecordedLines, NameEachInputWithItsTick)
    {
        using Kind = HostEvent::Kind;
        struct Case {
            std::uint64_t tick;
            HostEvent event;
            // Empty for an input that gets no line.
            std::string line;
        };
        const Case cases[] = {
            { 12, Key({ .scanCode = 35 }), "at 12 key h" },
            { 12, Key({ .scanCode = 35, .shift = true }), "at 12 key H" },
            { 12, Key({ .scanCode = 35, .capsLock = true }), "at 12 key H" },
            { 12, Key({ .scanCode = 35, .shift = true, .capsLock = true }), "at 12 key h" },
            { 0, Key({ .scanCode = 30, .shift = true, .ctrl = true }), "at 0 key ctrl+a" },
            { 0, Key({ .scanCode = 2, .alt = true }), "at 0 key alt+1" },
            { 0, Key({ .scanCode = 2, .shift = true }), "at 0 key !" },
            { 0, Key({ .scanCode = 57, .shift = true }), "at 0 key space" },
            { 0, Key({ .scanCode = 15, .shift = true }), "at 0 key shift+tab" },
            { 0, Key({ .scanCode = 88, .shift = true }), "at 0 key shift+f12" },
            { 0, Key({ .scanCode = 75, .grey = true, .numLock = true }), "at 0 key left" },
            { 0, Key({ .scanCode = 71, .numLock = true }), "at 0 key kp7" },
            { 0, Key({ .scanCode = 71 }), "at 0 key kphome" },
            { 0, Key({ .scanCode = 71, .shift = true, .numLock = true }), "at 0 key kphome" },
            { 0, Key({ .scanCode = 76 }), "at 0 key kpbegin" },
            { 0, Key({ .scanCode = 83, .numLock = true }), "at 0 key kp." },
            { 0, Key({ .scanCode = 53, .grey = true }), "at 0 key kp/" },
            { 0, Key({ .scanCode = 55 }), "at 0 key kp*" },
            { 0, Key({ .scanCode = 28, .grey = true }), "at 0 key kpenter" },
            { 0, Key({ .scanCode = 28, .grey = true, .ctrl = true }), "at 0 key ctrl+kpenter" },
            // Another layout's keys: by their place and character where no
            // US key types the same (German Z and Y, o with umlaut, a Shift+2
            // that types a quote, the ISO key's <), by the US name where one
            // does (a German a and A), and none for a character the code page
            // lacks.
            { 5, Key({ .scanCode = 21, .layoutCharacter = 122 }), "at 5 key y:122" },
            { 5, Key({ .scanCode = 21, .shift = true, .layoutCharacter = 90 }), "at 5 key y:90" },
            { 5, Key({ .scanCode = 44, .layoutCharacter = 121 }), "at 5 key z:121" },
            { 5, Key({ .scanCode = 39, .layoutCharacter = 148 }), "at 5 key ;:148" },
            { 5, Key({ .scanCode = 3, .shift = true, .layoutCharacter = 34 }), "at 5 key 2:34" },
            { 5, Key({ .scanCode = 86, .layoutCharacter = 60 }), "at 5 key iso:60" },
            { 5, Key({ .scanCode = 30, .layoutCharacter = 97 }), "at 5 key a" },
            { 5, Key({ .scanCode = 30, .shift = true, .layoutCharacter = 65 }), "at 5 key A" },
            { 5, Key({ .scanCode = 18, .layoutCharacter = 0 }), "" },
            { 0, Key({ .scanCode = 42, .shift = true }), "" },
            { 0, Key({ .scanCode = 58 }), "" },
            { 3, Pointer(Kind::PointerMoved, 100, 50), "at 3 move 100 50" },
            { 3, Pointer(Kind::ButtonPressed, 100, 50, MouseButton::Right), "at 3 press 100 50 right" },
            { 4, Pointer(Kind::ButtonReleased, 639, 199), "at 4 release 639 199 left" },
            { 4, Pointer(Kind::Quit, 0, 0), "" },
        };
        for (const Case& c : cases) {
            const std::optional<std::string> line = RecordedLine(c.tick, c.event);
            EXPECT_EQ(line.value_or(""), c.line) << c.line;
        }
        EXPECT_EQ(RecordingHeadLines({ 1990, 3, 5, 9, 7, 2 }, 2), "clock 09:07:02\ndate 1990-03-05\nmouse 2\n");
    }

    TEST(RecordedLines, EveryKeystrokeAKeyTypesHasANameThatTypesItAgain)
    {
        int named = 0;
        for (int scan = 0; scan < 256; ++scan) {
            for (int state = 0; state < 64; ++state) {
                const KeyPress key { .scanCode = static_cast<std::uint8_t>(scan),
                    .grey = (state & 1) != 0,
                    .shift = (state & 2) != 0,
                    .ctrl = (state & 4) != 0,
                    .alt = (state & 8) != 0,
                    .capsLock = (state & 16) != 0,
                    .numLock = (state & 32) != 0 };
                const std::optional<Keystroke> typed = TranslateKey(key);
                const std::optional<std::string> name = KeyName(key);
                ASSERT_EQ(typed.has_value(), name.has_value()) << "scan " << scan << " state " << state;
                if (!typed)
                    continue;
                ++named;
                const std::optional<KeyPress> again = KeyNamed(*name);
                ASSERT_TRUE(again.has_value()) << *name;
                const std::optional<Keystroke> retyped = TranslateKey(*again);
                ASSERT_TRUE(retyped.has_value()) << *name;
                EXPECT_EQ(retyped->scanCode, typed->scanCode) << *name << " scan " << scan << " state " << state;
                EXPECT_EQ(retyped->character, typed->character) << *name << " scan " << scan << " state " << state;
            }
        }
        EXPECT_GT(named, 0);
    }

    TEST(RecordedLines, EveryCharacterALayoutTypesOnAKeyHasANameThatTypesItAgain)
    {
        // The keys whose character the layout gives: digits, letters,
        // punctuation and the ISO key left of Z, by their set-1 codes.
        const std::vector<int> scans { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
            26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 86 };
        for (const int scan : scans) {
            for (int code = 1; code < 256; ++code) {
                const KeyPress key { .scanCode = static_cast<std::uint8_t>(scan),
                    .shift = (code & 1) != 0,
                    .layoutCharacter = static_cast<std::uint8_t>(code) };
                const std::optional<std::string> name = KeyName(key);
                ASSERT_TRUE(name.has_value()) << "scan " << scan << " code " << code;
                const std::optional<KeyPress> again = KeyNamed(*name);
                ASSERT_TRUE(again.has_value()) << *name;
                const std::optional<Keystroke> retyped = TranslateKey(*again);
                ASSERT_TRUE(retyped.has_value()) << *name;
                EXPECT_EQ(retyped->scanCode, scan) << *name;
                EXPECT_EQ(retyped->character, code) << *name;
            }
        }
    }

    // A recording kept in a string, whose appends fail from the failFrom-th
    // one on, as on a disk that fills up.
    struct StringRecording final : RecordingWriter {
        std::string text {};
        std::optional<int> failFrom {};
        int appends = 0;

        bool Append(std::string_view more) override
        {
            ++appends;
            if (failFrom && appends >= *failFrom)
                return false;
            text += more;
            return true;
        }
    };

    // A headless host under the recorder, with the machine on the recorder.
    struct Recorded {
        HeadlessHost inner;
        StringRecording lines;
        RecordingHost host { inner, { 1990, 3, 15, 12, 0, 0 }, lines };
        Machine machine { host };

        [[nodiscard]] std::vector<std::string> InputLines() const
        {
            std::vector<std::string> result;
            std::istringstream in(lines.text);
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with("at "))
                    result.push_back(line);
            }
            return result;
        }
    };

    TEST(RecordingHost, AKeyOfTheTickADelayEndedInWaitsForTheTickAfter)
    {
        Recorded r;
        // 'a' comes during the delay, 'b' in the tick the delay ends at,
        // after its end: the flush takes 'a' and leaves 'b', which the
        // headless host would have given to the delay.
        r.inner.Add({ .atTick = 2, .events = { Key(*KeyForCharacter('a')) } });
        r.machine.DelayTicks(3);
        r.inner.Add({ .atTick = 3, .events = { Key(*KeyForCharacter('b')) } });
        r.machine.FlushKeyboard();
        EXPECT_EQ(r.machine.ReadKey(), "b");
        EXPECT_EQ(r.machine.Ticks(), 4u);
        EXPECT_EQ(r.InputLines(), (std::vector<std::string> { "at 2 key a", "at 4 key b" }));
    }

    TEST(RecordingHost, TakesOneEventAWaitAndTheTimeOfDayOfTheCourse)
    {
        Recorded r;
        // Two keys that arrive together are taken in at two waits, as two
        // script lines are.
        r.inner.Add({ .atTick = 40, .events = { Key(*KeyForCharacter('x')), Key(*KeyForCharacter('y')) } });
        EXPECT_EQ(r.machine.ReadKey(), "x");
        EXPECT_EQ(r.machine.PendingKeys(), 0u);
        EXPECT_EQ(r.machine.ReadKey(), "y");
        EXPECT_EQ(r.InputLines(), (std::vector<std::string> { "at 40 key x", "at 40 key y" }));
        // Tick 40 began 2.197 s after the start.
        EXPECT_EQ(r.machine.TimeText(), "12:00:02");
    }

    TEST(RecordingHost, AQuitThatStandsEndsTheRunAtOnceAndTheRecordingAtAWholeLine)
    {
        struct Case {
            const char* name;
            std::uint64_t signalTick;
            // What the game is doing when the signal comes.
            void (*play)(Machine&);
            std::uint64_t endTick;
        };
        const Case cases[] = {
            { "during a delay", 40, [](Machine& machine) { machine.DelayTicks(100); }, 40 },
            { "waiting for a key", 7,
                [](Machine& machine) {
                    EXPECT_EQ(machine.ReadKey(), "a");
                    (void)machine.ReadKey();
                },
                7 },
        };
        for (const Case& c : cases) {
            HeadlessHost headless;
            headless.Add({ .atTick = 2, .events = { Key(*KeyForCharacter('a')) } });
            test::SignalledHost signalled(headless, c.signalTick);
            StringRecording lines;
            RecordingHost host(signalled, { 1990, 3, 15, 12, 0, 0 }, lines);
            Machine machine(host);
            EXPECT_THROW(c.play(machine), ProgramQuit) << c.name;
            // The window's clock: the run ended when the signal came.
            EXPECT_EQ(headless.Ticks(), c.endTick) << c.name;
            // The window is asked once: its Quit stands.
            EXPECT_EQ(signalled.QuitsAsked(), 1) << c.name;
            EXPECT_EQ(lines.text, "clock 12:00:00\ndate 1990-03-15\nmouse 0\nat 2 key a\n") << c.name;
        }
    }

    TEST(RecordingHost, ALineThatCannotBeWrittenEndsTheRecordingThereOnceAndTheGameGoesOn)
    {
        HeadlessHost inner;
        // The head and the first key go out; the disk is full from the
        // second key on, and has room again for the third.
        StringRecording lines;
        lines.failFrom = 3;
        int cuts = 0;
        RecordingHost host(inner, { 1990, 3, 15, 12, 0, 0 }, lines, [&] { ++cuts; });
        Machine machine(host);
        inner.AddText("abc");
        EXPECT_EQ(machine.ReadKey(), "a");
        EXPECT_EQ(machine.ReadKey(), "b");
        lines.failFrom.reset();
        EXPECT_EQ(machine.ReadKey(), "c");
        EXPECT_EQ(cuts, 1);
        EXPECT_EQ(lines.text, "clock 12:00:00\ndate 1990-03-15\nmouse 0\nat 0 key a\n");
    }

    // Lowers the limit of the size of a file this process writes, as a disk
    // that fills up does, with SIGXFSZ passed over so that the write fails
    // instead; both are put back at the end.
    class FileSizeLimit {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &before);
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit lowered = before;
            lowered.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &lowered);
        }
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, previousHandler);
        }
        FileSizeLimit(const FileSizeLimit&) = delete;
        FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    private:
        rlimit before {};
        void (*previousHandler)(int) = nullptr;
    };

    TEST(RecordingFile, AnAppendThatFailsHalfWayIsTakenBackToTheLastWholeLine)
    {
        test::TempFolder folder;
        const std::filesystem::path path = folder.Path() / "x.rec";
        RecordingFile file(path);
        ASSERT_TRUE(file.IsOpen()) << file.Failure();
        {
            // Room for two lines and two bytes of the third.
            const FileSizeLimit limit(12);
            EXPECT_TRUE(file.Append("at 1\n"));
            EXPECT_TRUE(file.Append("at 2\n"));
            EXPECT_FALSE(file.Append("at 3\n"));
            EXPECT_EQ(file.Failure(), "File too large");
            EXPECT_EQ(test::FileBytes(path), "at 1\nat 2\n");
        }
        // Where the part of a line was is where the next append goes.
        EXPECT_TRUE(file.Append("at 4\n"));
        EXPECT_EQ(test::FileBytes(path), "at 1\nat 2\nat 4\n");

        const RecordingFile nowhere(folder.Path() / "no such folder" / "x.rec");
        EXPECT_FALSE(nowhere.IsOpen());
        EXPECT_EQ(nowhere.Failure(), "No such file or directory");
    }

    struct Folder {
        test::TempFolder folder;
        [[nodiscard]] std::string Path() const { return folder.Path().string(); }
    };

    // The report without what differs from one process to the next.
    Json Comparable(Json report)
    {
        for (Json& game : report.at("games"))
            game.erase("residentKb");
        return report;
    }

    // What a report says of the play, without the ticks of the inner host,
    // which on a loaded machine are the window's clock: the games' results
    // and boards, the end's screen and the game's variables.
    Json ThePlay(const Json& report)
    {
        Json play = Json::object();
        for (const char* part : { "end", "screen", "text", "board", "state" })
            play[part] = report.at(part);
        play["games"] = Json::array();
        for (Json game : report.at("games")) {
            game.erase("tick");
            game.erase("residentKb");
            play["games"].push_back(game);
        }
        return play;
    }

    // A session of the autopilot, recorded through the recorder.
    struct RecordedSession {
        std::string recording;
        Json report;
    };

    // The window on a loaded machine: every third wait wakes a tick and a
    // half after its time, and the time it slept through goes by in the
    // game's work before its next wait, as a process that the processor was
    // taken from finds on waking. The events come at the inner host's ticks.
    class LoadedHost final : public ForwardingHost {
    public:
        using ForwardingHost::ForwardingHost;

        std::uint64_t NowPit() override { return inner.NowPit() + latePit; }
        void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override
        {
            inner.WaitUntil(deadlinePit == Forever ? Forever : deadlinePit - std::min(deadlinePit, latePit), kind);
            if (++waits % 3 == 0)
                latePit += PitCountsPerTick * 3 / 2;
        }

    private:
        std::uint64_t latePit = 0;
        int waits = 0;
    };

    enum class Load { Idle, Heavy };

    RecordedSession RecordSession(
        const std::string& folder, int mouseButtons, const std::string& script, Load load = Load::Idle)
    {
        RunnerOptions options {
            .folder = folder, .mouseButtons = mouseButtons, .json = true, .autopilot = true, .seed = 11, .games = 2
        };
        const ParsedScript parsed = ParseScript(script);
        std::ostringstream out;
        StringRecording lines;
        // Outlives the session, whose recorder stands on it.
        std::unique_ptr<LoadedHost> loaded;
        Session session(options, parsed.commands, out, [&](Host& host) {
            if (load == Load::Idle)
                return std::make_unique<RecordingHost>(host, options.start, lines);
            loaded = std::make_unique<LoadedHost>(host);
            return std::make_unique<RecordingHost>(*loaded, options.start, lines);
        });
        const SessionEnd end = session.Run();
        const std::optional<Json> report = test::ReadJson(session.ReportOutput(end));
        return { lines.text, report ? Comparable(*report) : Json {} };
    }

    TEST(Recording, AHeadlessSessionReplaysToTheSameReportWholeOrCutAfterAnyLine)
    {
        for (const int mouseButtons : { 0, 2 }) {
            Folder recorded;
            // Keys during the title and right after delays, then the
            // autopilot's two games.
            const RecordedSession session
                = RecordSession(recorded.Path(), mouseButtons, "at 30 key x\nat 110 key y\nkey h\nat 9000 move 5 5\n");
            ASSERT_TRUE(session.report.contains("games")) << session.recording;
            EXPECT_EQ(session.report.at("games").size(), 2u);
            EXPECT_EQ(session.report.at("end"), "program-ended");
            EXPECT_TRUE(session.recording.starts_with(
                "clock 12:00:00\ndate 1990-03-15\nmouse " + std::to_string(mouseButtons) + "\n"));

            Folder replayed;
            const test::RunOutput replay = RunRunner({ "--json", "--dir", replayed.Path() }, session.recording);
            ASSERT_TRUE(replay.report.has_value()) << replay.err;
            EXPECT_EQ(replay.exitCode, 0) << replay.err;
            EXPECT_EQ(Comparable(*replay.report), session.report) << "mouse " << mouseButtons;

            // Cut after any line, the recording still replays to its end.
            std::vector<std::string> lines;
            std::istringstream in(session.recording);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            const std::size_t step = std::max<std::size_t>(1, lines.size() / 40);
            std::string cut;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                cut += lines[i] + "\n";
                if (i % step != 0)
                    continue;
                Folder again;
                const test::RunOutput part = RunRunner({ "--json", "--dir", again.Path() }, cut);
                EXPECT_EQ(part.exitCode, 0) << "cut after line " << i + 1 << ": " << part.err;
                EXPECT_TRUE(part.err.empty()) << "cut after line " << i + 1 << ": " << part.err;
            }
        }
    }

    TEST(Recording, AnotherLayoutsKeysReplayAtTheirPlacesWithTheirCharacters)
    {
        // A German player quits: Q, then the key labelled Z (at the US Y's
        // place, no answer), an o with umlaut (no answer), and the key
        // labelled Y (at the US Z's place), which answers yes.
        const auto key
            = [](const KeyPress& press) { return ScriptCommand { .kind = CommandKind::Key, .keys = { press } }; };
        const std::vector<ScriptCommand> commands { key(*KeyForCharacter('h')), key(*KeyForCharacter('q')),
            key({ .scanCode = 21, .layoutCharacter = 122 }), key({ .scanCode = 39, .layoutCharacter = 148 }),
            key({ .scanCode = 44, .layoutCharacter = 121 }) };
        Folder recorded;
        const RunnerOptions options { .folder = recorded.Path(), .json = true };
        std::ostringstream out;
        StringRecording lines;
        Session session(options, commands, out,
            [&](Host& host) { return std::make_unique<RecordingHost>(host, options.start, lines); });
        const SessionEnd end = session.Run();
        EXPECT_EQ(end.end, "program-ended") << end.failure;
        const std::optional<Json> report = test::ReadJson(session.ReportOutput(end));
        ASSERT_TRUE(report.has_value());

        std::vector<std::string> keys;
        std::istringstream in(lines.text);
        for (std::string line; std::getline(in, line);) {
            if (const std::size_t at = line.find(" key "); at != std::string::npos)
                keys.push_back(line.substr(at + 5));
        }
        EXPECT_EQ(keys, (std::vector<std::string> { "h", "q", "y:122", ";:148", "z:121" })) << lines.text;

        Folder replayed;
        const test::RunOutput replay = RunRunner({ "--json", "--dir", replayed.Path() }, lines.text);
        ASSERT_TRUE(replay.report.has_value()) << replay.err;
        EXPECT_EQ(replay.report->at("end"), "program-ended");
        EXPECT_EQ(Comparable(*replay.report), Comparable(*report));

        // The window's replay hands the machine the keystrokes the layout
        // typed: z at the US Y's place, the umlaut's code at the US ;'s.
        RecordingRead read = ReadRecording(lines.text);
        ASSERT_TRUE(read.recording.has_value()) << read.error;
        HeadlessHost headless;
        ReplayHost host(headless, std::move(*read.recording));
        Machine machine(host);
        std::vector<std::pair<int, int>> typed;
        for (int i = 0; i < 5; ++i) {
            const InputEvent event = machine.WaitKeyOrMouse(0);
            typed.emplace_back(event.scanCode, event.character);
        }
        EXPECT_EQ(typed,
            (std::vector<std::pair<int, int>> { { 35, 104 }, { 16, 113 }, { 21, 122 }, { 39, 148 }, { 44, 121 } }));
    }

    // A recording played back by the window's replaying host over the
    // runner's headless host, with no script of its own.
    struct Replayed {
        SessionEnd end;
        Json report;
    };

    Replayed ReplayInSession(const std::string& folder, const std::string& recording, Load load = Load::Idle)
    {
        RecordingRead read = ReadRecording(recording);
        EXPECT_TRUE(read.recording.has_value()) << read.error;
        const RunnerOptions options { .folder = folder, .json = true };
        std::ostringstream out;
        std::unique_ptr<LoadedHost> loaded;
        Session session(options, {}, out, [&](Host& host) {
            Recording played = std::move(read.recording).value_or(Recording {});
            if (load == Load::Idle)
                return std::make_unique<ReplayHost>(host, std::move(played));
            loaded = std::make_unique<LoadedHost>(host);
            return std::make_unique<ReplayHost>(*loaded, std::move(played));
        });
        const SessionEnd end = session.Run();
        const std::optional<Json> report = test::ReadJson(session.ReportOutput(end));
        return { end, report ? Comparable(*report) : Json {} };
    }

    TEST(Recording, TheWindowsReplayPlaysASessionToTheSameReportOrCutToTheWatchersWait)
    {
        Folder recorded;
        const RecordedSession session = RecordSession(recorded.Path(), 2, "at 30 key x\nat 110 key y\nkey h\n");
        ASSERT_EQ(session.report.at("end"), "program-ended") << session.recording;

        Folder replayed;
        const Replayed whole = ReplayInSession(replayed.Path(), session.recording);
        EXPECT_EQ(whole.end.end, "program-ended") << whole.end.failure;
        EXPECT_EQ(whole.report, session.report);

        // Cut after a line, it plays up to there and waits for the watcher,
        // which the headless host answers with the end of its script.
        std::vector<std::string> lines;
        std::istringstream in(session.recording);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_GT(lines.size(), 20u);
        std::string cut;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            cut += lines[i] + "\n";
            if (i % (lines.size() / 8) != 0)
                continue;
            Folder again;
            const Replayed part = ReplayInSession(again.Path(), cut);
            EXPECT_EQ(part.end.end, "script-ended") << "cut after line " << i + 1 << ": " << part.end.failure;
        }
    }

    TEST(Recording, OnALoadedMachineTheRunnerAndTheWindowsReplayPlayTheRecordedGames)
    {
        // Recorded in a window whose waits end late, the session replays to
        // the same games in the runner and in a window that is loaded too:
        // the draws read the seconds of the same course in all three.
        Folder recorded;
        const RecordedSession session
            = RecordSession(recorded.Path(), 2, "at 30 key x\nat 110 key y\nkey h\n", Load::Heavy);
        ASSERT_EQ(session.report.at("end"), "program-ended") << session.recording;
        EXPECT_EQ(session.report.at("games").size(), 2u);

        Folder inRunner;
        const test::RunOutput replay = RunRunner({ "--json", "--dir", inRunner.Path() }, session.recording);
        ASSERT_TRUE(replay.report.has_value()) << replay.err;
        EXPECT_EQ(ThePlay(*replay.report), ThePlay(session.report));

        Folder inWindow;
        const Replayed whole = ReplayInSession(inWindow.Path(), session.recording, Load::Heavy);
        EXPECT_EQ(whole.end.end, "program-ended") << whole.end.failure;
        EXPECT_EQ(ThePlay(whole.report), ThePlay(session.report));
    }

    TEST(RecordingFile, TheWindowReadsARecordingAndRefusesWhatItCannotReplay)
    {
        const RecordingRead read
            = ReadRecording("clock 09:07:02\ndate 1991-12-31\nmouse 2\nat 5 key h\nat 9 click 3 4\nat 9 press 3 4\n");
        ASSERT_TRUE(read.recording.has_value()) << read.error;
        EXPECT_EQ(read.recording->start.hour, 9);
        EXPECT_EQ(read.recording->start.year, 1991);
        EXPECT_EQ(read.recording->mouseButtons, 2);
        ASSERT_EQ(read.recording->inputs.size(), 3u);
        EXPECT_EQ(read.recording->inputs[0].tick, 5u);
        EXPECT_EQ(read.recording->inputs[1].events.size(), 3u);
        EXPECT_EQ(read.recording->inputs[2].events.size(), 1u);
        for (const char* bad : { "key h\n", "at 5 key h\nwait 3\n", "at 5 report\n", "at 5 key nothing\n" })
            EXPECT_FALSE(ReadRecording(bad).recording.has_value()) << bad;
    }

} // namespace
} // namespace zorvano
