// The game's files as plain files in a folder, through POSIX calls, so that
// every error is an answer and no stream can throw out of a read.
#include "hosts/common/folder_files.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zorvano {

namespace fs = std::filesystem;

namespace {

    // Linux gives up on a chain of links at 40 too.
    constexpr int MostLinksFollowed = 40;
    // Another writer of the same name holds the temporary file only while it
    // writes and syncs a few hundred bytes; a write waits that long for it,
    // looking again after each short sleep, before it gives up.
    constexpr std::chrono::milliseconds OtherWriterWait { 1000 };
    constexpr std::chrono::milliseconds OtherWriterLook { 2 };
    constexpr std::size_t ReadChunkBytes = 64 * 1024;
    constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

    // Closes the descriptor when it goes out of scope.
    class Descriptor {
    public:
        explicit Descriptor(int opened)
            : fd(opened)
        {
        }
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        [[nodiscard]] int Get() const { return fd; }
        [[nodiscard]] bool Valid() const { return fd >= 0; }

    private:
        int fd = -1;
    };

    fs::path FolderOf(const fs::path& path)
    {
        return path.has_parent_path() ? path.parent_path() : fs::path(".");
    }

    int OpenForReading(const fs::path& path)
    {
        // Non-blocking, so that a pipe under the name cannot hang the open;
        // it is refused as soon as fstat sees it.
        return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }

    bool SameFile(int fd, const fs::path& path)
    {
        struct stat opened { };
        struct stat named { };
        return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino;
    }

