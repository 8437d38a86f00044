// The runner's script: every command, key names with their prefixes, timed
// lines, the line number and reason of a line that cannot be read, and a
// script on standard input that cannot be read.
#include "app/headless/script.hpp"
#include "support/scene.hpp"

#include <array>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <istream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zorvano {
namespace {

    // Checks how key names and script texts turn into commands, and what happens when the script's
    // input cannot be read. The key tests hand one name at a time to KeyNamed and compare the
    // fields of the result, while the parsing tests hand whole texts to ParseScript and look at
    // either its commands or its error. The input tests go lower: one reads a pipe and a folder
    // through DescriptorReader, the other forks the headless program with a chosen descriptor as
    // standard input. Looped cases stream their name or script into the failure message, because
    // the cases of a table share the same assertion lines.
    struct KeyCase {
        std::string_view name;
        KeyPress key;
    };

    TEST(ScriptKeys, NamesGiveTheKeyAtItsPosition)
    {
        // The scan code alone does not tell keys apart: "left" and "kp4" are both 75, the first
        // with grey and the second with numLock. A capital or a shifted sign sets shift without a
        // prefix, so "H" is 35 with shift. In "shift++" the first plus closes the prefix and the
        // second is the key. Flags a case leaves out keep KeyPress's defaults and are compared
        // too, so a stray modifier fails.
        const KeyCase cases[] = {
            { "h", { .scanCode = 35 } },
            { "H", { .scanCode = 35, .shift = true } },
            { "1", { .scanCode = 2 } },
            { "?", { .scanCode = 53, .shift = true } },
            { "+", { .scanCode = 13, .shift = true } },
            { "space", { .scanCode = 57 } },
            { "enter", { .scanCode = 28 } },
            { "Enter", { .scanCode = 28 } },
            { "esc", { .scanCode = 1 } },
            { "backspace", { .scanCode = 14 } },
            { "tab", { .scanCode = 15 } },
            { "left", { .scanCode = 75, .grey = true } },
            { "right", { .scanCode = 77, .grey = true } },
            { "up", { .scanCode = 72, .grey = true } },
            { "down", { .scanCode = 80, .grey = true } },
            { "home", { .scanCode = 71, .grey = true } },
            { "end", { .scanCode = 79, .grey = true } },
            { "pgup", { .scanCode = 73, .grey = true } },
            { "pgdn", { .scanCode = 81, .grey = true } },
            { "ins", { .scanCode = 82, .grey = true } },
            { "del", { .scanCode = 83, .grey = true } },
            { "f1", { .scanCode = 59 } },
            { "f10", { .scanCode = 68 } },
            { "f11", { .scanCode = 87 } },
            { "f12", { .scanCode = 88 } },
            { "kp0", { .scanCode = 82, .numLock = true } },
            { "kp4", { .scanCode = 75, .numLock = true } },
            { "kp5", { .scanCode = 76, .numLock = true } },
            { "kp9", { .scanCode = 73, .numLock = true } },
            { "alt+t", { .scanCode = 20, .alt = true } },
            { "ctrl+c", { .scanCode = 46, .ctrl = true } },
            { "shift+a", { .scanCode = 30, .shift = true } },
            { "shift+ctrl+left", { .scanCode = 75, .grey = true, .shift = true, .ctrl = true } },
            { "alt+kp8", { .scanCode = 72, .alt = true, .numLock = true } },
            { "shift++", { .scanCode = 13, .shift = true } },
        };
        for (const KeyCase& expected : cases) {
            const std::optional<KeyPress> key = KeyNamed(expected.name);
            // This has to stop the test, since the lines below dereference the optional.
            ASSERT_TRUE(key.has_value()) << expected.name;
            EXPECT_EQ(key->scanCode, expected.key.scanCode) << expected.name;
            EXPECT_EQ(key->grey, expected.key.grey) << expected.name;
            EXPECT_EQ(key->shift, expected.key.shift) << expected.name;
            EXPECT_EQ(key->ctrl, expected.key.ctrl) << expected.name;
            EXPECT_EQ(key->alt, expected.key.alt) << expected.name;
            EXPECT_EQ(key->numLock, expected.key.numLock) << expected.name;
        }
    }

