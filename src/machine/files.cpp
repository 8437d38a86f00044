// The sequential text files and the file probe, in the host's folder.
//
// A file opened for reading is read whole at the open, and one opened for
// writing or appending is kept in memory and written whole at the close:
// first to a temporary file beside it, then renamed over it. So a write that
// fails, or a quit at any moment, leaves the file on disk as it was.
#include "machine/field_reader.hpp"
#include "machine/host/host.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvano {

namespace fs = std::filesystem;

namespace {

    // The probe copied the name into a field of 79 characters and a NUL.
    constexpr std::size_t ProbeNameLength = 79;
    constexpr int TemporaryNameAttempts = 16;

    bool IsFileNumber(int number)
    {
        return number == 1 || number == 2;
    }

    // The game's names are its own constants; anything that could reach
    // outside the folder is refused.
    bool IsPlainName(std::string_view name)
    {
        return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos
            && name.find("..") == std::string_view::npos;
    }

    char LowerCase(char character)
    {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    }

    bool SameIgnoringCase(std::string_view left, std::string_view right)
    {
        return std::equal(left.begin(), left.end(), right.begin(), right.end(),
            [](char a, char b) { return LowerCase(a) == LowerCase(b); });
    }

    std::optional<std::string> ReadWhole(const fs::path& path)
    {
        std::error_code error;
        if (!fs::is_regular_file(path, error))
            return std::nullopt;
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            return std::nullopt;
        std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (stream.bad())
            return std::nullopt;
        return contents;
    }

    bool WriteAll(int descriptor, std::string_view contents)
    {
        while (!contents.empty()) {
            const ssize_t written = ::write(descriptor, contents.data(), contents.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            contents.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // A file that is replaced keeps its permissions.
    bool KeepPermissions(int descriptor, const fs::path& target)
    {
        struct stat status { };
        if (::stat(target.c_str(), &status) != 0)
            return true;
        return ::fchmod(descriptor, status.st_mode & 07777) == 0;
    }

    // The temporary name holds the process and the moment, and O_EXCL makes
    // sure that no file already there, left by another run, is written into.
    int CreateTemporary(const fs::path& target, fs::path& temporary)
    {
        const auto moment = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about
            // a chain of operator+ that starts with a literal.
            std::string name = ".";
            name += target.filename().string();
            name += '.';
            name += std::to_string(::getpid());
            name += '-';
            name += std::to_string(moment);
            name += '-';
            name += std::to_string(attempt);
            name += ".tmp";
            temporary = target;
            temporary.replace_filename(name);
            const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0 || errno != EEXIST)
                return descriptor;
        }
        return -1;
    }

    // After the rename the new name is in place; syncing the folder makes it
    // survive a power cut too. A failure here cannot undo the rename.
    void SyncFolder(const fs::path& folder)
    {
        const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0) {
            ::fsync(descriptor);
            ::close(descriptor);
        }
    }

    bool WriteWhole(const fs::path& target, std::string_view contents)
    {
        fs::path temporary;
        const int descriptor = CreateTemporary(target, temporary);
        if (descriptor < 0)
            return false;
        bool written
            = WriteAll(descriptor, contents) && KeepPermissions(descriptor, target) && ::fsync(descriptor) == 0;
        written = ::close(descriptor) == 0 && written;
        if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        SyncFolder(target.parent_path());
        return true;
    }

} // namespace

std::optional<fs::path> Machine::PathOf(std::string_view name) const
{
    if (!IsPlainName(name))
        return std::nullopt;
    const fs::path folder = host.Folder();
    const fs::path exact = folder / fs::path(std::string(name));
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    // DOS names know no case: a file written by hand as "zorvano.scr" is the
    // game's score file. Of several such files the first by name is taken,
    // so that the choice does not depend on the folder's order.
    std::optional<fs::path> match;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path candidate = entry->path();
        if (SameIgnoringCase(candidate.filename().string(), name) && (!match || candidate < *match))
            match = candidate;
    }
    return match.value_or(exact);
}

bool Machine::FileExists(std::string_view name) const
{
    try {
        const std::optional<fs::path> path = PathOf(name.substr(0, std::min(name.find('\0'), ProbeNameLength)));
        std::error_code error;
        if (!path || !fs::is_regular_file(*path, error))
            return false;
        const std::ifstream stream(*path, std::ios::binary);
        return stream.is_open();
    } catch (const std::exception&) {
        // The probe answers every error, whatever it is, with "absent".
        return false;
    }
}

bool Machine::OpenFile(int number, std::string_view name, FileMode fileMode)
{
    if (!IsFileNumber(number) || files[number].open)
        return false;
    const std::optional<fs::path> path = PathOf(name);
    if (!path)
        return false;
    OpenTextFile file;
    file.mode = fileMode;
    file.path = *path;
    std::error_code error;
    if (fileMode == FileMode::Input || (fileMode == FileMode::Append && fs::exists(*path, error))) {
        std::optional<std::string> contents = ReadWhole(*path);
        if (!contents)
            return false;
        file.contents = std::move(*contents);
    } else if (!fs::is_directory(path->parent_path().empty() ? fs::path(".") : path->parent_path(), error)
        || fs::is_directory(*path, error)) {
        return false;
    }
    file.open = true;
    files[number] = std::move(file);
    return true;
}

bool Machine::CloseFile(int number)
{
    if (!IsFileNumber(number) || !files[number].open)
        return false;
    OpenTextFile file = std::move(files[number]);
    files[number] = OpenTextFile {};
    return file.mode == FileMode::Input || WriteWhole(file.path, file.contents);
}

bool Machine::WriteItem(int number, std::string_view text, bool endLine)
{
    if (!IsFileNumber(number) || !files[number].open || files[number].mode == FileMode::Input)
        return false;
    files[number].contents += text;
    if (endLine)
        files[number].contents += "\r\n";
    return true;
}

bool Machine::WriteNumberLine(int number, int value)
{
    return WriteItem(number, NumberToText(value) + " ", true);
}

std::optional<std::string> Machine::ReadField(int number)
{
    if (!IsFileNumber(number) || !files[number].open || files[number].mode != FileMode::Input)
        return std::nullopt;
    OpenTextFile& file = files[number];
    FieldReader reader(file.contents, file.readPosition);
    std::optional<std::string> field = reader.ReadField();
    file.readPosition = reader.Position();
    return field;
}

std::optional<int> Machine::ReadNumberField(int number)
{
    if (!IsFileNumber(number) || !files[number].open || files[number].mode != FileMode::Input)
        return std::nullopt;
    OpenTextFile& file = files[number];
    FieldReader reader(file.contents, file.readPosition);
    std::optional<int> value = reader.ReadNumberField();
    file.readPosition = reader.Position();
    return value;
}

bool Machine::AtEndOfFile(int number) const
{
    // A file not open for reading has nothing left to read, so a reading
    // loop that asks ends instead of waiting for a field that never comes.
    if (!IsFileNumber(number) || !files[number].open || files[number].mode != FileMode::Input)
        return true;
    return FieldReader(files[number].contents, files[number].readPosition).AtEnd();
}

} // namespace zorvano
