// zorvano-headless: the game on a headless machine with virtual time, played
// from a script (and by the autopilot), ending with a report of what the
// screen shows, the game's state and what was heard.
#include "app/headless/runner.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zorvano::RunHeadless(args, std::cin, std::cout, std::cerr);
}
