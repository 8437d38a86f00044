// The shared test fixture: laying out and reading a board, in a library of
// its own so that the machine's tests link no layer above the machine.
#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "support/scene.hpp"

namespace zorvano::test {

void Scene::BuildBoard()
{
    machine.SetGraphicsScreen();
    machine.SetColours(13, 1);
    machine.ClearScreen();
    BuildBlankAndBlockedImages(game);
    BuildBoardAndPieceImages(game);
}

void Scene::LayOut(const std::array<std::string, 14>& rows)
{
    std::array<std::string, 14> known = rows;
    for (auto& row : known) {
        for (char& letter : row) {
            if (letter != 'W' && letter != 'R' && letter != 'L')
                letter = 'B';
        }
    }
    DrawBoardLetters(game, known);
}

std::array<std::string, 14> Scene::Letters()
{
    return BoardLetters(game);
}

} // namespace zorvano::test
