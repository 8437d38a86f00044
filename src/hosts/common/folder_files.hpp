// The game's files as plain files in one folder: how the window and the
// headless host keep them, and how the headless host writes a screenshot.
//
// A file is read through one descriptor, checked to be a regular file before
// a byte is read and refused unread when it is larger than the caller allows.
// A file is replaced whole: written to a temporary file beside it, synced,
// renamed over it, and the folder synced, so that a crash or a power cut at
// any moment leaves the old file or the new one, never a part of either.
#pragma once

#include "machine/host.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

// Reads the whole file at path, or says why not: Missing when nothing is
// there, Unreadable for anything that is not a regular file that reads
// (a folder, a pipe, no permission, an error while reading), TooLarge for a
// file of more than maxBytes, which is then not read. Never throws but
// std::bad_alloc.
[[nodiscard]] FileRead ReadFileAt(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces the file at path by contents; true when the new contents are in
// place, false when the file is as it was. A path that is a symbolic link
// replaces the file the link points to, so the link goes on pointing at it.
// A file the user may not write (no write permission, or no write bit set at
// all, as a read-only file has even for root) is refused, and so is anything
// that is not a regular file.
//
// The temporary file is ".NAME.tmp" beside the target, made with O_EXCL and
// locked (flock) for as long as it is written. A temporary file of that name
// that no one holds locked was left by a writer that died before its rename;
// it is removed and made again. One that is locked belongs to a writer at
// work in this moment (another game saving into the same folder): this write
// waits for it, about a second at most, and fails rather than touch it when
// it is still held then. A fixed name means that a crash leaves at most one
// such file a name, and the next write of the name removes it.
[[nodiscard]] bool ReplaceFileAt(const std::filesystem::path& path, std::string_view contents);

// What the file at path allows now (see FileProbe); opens nothing but a
// regular file, and that only for reading.
[[nodiscard]] FileProbe ProbeFileAt(const std::filesystem::path& path);

// The game's files in one folder, as the Host duties want them.
class FolderFiles {
public:
    explicit FolderFiles(std::filesystem::path place);

    [[nodiscard]] const std::filesystem::path& Folder() const { return folder; }
    // The names of the folder's entries ("." and ".." left out); none when
    // the folder cannot be read.
    [[nodiscard]] std::vector<std::string> Names() const;
    [[nodiscard]] FileRead Read(std::string_view name, std::size_t maxBytes) const;
    [[nodiscard]] bool Replace(std::string_view name, std::string_view contents) const;
    [[nodiscard]] FileProbe Probe(std::string_view name) const;

private:
    std::filesystem::path folder;

    [[nodiscard]] std::filesystem::path PathOf(std::string_view name) const;
};

} // namespace zorvano
