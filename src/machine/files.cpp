// The sequential text files and the file probe, kept by the host.
//
// A file opened for reading is read whole at the open, and one opened for
// writing or appending is kept in memory and handed to the host whole at the
// close, which replaces the file as one step. So a write that fails, or a
// quit at any moment, leaves the file as it was. The machine keeps the PC's
// rules for names (plain names, case ignored); the host keeps the bytes.
#include "machine/field_reader.hpp"
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <algorithm>

namespace zorvano {

namespace {

    // The probe copied the name into a field of 79 characters and a NUL.
    constexpr std::size_t ProbeNameLength = 79;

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

} // namespace

std::optional<std::string> Machine::NameOf(std::string_view name) const
{
    if (!IsPlainName(name))
        return std::nullopt;
    // DOS names know no case: a file written by hand as "zorvano.scr" is the
    // game's score file. Of several such files the first by name is taken,
    // so that the choice does not depend on the folder's order.
    std::optional<std::string> match;
    for (std::string& candidate : host.FileNames()) {
        if (candidate == name)
            return candidate;
        if (SameIgnoringCase(candidate, name) && (!match || candidate < *match))
            match = std::move(candidate);
    }
    if (match)
        return match;
    return std::string(name);
}

bool Machine::FileExists(std::string_view name) const
{
    const std::optional<std::string> found = NameOf(name.substr(0, std::min(name.find('\0'), ProbeNameLength)));
    return found && host.ProbeFile(*found).readable;
}

bool Machine::NameTaken(std::string_view name) const
{
    if (!IsPlainName(name))
        return false;
    const std::vector<std::string> names = host.FileNames();
    // A folder that can be written but not listed shows no names, and a
    // game saved into it is there all the same: the name is looked up too.
    return std::any_of(names.begin(), names.end(), [&](const std::string& candidate) {
        return SameIgnoringCase(candidate, name);
    }) || host.ProbeFile(name).taken;
}

bool Machine::OpenFile(int number, std::string_view name, FileMode fileMode, std::size_t maxBytes)
{
    if (!IsFileNumber(number) || files[number].open)
        return false;
    std::optional<std::string> found = NameOf(name);
    if (!found)
        return false;
    if (fileMode != FileMode::Input && !host.ProbeFile(*found).replaceable)
        return false;
    OpenTextFile file;
    if (fileMode != FileMode::Output) {
        FileRead read = host.ReadWholeFile(*found, std::min(maxBytes, MaxFileBytes));
        const bool newForAppending = fileMode == FileMode::Append && read.failure == ReadFailure::Missing;
        if (read.failure && !newForAppending)
            return false;
        file.contents = std::move(read.contents);
    }
    file.open = true;
    file.mode = fileMode;
    file.name = std::move(*found);
    files[number] = std::move(file);
    return true;
}

bool Machine::CloseFile(int number)
{
    if (!IsFileNumber(number) || !files[number].open)
        return false;
    OpenTextFile file = std::move(files[number]);
    files[number] = OpenTextFile {};
    return file.mode == FileMode::Input || host.ReplaceWholeFile(file.name, file.contents);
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

std::optional<std::string> Machine::ReadWholeFile(std::string_view name, std::size_t maxBytes) const
{
    const std::optional<std::string> found = NameOf(name);
    if (!found)
        return std::nullopt;
    FileRead read = host.ReadWholeFile(*found, std::min(maxBytes, MaxFileBytes));
    if (read.failure)
        return std::nullopt;
    return std::move(read.contents);
}

} // namespace zorvano
