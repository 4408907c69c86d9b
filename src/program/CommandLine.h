#pragma once
// The command line: the interactive run with or without a file named, help and version, and the batch
// commands. Parsed with getopt_long: -h, --help, --version, --list, --check, --export, --import, --metar
// with --departure, --destination, --time, --runway and --print, --weather with --assignment, --at,
// --within, --enroute, --time, --runway and --print; --dry-run for --import, --metar and --weather; "--"
// ends the options.

#include "assignment/Saving.h"
#include "weather/WeatherFiles.h"

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class CommandKind { Edit, Help, Version, List, Check, Export, Import, Metar, Weather };

struct CommandLine {
    CommandKind Kind = CommandKind::Edit;
    std::vector<std::string> Operands; // FILE, then ASSIGNMENT, JSON or the weather files
    // --metar's reports and choices.
    std::optional<std::string> Departure, Destination;
    bool Time = false, Print = false, Runway = false;
    bool DryRun = false; // --import and --metar: say what would change, write nothing
    // --weather's choices: the assignments named (none: every offered one), the time to match.
    std::vector<std::string> Assignments;
    std::optional<UtcTime> At;
    std::optional<int> WithinMinutes;
    std::optional<std::string> EnRoute; // the station of the en-route screens' winds aloft
};

// A command line that cannot be run; what() is the one line that says why.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int UsageExit = 2;
inline constexpr const char* HelpHint = "Try 'envedit --help' for more information.";

// Throws UsageError: an unknown option, two commands, a missing or an extra operand. A file name may be of
// any length: the 40 characters of the prompt's field bound what is typed there, not a path given here.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

std::string HelpText();
std::string VersionText(); // "envedit X.Y.Z"

// The file a command line names for the interactive run, if any.
std::optional<std::string> NamedFile(const CommandLine& command);

// Runs help, version or a batch command (not the interactive run) and gives its exit status. The import
// reads its document from `in` when it names none or "-", and says so first when `in` is a terminal. A
// command that saved the file gives its names in `saved`.
int RunCommand(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err,
               bool inputIsTerminal = false, std::optional<SaveNames>* saved = nullptr);
