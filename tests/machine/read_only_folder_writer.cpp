// A helper of the file tests, run as an unprivileged user when the tests run
// as root (who may write into any folder): it writes a file into the folder
// it is given, opens it again for writing, makes the folder read-only and
// tries the close. Exit code 0 when the close was refused, 1 when it was
// not, 2 for a fault of the set-up, 77 when this user, too, may write into
// a read-only folder.
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    using namespace zorvano;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    HeadlessHost host(HeadlessHost::Options { .folder = folder });
    Machine machine(host);
    if (!machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output) || !machine.WriteItem(1, "old", true)
        || !machine.CloseFile(1)) {
        std::fprintf(stderr, "cannot write the first file into %s\n", folder.c_str());
        return 2;
    }
    if (!machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output) || !machine.WriteItem(1, "new", true)) {
        std::fprintf(stderr, "cannot open the file again\n");
        return 2;
    }
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s read-only\n", folder.c_str());
        return 2;
    }
    const fs::path probe = folder / "probe";
    const int created = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        ::close(created);
        ::unlink(probe.c_str());
        fs::permissions(folder, fs::perms::owner_all, error);
        std::fprintf(stderr, "this user may write into a read-only folder\n");
        return 77;
    }
    const bool closed = machine.CloseFile(1);
    fs::permissions(folder, fs::perms::owner_all, error);
    if (closed)
        std::fprintf(stderr, "the close said the file was written\n");
    return closed ? 1 : 0;
}
