// Reading a command line with CLI11, with what went wrong sorted by kind so that
// each program can say it in its own words: both programs' messages are
// older than the library, and scripts and players rely on them.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {

struct CommandLineFault {
    enum class Kind {
        // An option the program does not know, or a flag given a value.
        Unknown,
        // A word beyond the ones the program takes.
        Surplus,
        // An option that takes a value came last, or before another option.
        MissingValue,
        // "--name=" with nothing after the sign.
        EmptyValue,
    };
    Kind kind = Kind::Unknown;
    // The argument as given; for MissingValue and EmptyValue the option's name.
    std::string argument {};
};

// Options given twice take the later value, as they always have: the
// application must be made by this before its options are added.
inline void PrepareCommandLine(CLI::App& app)
{
    app.set_help_flag();
    app.allow_extras();
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Parses args (without the program's name) into app; the first fault found,
// or nothing. The values' own checks run in app's callbacks.
[[nodiscard]] inline std::optional<CommandLineFault> ParseCommandLine(
    CLI::App& app, const std::vector<std::string>& args)
{
    using Kind = CommandLineFault::Kind;
    // CLI11 takes "--flag=value" as a value for the flag, and "--name=" as
    // no value at all, so that the next argument becomes the value.
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        const std::size_t equals = arg.find('=');
        if (!arg.starts_with("--") || equals == std::string::npos)
            continue;
        const std::string name = arg.substr(0, equals);
        const CLI::Option* option = app.get_option_no_throw(name);
        if (option == nullptr)
            continue;
        if (option->get_expected_max() == 0)
            return CommandLineFault { Kind::Unknown, arg };
        if (equals + 1 == arg.size())
            return CommandLineFault { Kind::EmptyValue, name };
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& error) {
        // The one mismatch left is a value missing; CLI11 names the option
        // first: "--dir: 1 required TEXT missing".
        const std::string what = error.what();
        return CommandLineFault { Kind::MissingValue, what.substr(0, what.find(':')) };
    } catch (const CLI::ParseError& error) {
        return CommandLineFault { Kind::Unknown, error.what() };
    }
    for (const std::string& extra : app.remaining()) {
        const bool word = extra == "-" || !extra.starts_with('-');
        return CommandLineFault { word ? Kind::Surplus : Kind::Unknown, extra };
    }
    return std::nullopt;
}

} // namespace zorvano