    // The path with its symbolic links followed to the name that is no link
    // (which need not exist yet); nothing for a chain of links without end.
    std::optional<fs::path> FollowLinks(fs::path path)
    {
        for (int links = 0; links < MostLinksFollowed; ++links) {
            struct stat status { };
            if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
                return path;
            std::array<char, 4096> target {};
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size())
                return std::nullopt;
            const fs::path link(std::string(target.data(), static_cast<std::size_t>(length)));
            path = link.is_absolute() ? link : FolderOf(path) / link;
        }
        return std::nullopt;
    }

    // A read-only file is refused even where access() would let root write.
    bool UserMayWrite(const fs::path& path, const struct stat& status)
    {
        return (status.st_mode & WriteBits) != 0 && ::access(path.c_str(), W_OK) == 0;
    }

    bool MayCreateIn(const fs::path& folder)
    {
        struct stat status { };
        return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)
            && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }

    // What the checks before a replace found: may it go ahead, and the
    // permissions the new file keeps when one was there.
    struct ReplaceCheck {
        bool allowed = false;
        std::optional<mode_t> keptMode {};
    };

    ReplaceCheck CheckReplace(const fs::path& target)
    {
        struct stat status { };
        if (::stat(target.c_str(), &status) != 0)
            return { .allowed = errno == ENOENT && MayCreateIn(FolderOf(target)) };
        if (!S_ISREG(status.st_mode) || !UserMayWrite(target, status) || !MayCreateIn(FolderOf(target)))
            return {};
        return { .allowed = true, .keptMode = status.st_mode & 07777 };
    }

    // What stood under the temporary name when a write found it taken.
    enum class Leftover {
        // Nothing, or a file no writer held, which is now removed.
        Gone,
        // A file another writer holds locked at this moment.
        Held,
        // Something that is no file of ours, which is left alone.
        Foreign,
    };

    Leftover RemoveStale(const fs::path& temporary)
    {
        const Descriptor stale(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        if (!stale.Valid()) {
            if (errno == ENOENT)
                return Leftover::Gone;
            // A link under the temporary name was not made by a writer; the
            // name is ours, so the link goes.
            return errno == ELOOP && ::unlink(temporary.c_str()) == 0 ? Leftover::Gone : Leftover::Foreign;
        }
        struct stat status { };
        if (::fstat(stale.Get(), &status) != 0 || !S_ISREG(status.st_mode))
            return Leftover::Foreign;
        if (::flock(stale.Get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Leftover::Held : Leftover::Foreign;
        // Unlinked only while it is still the file that was locked.
        if (SameFile(stale.Get(), temporary))
            ::unlink(temporary.c_str());
        return Leftover::Gone;
    }

    // The temporary file, created and locked; -1 when it cannot be had. While
    // another writer holds it, this one waits for it a bounded moment.
    int CreateTemporary(const fs::path& temporary)
    {
        const auto giveUp = std::chrono::steady_clock::now() + OtherWriterWait;
        for (;;) {
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            bool held = false;
            if (fd >= 0) {
                // Between the create and the lock another writer may have
                // taken the file for stale and removed it: then start again.
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, temporary))
                    return fd;
                ::close(fd);
            } else if (errno != EEXIST) {
                return -1;
            } else {
                const Leftover leftover = RemoveStale(temporary);
                if (leftover == Leftover::Foreign)
                    return -1;
                held = leftover == Leftover::Held;
            }
            if (std::chrono::steady_clock::now() >= giveUp)
                return -1;
            if (held)
                std::this_thread::sleep_for(OtherWriterLook);
        }
    }

    bool WriteAll(int fd, std::string_view contents)
    {
        while (!contents.empty()) {
            const ssize_t written = ::write(fd, contents.data(), contents.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            contents.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // After the rename the new name is in place; syncing the folder makes it
    // survive a power cut too. A failure here cannot undo the rename.
    void SyncFolder(const fs::path& folder)
    {
        const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.Valid())
            ::fsync(fd.Get());
    }

    std::string TemporaryName(const fs::path& target)
    {
        // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about a
        // chain of operator+ that starts with a literal.
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp";
        return name;
    }

} // namespace

FileRead ReadFileAt(const fs::path& path, std::size_t maxBytes)
{
    const Descriptor fd(OpenForReading(path));
    if (!fd.Valid())
        return { .failure = errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable };
    struct stat status { };
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return { .failure = ReadFailure::Unreadable };
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return { .failure = ReadFailure::TooLarge };

    // The file may grow while it is read, so the limit is kept here too: at
    // most one byte beyond it is read, to tell that it was passed.
    FileRead read;
    read.contents.reserve(static_cast<std::size_t>(status.st_size));
    std::array<char, ReadChunkBytes> chunk {};
    for (;;) {
        const std::size_t room = maxBytes - read.contents.size();
        const std::size_t wanted = room >= chunk.size() ? chunk.size() : room + 1;
        const ssize_t got = ::read(fd.Get(), chunk.data(), wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { .failure = ReadFailure::Unreadable };
        if (got == 0)
            return read;
        if (static_cast<std::size_t>(got) > room)
            return { .failure = ReadFailure::TooLarge };
        read.contents.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

bool ReplaceFileAt(const fs::path& path, std::string_view contents)
{
    const std::optional<fs::path> target = FollowLinks(path);
    if (!target)
        return false;
    const ReplaceCheck check = CheckReplace(*target);
    if (!check.allowed)
        return false;
    fs::path temporary = *target;
    temporary.replace_filename(TemporaryName(*target));
    const Descriptor fd(CreateTemporary(temporary));
    if (!fd.Valid())
        return false;
    // A file that is replaced keeps its permissions. The rename comes while
    // the temporary file is still locked, so no other writer can take it for
    // stale in between; once fsync has succeeded, closing it has nothing
    // left to lose.
    const bool written = WriteAll(fd.Get(), contents) && (!check.keptMode || ::fchmod(fd.Get(), *check.keptMode) == 0)
        && ::fsync(fd.Get()) == 0 && ::rename(temporary.c_str(), target->c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(*target));
    return true;
}

FileProbe ProbeFileAt(const fs::path& path)
{
    FileProbe probe;
    struct stat named { };
    probe.taken = ::lstat(path.c_str(), &named) == 0;
    // stat first, so that nothing but a regular file is ever opened.
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        const Descriptor fd(OpenForReading(path));
        struct stat opened { };
        probe.readable = fd.Valid() && ::fstat(fd.Get(), &opened) == 0 && S_ISREG(opened.st_mode);
    }
    if (const std::optional<fs::path> target = FollowLinks(path))
        probe.replaceable = CheckReplace(*target).allowed;
    return probe;
}

FolderFiles::FolderFiles(fs::path place)
    : folder(std::move(place))
{
}

fs::path FolderFiles::PathOf(std::string_view name) const
{
    return (folder.empty() ? fs::path(".") : folder) / fs::path(std::string(name));
}

std::vector<std::string> FolderFiles::Names() const
{
    std::vector<std::string> names;
    DIR* const listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

FileRead FolderFiles::Read(std::string_view name, std::size_t maxBytes) const
{
    return ReadFileAt(PathOf(name), maxBytes);
}

bool FolderFiles::Replace(std::string_view name, std::string_view contents) const
{
    return ReplaceFileAt(PathOf(name), contents);
}

FileProbe FolderFiles::Probe(std::string_view name) const
{
    return ProbeFileAt(PathOf(name));
}

} // namespace zorvano