    TEST(ScriptKeys, ALayoutsCharacterIsNamedByItsPlaceAndCode)
    {
        struct Case {
            std::string_view name;
            std::uint8_t scanCode;
            std::uint8_t character;
        };
        // The part before the colon picks the position and the number after it the character, so
        // "y:122" is scan code 21 typing 122, which is z in ASCII. 1 and 255 are the ends of the
        // accepted range; 0 and 256 are among the refused names further down.
        const Case cases[] = {
            { "y:122", 21, 122 },
            { "z:121", 44, 121 },
            { ";:148", 39, 148 },
            { "':132", 40, 132 },
            { "-:225", 12, 225 },
            { "\\:35", 43, 35 },
            { "iso:60", 86, 60 },
            { "2:34", 3, 34 },
            { "q:1", 16, 1 },
            { "q:255", 16, 255 },
        };
        for (const Case& c : cases) {
            const std::optional<KeyPress> key = KeyNamed(c.name);
            ASSERT_TRUE(key.has_value()) << c.name;
            EXPECT_EQ(key->scanCode, c.scanCode) << c.name;
            EXPECT_FALSE(key->grey) << c.name;
            EXPECT_EQ(key->layoutCharacter, std::optional<std::uint8_t>(c.character)) << c.name;
            // The character has to survive translation as given. If TranslateKey worked it out
            // from the position again, "y:122" would come back with the wrong letter.
            const std::optional<Keystroke> typed = TranslateKey(*key);
            ASSERT_TRUE(typed.has_value()) << c.name;
            EXPECT_EQ(typed->scanCode, c.scanCode) << c.name;
            EXPECT_EQ(typed->character, c.character) << c.name;
        }
        // A line of a script reads it as a key command.
        const ParsedScript script = ParseScript("at 9 key y:122\n");
        // The streamed reason is evaluated only when the assertion fails, which is when there is
        // an error to dereference.
        ASSERT_FALSE(script.error.has_value()) << script.error->reason;
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].keys.at(0).layoutCharacter, std::optional<std::uint8_t>(122));
    }

    TEST(ScriptKeys, UnknownNamesAreRefused)
    {
        // The plain names fail for an unknown key, an unknown prefix or a prefix with no key after
        // it. The names with a colon fail for a capital or a prefix before the position, for a
        // number outside 1..255, with a leading zero or with other text in it, and for keys such
        // as "up" that take no character. "iso" is the reverse case: it is refused without one.
        for (const std::string_view name :
            { "f13", "kp10", "spacebar", "shift+", "meta+a", "é", "", "Y:122", "shift+y:122", "ctrl+y:122", "y:0",
                "y:256", "y:0122", "y:", ":122", "y:12x", "iso", "kp7:55", "up:65", "enter:13:1" })
            EXPECT_FALSE(KeyNamed(name).has_value()) << name;
    }

    TEST(ScriptParsing, ReadsEveryCommand)
    {
        // Thirteen lines give ten commands: the two comments and the empty line yield none but
        // still count towards line numbers. One line ends in a carriage return and must parse like
        // the rest. The two timed lines have falling ticks, 50 and then 7, and are expected in the
        // order written, not sorted.
        const ParsedScript script = ParseScript("# a comment\n"
                                                "\n"
                                                "key h\n"
                                                "type Hi there \n"
                                                "move 100 50\n"
                                                "click 42 30\n"
                                                "click 42 30 right\n"
                                                "wait 36\n"
                                                "screenshot out dir/board.png\n"
                                                "report\r\n"
                                                "   # an indented comment\n"
                                                "at 50 key alt+t\n"
                                                "at 7 type yes\n");
        ASSERT_FALSE(script.error.has_value()) << script.error->reason;
        ASSERT_EQ(script.commands.size(), 10u);
        const auto& c = script.commands;

        EXPECT_EQ(c[0].kind, CommandKind::Key);
        EXPECT_EQ(c[0].line, 3);
        ASSERT_EQ(c[0].keys.size(), 1u);
        EXPECT_EQ(c[0].keys[0].scanCode, 35);

        EXPECT_EQ(c[1].kind, CommandKind::Type);
        // "Hi there " with its closing blank: nine keys, H and nothing else shifted.
        ASSERT_EQ(c[1].keys.size(), 9u);
        EXPECT_TRUE(c[1].keys[0].shift);
        EXPECT_FALSE(c[1].keys[1].shift);
        // Index 2 is the blank between the words and index 8 the closing one; both are the space
        // key, 57.
        EXPECT_EQ(c[1].keys[2].scanCode, 57);
        EXPECT_EQ(c[1].keys[8].scanCode, 57);

        EXPECT_EQ(c[2].kind, CommandKind::Move);
        EXPECT_EQ(c[2].x, 100);
        EXPECT_EQ(c[2].y, 50);

        EXPECT_EQ(c[3].kind, CommandKind::Click);
        // A click without a button word means the left button.
        EXPECT_EQ(c[3].button, MouseButton::Left);
        EXPECT_EQ(c[4].button, MouseButton::Right);
        EXPECT_EQ(c[4].x, 42);

        EXPECT_EQ(c[5].kind, CommandKind::Wait);
        EXPECT_EQ(c[5].waitTicks, 36u);

        EXPECT_EQ(c[6].kind, CommandKind::Screenshot);
        // The file name runs to the end of the line, so a blank inside it does not split it.
        EXPECT_EQ(c[6].file, "out dir/board.png");

        EXPECT_EQ(c[7].kind, CommandKind::Report);
        EXPECT_EQ(c[7].line, 10);
        // Commands 0 to 7 have no "at", and their tick must stay empty rather than become 0, which
        // would read as a time.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_FALSE(c[i].atTick.has_value()) << "command " << i;

        EXPECT_EQ(c[8].kind, CommandKind::Key);
        EXPECT_EQ(c[8].atTick, 50u);
        EXPECT_TRUE(c[8].keys[0].alt);
        EXPECT_EQ(c[8].line, 12);

        EXPECT_EQ(c[9].kind, CommandKind::Type);
        EXPECT_EQ(c[9].atTick, 7u);
        EXPECT_EQ(c[9].keys.size(), 3u);
    }

    TEST(ScriptParsing, TypeKeepsItsLeadingBlanks)
    {
        // One blank ends the command word and the second belongs to the text, which leaves three
        // keys: blank, a, b. The last line also needs no newline.
        const ParsedScript script = ParseScript("type  ab");
        ASSERT_EQ(script.commands.size(), 1u);
        ASSERT_EQ(script.commands[0].keys.size(), 3u);
        EXPECT_EQ(script.commands[0].keys[0].scanCode, 57);
    }

    // The line counts from 1. The reason is a fragment looked for inside the message, so the
    // wording around it may change freely.
    struct ErrorCase {
        std::string_view script;
        int line;
        std::string_view reason;
    };

    TEST(ScriptParsing, ABadLineIsReportedWithItsNumberAndReason)
    {
        const ErrorCase cases[] = {
            { "jump 3", 1, "unknown command" },
            { "key h\n\nkey f13", 3, "unknown key" },
            { "key", 1, "key needs a key name" },
            { "# fine\ntype", 2, "type needs a text" },
            { "type caf\xc3\xa9", 1, "no key types" },
            { "move 10", 1, "move X Y" },
            { "move 640 10", 1, "0..639" },
            { "move 10 200", 1, "0..199" },
            { "move -1 10", 1, "0..639" },
            // A sign is refused even where it changes nothing.
            { "move 0 -0", 1, "0..199" },
            { "move -0 0", 1, "0..639" },
            { "move +1 0", 1, "0..639" },
            { "click 1 2 middle", 1, "left or right" },
            { "click 1 2 left extra", 1, "click X Y" },
            { "wait", 1, "wait N" },
            { "wait 1.5", 1, "wait N" },
            { "wait -3", 1, "wait N" },
            { "wait -0", 1, "wait N" },
            { "at -0 key h", 1, "at T COMMAND" },
            { "screenshot", 1, "file name" },
            { "report now", 1, "nothing after" },
            { "at key h", 1, "at T COMMAND" },
            { "at 10", 1, "command after the tick" },
            { "at 10 wait 5", 1, "cannot be timed" },
            { "at 10 at 20 key h", 1, "unknown command" },
            { "key h\r\nkey h\r\nkey nope\r\n", 3, "unknown key" },
        };
        for (const ErrorCase& expected : cases) {
            const ParsedScript script = ParseScript(expected.script);
            ASSERT_TRUE(script.error.has_value()) << expected.script;
            EXPECT_EQ(script.error->line, expected.line) << expected.script;
            EXPECT_NE(script.error->reason.find(expected.reason), std::string::npos)
                << expected.script << " gave: " << script.error->reason;
            EXPECT_TRUE(script.commands.empty()) << expected.script;
        }
    }

    // Reads in binary so that the bytes are compared unchanged. A file that cannot be opened gives
    // an empty string.
    std::string FileText(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
    }

    TEST(ScriptInput, ADescriptorReadsToItsEndAndAFailedReadMakesTheStreamBad)
    {
        std::array<int, 2> pipe {};
        ASSERT_EQ(::pipe(pipe.data()), 0);
        const std::string script = "key h\n" + std::string(40000, '#') + "\nreport\n";
        // A write blocks once the pipe is full, so it runs on its own thread while the test reads,
        // whatever the pipe's capacity. Closing the write end is what lets the reader see the end;
        // without it the copy below would wait forever.
        std::thread writer([&] {
            EXPECT_EQ(::write(pipe[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
            ::close(pipe[1]);
        });
        DescriptorReader fromPipe(pipe[0]);
        std::istream piped(&fromPipe);
        std::ostringstream read;
        read << piped.rdbuf();
        // The thread uses the pipe and the script by reference, so it has to finish before either
        // goes away.
        writer.join();
        ::close(pipe[0]);
        EXPECT_EQ(read.str(), script);

        // A folder opens for reading, and every read of it fails.
        test::TempFolder temp;
        const int folder = ::open(temp.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        DescriptorReader fromFolder(folder);
        std::istream unreadable(&fromFolder);
        std::array<char, 16> chunk {};
        unreadable.read(chunk.data(), chunk.size());
        // The bad bit sets a failed read apart from a plain end of input, which would set only the
        // end and fail bits.
        EXPECT_TRUE(unreadable.bad());
        EXPECT_EQ(unreadable.gcount(), 0);
        ::close(folder);
    }

    // zorvano-headless run with the descriptor input as its standard input
    // and "-" for its script: its exit code and what it wrote to standard
    // error.
    std::pair<int, std::string> RunWithStandardInput(const test::TempFolder& temp, int input)
    {
        const std::filesystem::path err = temp.Path() / "err.txt";
        const pid_t child = ::fork();
        if (child == 0) {
            // Truncating matters because a test may run the program twice in one folder: text left
            // by the first run would otherwise show up in the second run's output.
            const int out = ::open((temp.Path() / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The copies made by dup2 do not inherit close-on-exec, so an input opened with
            // O_CLOEXEC still reaches the new program as descriptor 0. Exit code 126 marks a
            // failed setup and 127 a program that could not be started. Leaving through _exit
            // keeps the child from running the test process's exit handlers.
            if (out < 0 || errors < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(errors, 2) < 0)
                ::_exit(126);
            ::execl(ZORVANO_HEADLESS, ZORVANO_HEADLESS, "--dir", temp.Path().c_str(), "-", nullptr);
            ::_exit(127);
        }
        int status = 0;
        // The order counts: after a failed fork child is -1, and waitpid would take that as a wait
        // for any child. A child ended by a signal also gives -1, which no real exit code can be.
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return { -1, {} };
        return { WEXITSTATUS(status), FileText(err) };
    }

    TEST(ScriptInput, StandardInputThatCannotBeReadIsRefusedAsANamedFileIs)
    {
        test::TempFolder temp;
        const std::filesystem::path script = temp.Path() / "script.txt";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before it is opened for reading.
        std::ofstream(script) << "key h\nreport\n";
        const int readable = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
        const int folder = ::open(temp.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(readable, 0);
        ASSERT_GE(folder, 0);
        const auto [readExit, readErr] = RunWithStandardInput(temp, readable);
        EXPECT_EQ(readExit, 0) << readErr;
        // The report shows the choice made by the script's key h, so the input was played and not
        // just accepted.
        EXPECT_NE(FileText(temp.Path() / "out.txt").find("coinChoice \"H\""), std::string::npos);
        const auto [folderExit, folderErr] = RunWithStandardInput(temp, folder);
        EXPECT_EQ(folderExit, 2);
        EXPECT_EQ(folderErr, "zorvano-headless: cannot read the script -: a read failed\n");
        EXPECT_TRUE(FileText(temp.Path() / "out.txt").empty()) << "nothing is played";
        ::close(readable);
        ::close(folder);
    }

} // namespace
} // namespace zorvano
