// Helpers for the runner's tests: one run of zorvano-headless in this process
// with the script given as text, and the checks of a finished game.
#pragma once

#include "app/headless/autopilot.hpp"
#include "app/headless/runner.hpp"
#include "app/json_reader.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace zorvano::test {

struct RunOutput {
    int exitCode = -1;
    std::string out {};
    std::string err {};
    // The last report printed, when --json was given and it reads.
    std::optional<JsonValue> report {};
    // Every report printed, in order.
    std::vector<JsonValue> reports {};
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
        if (std::optional<JsonValue> report = JsonReader::Read(line))
            run.reports.push_back(std::move(*report));
    }
    if (!run.reports.empty())
        run.report = run.reports.back();
    return run;
}

inline BoardLetterRows BoardOf(const JsonValue& rows)
{
    BoardLetterRows board;
    for (std::size_t row = 0; row < board.size() && row < rows.items.size(); ++row)
        board[row] = rows[row].text;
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
inline ::testing::AssertionResult EndedProperly(const JsonValue& game)
{
    if (game["humanScore"].kind != JsonValue::Kind::Number || game["computerScore"].kind != JsonValue::Kind::Number)
        return ::testing::AssertionFailure() << "the score line could not be read";
    const int human = game["humanScore"].Int();
    const int computer = game["computerScore"].Int();
    const BoardLetterRows board = BoardOf(game["board"]);
    if (CountLetter(board, 'R') != human || CountLetter(board, 'W') != computer)
        return ::testing::AssertionFailure()
            << "counts " << human << " and " << computer << " but the board holds " << CountLetter(board, 'R')
            << " red and " << CountLetter(board, 'W') << " white pieces";
    const std::string expected = human > computer ? "YOU WON BY " + std::to_string(human - computer)
        : human < computer                        ? "I WON BY " + std::to_string(computer - human)
                                                  : "IT'S A TIE!";
    if (game["result"].text != expected)
        return ::testing::AssertionFailure()
            << "result \"" << game["result"].text << "\", expected \"" << expected << "\"";
    const bool full = CountLetter(board, 'B') == 0;
    const bool stuck = CapturingCells(board, 'R').empty() && CapturingCells(board, 'W').empty();
    if (!full && !stuck)
        return ::testing::AssertionFailure() << "the game ended with moves left";
    const int pattern = game["GridPattern"].Int();
    if (pattern < 1 || pattern > 5)
        return ::testing::AssertionFailure() << "GridPattern " << pattern;
    return ::testing::AssertionSuccess();
}

} // namespace zorvano::test
