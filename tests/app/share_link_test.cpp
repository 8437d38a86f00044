// zorvano-headless --share-link: the page's replay link of a recording, read
// back here as the page reads it (base64url, then raw inflate), and the
// files it refuses to make a link of.
#include "app/headless/runner.hpp"
#include "support/scene.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <zlib.h>

namespace zorvano {
namespace {

    // Calls RunHeadless in process on string streams and then undoes the link it prints. ShareLink
    // gathers the exit code and both outputs in a LinkRun; the first test cuts the code out of the
    // output, passes it through FromBase64Url and RawInflate and expects the recording back. Both
    // decoders return an empty optional for data they cannot decode. The second test covers inputs
    // that must end in exit code 2 with a message.
    struct LinkRun {
        int exitCode = -1;
        std::string out {};
        std::string err {};
    };

    // The input is what "-" reads; runs that name a file leave it empty.
    LinkRun ShareLink(const std::vector<std::string>& args, const std::string& input = {})
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        LinkRun run;
        run.exitCode = RunHeadless(args, in, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // The bytes a base64url text (no padding) stands for; nothing for a
    // character of another alphabet.
    std::optional<std::string> FromBase64Url(std::string_view text)
    {
        // A digit's place in this string is its six-bit value, with "-" as 62 and "_" as 63.
        const std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string bytes;
        unsigned bits = 0;
        int count = 0;
        for (const char c : text) {
            const std::size_t value = digits.find(c);
            if (value == std::string_view::npos)
                return std::nullopt;
            bits = (bits << 6) | static_cast<unsigned>(value);
            count += 6;
            // A byte is taken as soon as eight bits are waiting. For "TQ", 19 and 16 make 1232 in
            // twelve bits; shifting by the remaining 4 gives 77, the letter M. Bits already used
            // stay above and are masked off, and a rest of fewer than eight bits at the end is
            // dropped.
            if (count >= 8) {
                count -= 8;
                bytes += static_cast<char>((bits >> count) & 0xff);
            }
        }
        return bytes;
    }

    std::optional<std::string> RawInflate(const std::string& packed)
    {
        z_stream stream {};
        // Negative window bits tell zlib to expect raw deflate data, without its header or
        // checksum.
        if (inflateInit2(&stream, -15) != Z_OK)
            return std::nullopt;
        // Inflation is done in one call, so the whole text must fit in this mebibyte; a longer one
        // would not reach the stream's end and would give nothing.
        std::string text(1 << 20, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        stream.avail_in = static_cast<uInt>(packed.size());
        stream.next_out = reinterpret_cast<Bytef*>(text.data());
        stream.avail_out = static_cast<uInt>(text.size());
        const int result = inflate(&stream, Z_FINISH);
        text.resize(stream.total_out);
        // Freed before the result is judged, so a failed inflation releases its state too.
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            return std::nullopt;
        return text;
    }

    TEST(ShareLink, HoldsTheRecordingRawDeflatedInBase64Url)
    {
        test::TempFolder folder;
        // Long enough for the compression to show, with every kind of line.
        std::string recording = "clock 09:30:05\ndate 1991-06-01\nmouse 2\nat 40 key space\nat 55 key h\n";
        // Ticks keep rising: each round uses three in a row and the next starts seven later, so
        // 100, 101, 102 are followed by 107.
        for (int i = 0; i < 200; ++i)
            recording += "at " + std::to_string(100 + i * 7) + " move 300 100\nat " + std::to_string(101 + i * 7)
                + " press 300 100 left\nat " + std::to_string(102 + i * 7) + " release 300 100 left\n";
        const std::string file = folder.Path().string() + "/game.txt";
        std::ofstream(file, std::ios::binary) << recording;

        const LinkRun fromFile = ShareLink({ "--share-link", file });
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        const std::string prefix = "index.html#replay=";
        ASSERT_TRUE(fromFile.out.starts_with(prefix)) << fromFile.out;
        ASSERT_TRUE(fromFile.out.ends_with("\n"));
        // The final 1 takes off the newline. The two assertions above guarantee that prefix and
        // newline are there to cut.
        const std::string code = fromFile.out.substr(prefix.size(), fromFile.out.size() - prefix.size() - 1);
        EXPECT_LT(code.size(), recording.size() / 4) << "the link is compressed";
        const std::optional<std::string> packed = FromBase64Url(code);
        ASSERT_TRUE(packed.has_value()) << code;
        // An empty optional never equals a string, so a failed inflation fails here as well.
        EXPECT_EQ(RawInflate(*packed), recording);

        // From standard input, the same link.
        const LinkRun fromInput = ShareLink({ "--share-link", "-" }, recording);
        EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
        EXPECT_EQ(fromInput.out, fromFile.out);
    }

    TEST(ShareLink, IsMadeOnlyOfARecording)
    {
        test::TempFolder folder;
        struct Case {
            const char* text;
            const char* error;
        };
        const Case cases[] = {
            { "clock 12:00:00\nkey h\n", "line 2: a recording holds only timed input" },
            { "at 5 screenshot a.png\n", "line 1: a recording holds only timed input" },
            { "at 5 key nosuchkey\n", "line 1: " },
        };
        for (const Case& c : cases) {
            const LinkRun run = ShareLink({ "--share-link", "-" }, c.text);
            EXPECT_EQ(run.exitCode, 2) << c.text;
            EXPECT_TRUE(run.out.empty()) << c.text;
            EXPECT_NE(run.err.find(c.error), std::string::npos) << c.text << ": " << run.err;
        }
        const LinkRun missing = ShareLink({ "--share-link", folder.Path().string() + "/none.txt" });
        EXPECT_EQ(missing.exitCode, 2);
        EXPECT_NE(missing.err.find("cannot read the recording"), std::string::npos) << missing.err;
        const LinkRun withScript = ShareLink({ "--share-link", "-", "script.txt" });
        EXPECT_EQ(withScript.exitCode, 2);
        EXPECT_NE(withScript.err.find("--share-link runs no game"), std::string::npos) << withScript.err;
    }

} // namespace
} // namespace zorvano
