// zorvano-headless: the game on a headless machine with virtual time, played
// from a script (and by the autopilot), ending with a report of what the
// screen shows, the game's state and what was heard.
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Standard input is read through its descriptor, so that a read that
    // fails is said to fail rather than taken for the end of the script.
    zorvano::DescriptorReader input(STDIN_FILENO);
    std::istream in(&input);
    return zorvano::RunHeadless(args, in, std::cout, std::cerr);
}
