// Helpers for the runner's tests: one run of zorvano-headless in this process
// with the script given as text, and the checks of a finished game.
#pragma once

#include "app/headless/autopilot.hpp"
#include "app/headless/runner.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zorvano::test {

// The report's members in the order the runner writes them.
using Json = nlohmann::ordered_json;

// The JSON object the whole of text holds; nothing for anything else, so a
// line of the readable report is never taken for one.
[[nodiscard]] inline std::optional<Json> ReadJson(std::string_view text)
{
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

// The characters of a UTF-8 text, one string each, so a row of the report
// can be looked at by column.
[[nodiscard]] inline std::vector<std::string> Utf8Characters(std::string_view text)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        characters.emplace_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

// Columns first..first + count - 1 (counted from 1) of a UTF-8 row.
[[nodiscard]] inline std::string Columns(std::string_view row, int first, int count)
{
    const std::vector<std::string> characters = Utf8Characters(row);
    std::string out;
    for (int column = first; column < first + count && column <= static_cast<int>(characters.size()); ++column)
        out += characters[static_cast<std::size_t>(column - 1)];
    return out;
}

struct RunOutput {
    int exitCode = -1;
    std::string out {};
    std::string err {};
    // The last report printed, when --json was given and it reads.
    std::optional<Json> report {};
    // Every report printed, in order.
    std::vector<Json> reports {};
};

// Runs zorvano-headless with args and the script on standard input.
inline RunOutput RunRunner(std::vector<std::string> args, const std::string& script = {})
{
    args.push_back("-");
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    RunOutput run;
    run.exitCode = RunHeadless(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (std::optional<Json> report = ReadJson(line))
            run.reports.push_back(std::move(*report));
    }
    if (!run.reports.empty())
        run.report = run.reports.back();
    return run;
}

inline BoardLetterRows BoardOf(const Json& rows)
{
    BoardLetterRows board;
    for (std::size_t row = 0; row < board.size() && row < rows.size(); ++row)
        board[row] = rows.at(row).get<std::string>();
    return board;
}

inline int CountLetter(const BoardLetterRows& board, char letter)
{
    int count = 0;
    for (const std::string& row : board)
        count += static_cast<int>(std::count(row.begin(), row.end(), letter));
    return count;
}

// A game entry of the report tells a game that ended as the rules end one:
// its counts are the board's pieces, its result line follows from them, and
// the board is full or neither side has a placement left.
inline ::testing::AssertionResult EndedProperly(const Json& game)
{
    if (!game.at("humanScore").is_number() || !game.at("computerScore").is_number())
        return ::testing::AssertionFailure() << "the score line could not be read";
    const int human = game.at("humanScore").get<int>();
    const int computer = game.at("computerScore").get<int>();
    const BoardLetterRows board = BoardOf(game.at("board"));
    if (CountLetter(board, 'R') != human || CountLetter(board, 'W') != computer)
        return ::testing::AssertionFailure()
            << "counts " << human << " and " << computer << " but the board holds " << CountLetter(board, 'R')
            << " red and " << CountLetter(board, 'W') << " white pieces";
    const std::string expected = human > computer ? "YOU WON BY " + std::to_string(human - computer)
        : human < computer                        ? "I WON BY " + std::to_string(computer - human)
                                                  : "IT'S A TIE!";
    if (game.at("result").get<std::string>() != expected)
        return ::testing::AssertionFailure()
            << "result \"" << game.at("result").get<std::string>() << "\", expected \"" << expected << "\"";
    const bool full = CountLetter(board, 'B') == 0;
    const bool stuck = CapturingCells(board, 'R').empty() && CapturingCells(board, 'W').empty();
    if (!full && !stuck)
        return ::testing::AssertionFailure() << "the game ended with moves left";
    const int pattern = game.at("GridPattern").get<int>();
    if (pattern < 1 || pattern > 5)
        return ::testing::AssertionFailure() << "GridPattern " << pattern;
    return ::testing::AssertionSuccess();
}

} // namespace zorvano::test
