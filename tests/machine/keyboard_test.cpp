// The keyboard: what the BIOS makes of a key press on a US keyboard, and how
// the game's three key waits read the buffer.
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"
#include "support/wanted_input_log.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    constexpr std::uint8_t F1 = 59;
    constexpr std::uint8_t F12 = 88;
    // Also the code of keypad 8: the grey flag tells the two apart, so Plain(Up) is the keypad key
    // and GreyKey(Up) the cursor key. Right and keypad 6 share 77 in the same way.
    constexpr std::uint8_t Up = 72;
    constexpr std::uint8_t Right = 77;
    constexpr std::uint8_t Enter = 28;
    constexpr std::uint8_t KeypadFive = 76;
    constexpr std::uint8_t LetterT = 20;
    constexpr std::uint8_t LetterN = 49;

    // Designated initializers must follow the order in which KeyPress declares its members; a
    // member left out keeps its default, so the helpers below name just what differs from a bare
    // key.
    KeyPress Plain(std::uint8_t scan)
    {
        return { .scanCode = scan };
    }
    KeyPress GreyKey(std::uint8_t scan)
    {
        return { .scanCode = scan, .grey = true };
    }
    KeyPress Shifted(std::uint8_t scan)
    {
        return { .scanCode = scan, .shift = true };
    }
    KeyPress WithCtrl(std::uint8_t scan)
    {
        return { .scanCode = scan, .ctrl = true };
    }
    KeyPress WithAlt(std::uint8_t scan)
    {
        return { .scanCode = scan, .alt = true };
    }
    // Shift has no default here, because Caps Lock and Shift together undo each other on a letter
    // and a caller has to say which case it means.
    KeyPress WithCaps(std::uint8_t scan, bool shift)
    {
        return { .scanCode = scan, .shift = shift, .capsLock = true };
    }
    KeyPress WithNumLock(std::uint8_t scan, bool shift = false)
    {
        return { .scanCode = scan, .shift = shift, .numLock = true };
    }

    // Turns a result into text, so that two empty results compare equal, an empty one never equals
    // a real keystroke, and a failed comparison prints both sides readably.
    std::string Describe(const std::optional<Keystroke>& keystroke)
    {
        if (!keystroke)
            return "no keystroke";
        return "scan " + std::to_string(keystroke->scanCode) + " char " + std::to_string(keystroke->character);
    }

    TEST(KeyLayout, KeysGiveTheBiosKeystrokesOfAUsKeyboard)
    {
        struct Case {
            const char* name;
            KeyPress key;
            std::optional<Keystroke> expected;
        };
        // Modifiers can change the scan code as well as the character. F1 is 59 plain, 84 with
        // Shift and 94 with Ctrl; Alt+1 turns 2 into 120. Ctrl with a letter gives its place in
        // the alphabet, so Ctrl+T is character 20, which happens to equal T's scan code. On the
        // keypad Shift reverses Num Lock: either alone gives '8', both together give 0. An
        // expected nullopt means that nothing reaches the buffer, unlike a keystroke with
        // character 0.
        const std::vector<Case> cases {
            { "t", Plain(LetterT), Keystroke { 20, 't' } },
            { "Shift+t", Shifted(LetterT), Keystroke { 20, 'T' } },
            { "Caps Lock t", WithCaps(LetterT, false), Keystroke { 20, 'T' } },
            { "Caps Lock Shift+t", WithCaps(LetterT, true), Keystroke { 20, 't' } },
            { "Ctrl+T", WithCtrl(LetterT), Keystroke { 20, 20 } },
            { "Ctrl+A", WithCtrl(30), Keystroke { 30, 1 } },
            { "Ctrl+Z", WithCtrl(44), Keystroke { 44, 26 } },
            { "Alt+T", WithAlt(LetterT), Keystroke { 20, 0 } },
            { "Alt+Ctrl+T", { .scanCode = LetterT, .ctrl = true, .alt = true }, Keystroke { 20, 0 } },
            { "m", Plain(50), Keystroke { 50, 'm' } },
            { "1", Plain(2), Keystroke { 2, '1' } },
            { "Shift+1", Shifted(2), Keystroke { 2, '!' } },
            { "0", Plain(11), Keystroke { 11, '0' } },
            { "Shift+'", Shifted(40), Keystroke { 40, '"' } },
            { "/", Plain(53), Keystroke { 53, '/' } },
            { "Ctrl+2", WithCtrl(3), Keystroke { 3, 0 } },
            { "Ctrl+1", WithCtrl(2), std::nullopt },
            { "Alt+1", WithAlt(2), Keystroke { 120, 0 } },
            { "Alt+=", WithAlt(13), Keystroke { 131, 0 } },
            { "Space", Plain(57), Keystroke { 57, ' ' } },
            { "Enter", Plain(Enter), Keystroke { 28, 13 } },
            { "Ctrl+Enter", WithCtrl(Enter), Keystroke { 28, 10 } },
            { "Esc", Plain(1), Keystroke { 1, 27 } },
            { "Backspace", Plain(14), Keystroke { 14, 8 } },
            { "Tab", Plain(15), Keystroke { 15, 9 } },
            { "Shift+Tab", Shifted(15), Keystroke { 15, 0 } },
            { "F1", Plain(F1), Keystroke { 59, 0 } },
            { "F10", Plain(68), Keystroke { 68, 0 } },
            { "Shift+F1", Shifted(F1), Keystroke { 84, 0 } },
            { "Ctrl+F1", WithCtrl(F1), Keystroke { 94, 0 } },
            { "Alt+F10", WithAlt(68), Keystroke { 113, 0 } },
            { "F11", Plain(87), Keystroke { 133, 0 } },
            { "F12", Plain(F12), Keystroke { 134, 0 } },
            { "keypad 8", Plain(Up), Keystroke { 72, 0 } },
            { "keypad 8, Num Lock", WithNumLock(Up), Keystroke { 72, '8' } },
            { "keypad 8, Num Lock and Shift", WithNumLock(Up, true), Keystroke { 72, 0 } },
            { "keypad 8, Shift", Shifted(Up), Keystroke { 72, '8' } },
            { "keypad 0, Num Lock", WithNumLock(82), Keystroke { 82, '0' } },
            { "keypad ., Num Lock", WithNumLock(83), Keystroke { 83, '.' } },
            { "keypad 5", Plain(KeypadFive), Keystroke { 76, 0 } },
            { "keypad 5, Num Lock", WithNumLock(KeypadFive), Keystroke { 76, '5' } },
            { "Ctrl+keypad Left", WithCtrl(75), Keystroke { 115, 0 } },
            { "grey Up", GreyKey(Up), Keystroke { 72, 224 } },
            { "grey Up, Num Lock", { .scanCode = Up, .grey = true, .numLock = true }, Keystroke { 72, 224 } },
            { "grey Delete", GreyKey(83), Keystroke { 83, 224 } },
            { "Ctrl+grey Right", { .scanCode = Right, .grey = true, .ctrl = true }, Keystroke { 116, 224 } },
            { "Alt+grey Up", { .scanCode = Up, .grey = true, .alt = true }, Keystroke { 152, 0 } },
            { "keypad Enter", GreyKey(Enter), Keystroke { 224, 13 } },
            { "keypad /", GreyKey(53), Keystroke { 224, '/' } },
            { "keypad *", Plain(55), Keystroke { 55, '*' } },
            { "keypad -", Plain(74), Keystroke { 74, '-' } },
            { "keypad +", Plain(78), Keystroke { 78, '+' } },
            { "Alt+;", WithAlt(39), Keystroke { 39, 0 } },
            { "Alt+keypad 7", WithAlt(71), std::nullopt },
            { "left Shift alone", Plain(42), std::nullopt },
            { "right Shift alone", Plain(54), std::nullopt },
            { "Ctrl alone", Plain(29), std::nullopt },
            { "right Ctrl alone", GreyKey(29), std::nullopt },
            { "Alt alone", Plain(56), std::nullopt },
            { "Caps Lock", Plain(58), std::nullopt },
            { "Num Lock", Plain(69), std::nullopt },
            { "Scroll Lock", Plain(70), std::nullopt },
        };
        for (const Case& c : cases) {
            const std::optional<Keystroke> got = TranslateKey(c.key);
            EXPECT_EQ(Describe(got), Describe(c.expected)) << c.name;
        }
    }

    // A round trip: KeyForCharacter picks the key press and TranslateKey must turn it back into
    // the same character, which keeps the two mappings in step.
    TEST(KeyLayout, EveryPrintableCharacterHasAKeyThatTypesIt)
    {
        for (int code = 32; code <= 126; ++code) {
            const char ch = static_cast<char>(code);
            const std::optional<KeyPress> key = KeyForCharacter(ch);
            ASSERT_TRUE(key) << "character " << code;
            // Typed text has to come from the main keys with Shift at most; a digit or '/' found
            // on the keypad's grey keys would carry another scan code.
            EXPECT_FALSE(key->grey || key->ctrl || key->alt) << "character " << code;
            const std::optional<Keystroke> typed = TranslateKey(*key);
            ASSERT_TRUE(typed) << "character " << code;
            EXPECT_EQ(typed->character, code) << "character " << code;
        }
        // The Tab key does give character 9, but the reverse lookup still refuses it, as it does
        // 127, just past the printable range.
        EXPECT_FALSE(KeyForCharacter('\t'));
        EXPECT_FALSE(KeyForCharacter('\x7f'));
        EXPECT_EQ(KeyForCharacter('n')->scanCode, LetterN);
    }

    // A machine on a scripted host. Tests queue input through the host, then let the machine wait
    // for it; a wait that outlasts the script ends in ScriptEnded instead of hanging.
    struct Keys {
        explicit Keys(int mouseButtons = 0)
            : host(HeadlessHost::Options { .mouseButtons = mouseButtons })
        {
        }
        // Must stay declared before machine: members are built in declaration order, and machine
        // is built from this host.
        HeadlessHost host;
        Machine machine { host };

        void Press(const KeyPress& key) { host.AddKey(key); }
    };

    TEST(Keyboard, WaitKeyInSetGivesTheUpperCaseLetterAndIgnoresOtherKeys)
    {
        Keys keys;
        keys.host.AddText("x");
        keys.Press(GreyKey(Up));
        keys.Press(Plain(Up));
        keys.Press(Plain(Enter));
        // Neither modified N may answer: Ctrl+N carries character 14 and Alt+N character 0, so a
        // match on the scan code alone would wrongly end the wait here.
        keys.Press(WithCtrl(LetterN));
        keys.Press(WithAlt(LetterN));
        keys.host.AddText("ny");
        // Passes over x, both Up keys, Enter, Ctrl+N and Alt+N, then raises 'n' to 'N'. The 'y'
        // stays queued for the next wait.
        EXPECT_EQ(keys.machine.WaitKeyInSet("YnyN"), 'N');
        EXPECT_EQ(keys.machine.WaitKeyInSet("YnyN"), 'Y') << "the keys after the answer are still to come";
    }

    TEST(Keyboard, WaitKeyInSetMatchesExactlyAfterRaisingTheCase)
    {
        // A lower-case letter alone in a set never matches: the key reads as
        // upper case before the comparison.
        Keys keys;
        keys.host.AddText("h");
        // 'h' is raised to 'H', which is not in the set, so the wait goes on until the script has
        // nothing left. The exception is the proof that no match was made.
        EXPECT_THROW((void)keys.machine.WaitKeyInSet("h"), ScriptEnded);
    }

    TEST(Keyboard, WaitKeyInSetWithAnEmptySetTakesTheFirstKeyWithACharacter)
    {
        Keys keys;
        keys.Press(Plain(F1));
        keys.Press(GreyKey(Right));
        keys.Press(Plain(F12));
        keys.Press(Plain(Enter));
        keys.host.AddText("q");
        // F1 and F12 have character 0 and grey Right has 224; all three are passed over, so 224
        // counts as no character here. Enter, with 13, is the first to qualify.
        EXPECT_EQ(keys.machine.WaitKeyInSet(""), '\r');
        EXPECT_EQ(keys.machine.WaitKeyInSet(""), 'Q');
    }

    TEST(Keyboard, WaitKeyOrMouseAppliesTheExtendedKeyboardTranslations)
    {
        struct Case {
            const char* name;
            KeyPress key;
            int character;
            int scanCode;
        };
        // Two results differ from the plain keystroke: a grey key's 224 becomes 0, so grey Right
        // and keypad Right read alike, and keypad 5 with Num Lock gives character 0 with scan code
        // 255 instead of '5' with 76. The remaining rows pass through unchanged.
        const std::vector<Case> cases {
            { "keypad 5, Num Lock", WithNumLock(KeypadFive), 0, 255 },
            { "keypad 5", Plain(KeypadFive), 0, 76 },
            { "grey Up", GreyKey(Up), 0, 72 },
            { "grey Right", GreyKey(Right), 0, 77 },
            { "keypad Right", Plain(Right), 0, 77 },
            { "keypad 6, Num Lock", WithNumLock(Right), '6', 77 },
            { "Alt+T", WithAlt(LetterT), 0, 20 },
            { "Ctrl+T", WithCtrl(LetterT), 20, 20 },
            { "Shift+T", Shifted(LetterT), 'T', 20 },
            { "Space", Plain(57), ' ', 57 },
        };
        for (const Case& c : cases) {
            // A fresh machine for each row, so no key left by one case can answer the next.
            Keys keys;
            keys.Press(c.key);
            const InputEvent event = keys.machine.WaitKeyOrMouse(0);
            EXPECT_EQ(event.character, c.character) << c.name;
            EXPECT_EQ(event.scanCode, c.scanCode) << c.name;
            EXPECT_EQ(event.leftPresses + event.rightPresses, 0) << c.name;
        }
    }

    TEST(Keyboard, WaitKeyOrMouseWithoutMouseIgnoresPresses)
    {
        Keys keys(2);
        (void)keys.machine.MouseButtons();
        keys.host.AddClick(100, 50);
        keys.host.AddText("a");
        // With 0 the mouse is not waited for: the click was queued before the letter, yet the
        // letter ends the wait and the press is not reported.
        const InputEvent event = keys.machine.WaitKeyOrMouse(0);
        EXPECT_EQ(event.character, 'a');
        EXPECT_EQ(event.leftPresses, 0);

        // The driver went on counting: the press is there for a mouse wait.
        const InputEvent later = keys.machine.WaitKeyOrMouse(1);
        EXPECT_EQ(later.leftPresses, 1);
        EXPECT_EQ(later.character, 0);
    }

    TEST(Keyboard, WaitKeyOrMouseReadsAndClearsThePressCounters)
    {
        Keys keys(2);
        (void)keys.machine.MouseButtons();
        HeadlessHost::ScriptedInput presses;
        presses.atTick = 2;
        // Left, right, left, each with its release: six events at one tick that must count as two
        // left presses and one right.
        for (MouseButton button : { MouseButton::Left, MouseButton::Right, MouseButton::Left }) {
            presses.events.push_back({ .kind = HostEvent::Kind::ButtonPressed, .button = button });
            presses.events.push_back({ .kind = HostEvent::Kind::ButtonReleased, .button = button });
        }
        keys.host.Add(std::move(presses));
        // Runs past tick 2, so the presses are already counted when the wait begins and it has to
        // report totals, not the first press it sees.
        keys.machine.DelayTicks(5);

        const InputEvent event = keys.machine.WaitKeyOrMouse(1);
        EXPECT_EQ(event.leftPresses, 2);
        EXPECT_EQ(event.rightPresses, 1);
        EXPECT_EQ(event.character, 0);
        EXPECT_EQ(event.scanCode, 0);
        // With the counters back at zero and the script used up, nothing can end this wait; a
        // count left standing would make it return at once.
        EXPECT_THROW((void)keys.machine.WaitKeyOrMouse(1), ScriptEnded) << "the counters were cleared by the read";
    }

    TEST(Keyboard, AWaitingKeyComesBeforeWaitingPresses)
    {
        Keys keys(2);
        (void)keys.machine.MouseButtons();
        HeadlessHost::ScriptedInput both;
        both.atTick = 1;
        // The press is queued ahead of the key in the same tick, so the order of arrival cannot
        // explain why the key is reported first. The press is kept for the second wait.
        both.events.push_back({ .kind = HostEvent::Kind::ButtonPressed });
        both.events.push_back({ .kind = HostEvent::Kind::Key, .key = Plain(57) });
        keys.host.Add(std::move(both));
        keys.machine.DelayTicks(3);

        EXPECT_EQ(keys.machine.WaitKeyOrMouse(1).character, ' ');
        EXPECT_EQ(keys.machine.WaitKeyOrMouse(1).leftPresses, 1);
    }

    TEST(Keyboard, FlushKeyboardDiscardsWhatWasTyped)
    {
        Keys keys;
        HeadlessHost::ScriptedInput early;
        early.atTick = 1;
        early.events.push_back({ .kind = HostEvent::Kind::Key, .key = Plain(LetterT) });
        keys.host.Add(std::move(early));
        keys.machine.DelayTicks(3);
        // Shows that the key really reached the buffer during the delay; otherwise the flush would
        // have nothing to discard and the test would prove nothing.
        ASSERT_EQ(keys.machine.PendingKeys(), 1u);

        keys.machine.FlushKeyboard();
        EXPECT_EQ(keys.machine.PendingKeys(), 0u);
        keys.host.AddText("b");
        // A surviving t would come back here as 'T', since an empty set takes the first character
        // it meets.
        EXPECT_EQ(keys.machine.WaitKeyInSet(""), 'B');
    }

    TEST(Keyboard, ReadKeyEndsWithAnyKeystroke)
    {
        Keys keys;
        keys.host.AddText("q");
        keys.Press(Plain(F1));
        keys.Press(GreyKey(Up));
        // The letter keeps its case, unlike in WaitKeyInSet, which would give 'Q'.
        EXPECT_EQ(keys.machine.ReadKey(), "q");
        // A key without a character gives a string of length one holding a zero. The literal "\0"
        // would not do, because comparing with it stops at the zero and sees an empty string.
        EXPECT_EQ(keys.machine.ReadKey(), std::string(1, '\0'));
        EXPECT_EQ(keys.machine.ReadKey(), std::string(1, '\0')) << "a grey key reads as a key without a character";
    }

    TEST(Keyboard, ClosingTheWindowDuringAKeyWaitEndsTheRun)
    {
        Keys keys;
        HeadlessHost::ScriptedInput close;
        close.events.push_back({ .kind = HostEvent::Kind::Quit });
        keys.host.Add(std::move(close));
        keys.host.AddText("y");
        // The quit event comes before a y that would have satisfied the set, so the wait must be
        // left by the exception and not by an answer.
        EXPECT_THROW((void)keys.machine.WaitKeyInSet("Y"), ProgramQuit);
    }

    TEST(Keyboard, EachWaitTellsTheHostWhatItWaitsForAndWhenItEnds)
    {
        // The keys told are those that can end the wait: a set's lower-case
        // letters never match, so "HhTt" waits for H and T.
        struct Case {
            const char* what;
            std::function<void(Machine&)> wait;
            // The notices expected in order: what the wait wants, then "none" once it is over. A
            // delay wants no input and so sends no notice.
            std::vector<std::string> told;
        };
        // Sets keep their order and lose their lower-case letters: "AbB\r" becomes "AB\r", the
        // carriage return having no case to raise. The script below types x, y and t, none of them
        // in that set, so ReadKey must still end on another key: its argument changes what the
        // host is told, not what ends the wait.
        const Case cases[] = {
            { "a set of both cases", [](Machine& m) { (void)m.WaitKeyInSet("HhTt"); }, { "keys HT", "none" } },
            { "the same letter twice", [](Machine& m) { (void)m.WaitKeyInSet("YnNy"); }, { "keys YN", "none" } },
            { "lower case alone", [](Machine& m) { (void)m.WaitKeyInSet("yYnN"); }, { "keys YN", "none" } },
            { "an empty set", [](Machine& m) { (void)m.WaitKeyInSet(""); }, { "any", "none" } },
            { "ReadKey", [](Machine& m) { (void)m.ReadKey(); }, { "any", "none" } },
            { "ReadKey with the keys it acts on", [](Machine& m) { (void)m.ReadKey("AbB\r"); },
                { "keys AB\r", "none" } },
            { "key or mouse", [](Machine& m) { (void)m.WaitKeyOrMouse(1); }, { "turn", "none" } },
            { "a delay", [](Machine& m) { m.DelayTicks(3); }, {} },
        };
        for (const Case& test : cases) {
            HeadlessHost host(HeadlessHost::Options { .mouseButtons = 2 });
            test::WantedInputLog log(host);
            // The machine talks to the log, which stands in front of the host, while the script is
            // added to the host itself. The declaration order matters, as each is built on the one
            // before.
            Machine machine(log);
            // An ignored key first, so that the wait goes on past a key.
            host.AddText("xyt");
            test.wait(machine);
            EXPECT_EQ(log.told, test.told) << test.what;
            // Without a recorded wait the loop below would pass without checking anything.
            ASSERT_FALSE(log.waits.empty()) << test.what;
            // What should be in force for the whole wait: the first notice, or "none" for the
            // delay, which sends none. Ignored keys must not change it halfway.
            const std::string during = test.told.empty() ? "none" : test.told.front();
            for (const test::WantedInputLog::Wait& wait : log.waits)
                EXPECT_EQ(wait.wanted, during) << test.what;
        }
    }

    TEST(Keyboard, AMousePressEndsTheTurnsWaitAndTellsTheHost)
    {
        HeadlessHost host(HeadlessHost::Options { .mouseButtons = 2 });
        test::WantedInputLog log(host);
        Machine machine(log);
        host.AddClick(10, 10);
        const InputEvent event = machine.WaitKeyOrMouse(1);
        EXPECT_EQ(event.leftPresses, 1);
        // Exactly two notices: a press has to withdraw the request just as a key does, or the host
        // would go on believing that input is wanted.
        EXPECT_EQ(log.told, (std::vector<std::string> { "turn", "none" }));
    }

} // namespace
} // namespace zorvano
