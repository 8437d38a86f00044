// A helper of the file tests, run as an unprivileged user when the tests run
// as root (who may list any folder): it makes the folder it is given one
// that can be written but not listed, saves a game into it and looks for the
// game again. Exit code 0 when the game is found and reads back, 1 when it
// is not, 2 for a fault of the set-up, 77 when this user, too, may list a
// folder without the permission to read it.
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"

#include <cstdio>
#include <dirent.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool Listable(const fs::path& folder)
{
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return false;
    ::closedir(listing);
    return true;
}

// 0 when the saved game is there by every way the game looks for it.
int FindSavedGame(zorvano::Machine& machine)
{
    using namespace zorvano;
    if (!machine.OpenFile(1, "ZORVNO.GM", FileMode::Output) || !machine.WriteItem(1, "WRBL", true)
        || !machine.CloseFile(1)) {
        std::fprintf(stderr, "cannot save into the folder\n");
        return 2;
    }
    int result = 0;
    if (!machine.NameTaken("ZORVNO.GM")) {
        std::fprintf(stderr, "the name is not taken after the save\n");
        result = 1;
    }
    if (!machine.FileExists("ZORVNO.GM")) {
        std::fprintf(stderr, "the file does not exist after the save\n");
        result = 1;
    }
    if (!machine.OpenFile(1, "ZORVNO.GM", FileMode::Input) || machine.ReadField(1) != "WRBL" || !machine.CloseFile(1)) {
        std::fprintf(stderr, "the saved file does not read back\n");
        result = 1;
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zorvano;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec, error);
    if (error) {
        std::fprintf(stderr, "cannot take the read permission from %s\n", folder.c_str());
        return 2;
    }
    int result = 77;
    if (Listable(folder)) {
        std::fprintf(stderr, "this user may list a folder without the permission to read it\n");
    } else {
        HeadlessHost host(HeadlessHost::Options { .folder = folder });
        Machine machine(host);
        result = FindSavedGame(machine);
    }
    fs::permissions(folder, fs::perms::owner_all, error);
    return result;
}
