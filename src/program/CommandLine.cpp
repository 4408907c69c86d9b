#include "program/CommandLine.h"

#include "assignment/FileSteps.h"
#include "batch/Batch.h"
#include "batch/Import.h"
#include "batch/MetarCommand.h"
#include "batch/WeatherCommand.h"
#include "system/ErrorText.h"
#include "system/Rounding.h"
#include "system/Version.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {
// --within's hours, whole or with a fraction, as minutes; none for anything else. A month bounds it: no
// weather file is read for reports older than that.
std::optional<int> WithinMinutes(const std::string& text) {
    double hours = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    if (error != std::errc() || end != text.data() + text.size() || !(hours >= 0 && hours <= 31 * 24))
        return std::nullopt;
    return static_cast<int>(RoundHalfEvenToInteger(hours * 60));
}

// --nearest's nautical miles, whole, up to a quarter of the way round the earth; none for anything else.
std::optional<int> NearestMiles(const std::string& text) {
    int miles = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), miles);
    if (error != std::errc() || end != text.data() + text.size() || miles < 1 || miles > 5400)
        return std::nullopt;
    return miles;
}

// --speed's knots: a positive number; none for anything else.
std::optional<double> SpeedKnots(const std::string& text) {
    double knots = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), knots);
    if (error != std::errc() || end != text.data() + text.size() || !(knots > 0) || !std::isfinite(knots))
        return std::nullopt;
    return knots;
}

// --at's "now", "now-2h", "now+30m": the minutes after now, whole hours or minutes up to a month either
// way; none for anything else.
std::optional<int> MinutesFromNow(std::string_view text) {
    if (!text.starts_with("now")) return std::nullopt;
    text.remove_prefix(3);
    if (text.empty()) return 0;
    const char sign = text.front(), unit = text.back();
    if ((sign != '+' && sign != '-') || (unit != 'h' && unit != 'm') || text.size() < 3) return std::nullopt;
    const std::string_view digits = text.substr(1, text.size() - 2);
    int count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    const int most = unit == 'h' ? 31 * 24 : 31 * 24 * 60;
    if (error != std::errc() || end != digits.data() + digits.size() || count < 0 || count > most)
        return std::nullopt;
    const int minutes = unit == 'h' ? count * 60 : count;
    return sign == '-' ? -minutes : minutes;
}

// The time `minutes` (as UtcMinutes counts them) names.
UtcTime TimeOfMinutes(std::int64_t minutes) {
    using namespace std::chrono;
    const sys_time<std::chrono::minutes> at{std::chrono::minutes(minutes)};
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const auto inDay = duration_cast<std::chrono::minutes>(at - day).count();
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(inDay / 60),
            static_cast<int>(inDay % 60)};
}

// The system clock's time, to the minute.
UtcTime ClockNow() {
    using namespace std::chrono;
    return TimeOfMinutes(floor<minutes>(system_clock::now()).time_since_epoch().count());
}

// A document larger than this is surely not meant for a file of at most 57,340 bytes.
constexpr std::size_t MaxDocumentBytes = 16u << 20;

// The whole of a file, or the error number of the step that failed.
int ReadWholeFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > MaxDocumentBytes) {
            ::close(fd);
            return EFBIG;
        }
    }
    return ::close(fd) == 0 ? 0 : errno;
}

// The whole of a stream, held to the limit of a document file while it is read: nothing on standard input
// may make the program take more memory than a document may have.
int ReadWholeStream(std::istream& in, std::string& text) {
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxDocumentBytes) return EFBIG;
    }
    return in.bad() ? EIO : 0;
}

// ---------------------------------------------------------------------------------------------------
// The runs of the commands and their own rules

int RunHelp(const CommandLine&, const CommandIo& io) {
    io.Out << HelpText();
    return 0;
}

int RunVersion(const CommandLine&, const CommandIo& io) {
    io.Out << VersionText() << '\n';
    return 0;
}

int ListCommand(const CommandLine& command, const CommandIo& io) {
    return RunList(command.Operands[0], io.Out, io.Err);
}

int CheckCommand(const CommandLine& command, const CommandIo& io) {
    return RunCheck(command.Operands[0], io.Out, io.Err);
}

int ExportCommand(const CommandLine& command, const CommandIo& io) {
    const auto assignment = command.Operands.size() > 1 ? std::optional(command.Operands[1]) : std::nullopt;
    return RunExport(command.Operands[0], assignment, io.Out, io.Err);
}

int ImportCommand(const CommandLine& command, const CommandIo& io) {
    const std::string& file = command.Operands[0];
    const bool fromInput = command.Operands.size() < 2 || command.Operands[1] == "-";
    const std::string source = fromInput ? "standard input" : TerminalSafe(command.Operands[1]);
    if (fromInput && io.InputIsTerminal)
        io.Err << "envedit: reading the document from the terminal; end it with Ctrl-D\n";
    std::string text;
    const int error = fromInput ? ReadWholeStream(io.In, text) : ReadWholeFile(command.Operands[1], text);
    if (error == EFBIG) {
        io.Err << "envedit: " << source << " is larger than the " << (MaxDocumentBytes >> 20)
               << " MiB a document may have\n";
        return BatchTrouble;
    }
    if (error != 0) {
        io.Err << "envedit: cannot read " << source << ": " << ErrorText(error) << '\n';
        return BatchTrouble;
    }
    return RunImportText(file, text, source, io.Out, io.Err, SystemFileOps(), io.Saved,
                         command.DryRun ? ImportMode::DryRun : ImportMode::Save);
}

int MetarCommand(const CommandLine& command, const CommandIo& io) {
    return RunMetar(MetarRequest{command.Operands[0], command.Operands[1], command.Departure,
                                 command.Destination, command.Time, command.Print, command.Runway,
                                 command.DryRun},
                    io.Out, io.Err, SystemFileOps(), io.Saved);
}

int WeatherCommand(const CommandLine& command, const CommandIo& io) {
    WeatherRequest request{command.Operands[0],
                           {command.Operands.begin() + 1, command.Operands.end()},
                           command.Assignments,
                           {},
                           command.Print};
    if (io.InputIsTerminal && std::ranges::find(request.WeatherFiles, "-") != request.WeatherFiles.end())
        io.Err << "envedit: reading the weather from the terminal; end it with Ctrl-D\n";
    if (command.At) request.Options.Rule.At = command.At;
    if (command.AtFromNow) request.Options.Rule.At = TimeOfMinutes(UtcMinutes(io.Now) + *command.AtFromNow);
    request.Options.Now = io.Now;
    request.Quiet = command.Quiet;
    if (command.WithinMinutes) request.Options.Rule.WithinMinutes = *command.WithinMinutes;
    request.Options.SetTime = command.Time;
    request.Options.Runway = command.Runway;
    request.DryRun = command.DryRun;
    if (command.EnRoute) {
        if (const auto position = ReadDecimalPosition(*command.EnRoute))
            request.Options.EnRoutePosition = position;
        else
            request.Options.EnRoute = command.EnRoute;
    }
    request.Options.Forecast = command.Forecast;
    if (command.Arrive) request.Options.Arrive = command.Arrive;
    if (command.ArriveFromNow)
        request.Options.Arrive = TimeOfMinutes(UtcMinutes(io.Now) + *command.ArriveFromNow);
    if (command.SpeedKn) request.Options.SpeedKn = *command.SpeedKn;
    request.Options.NearestNm = command.NearestNm;
    return RunWeather(request, io.Out, io.Err, SystemFileOps(), io.Saved, io.OutLostSaid);
}

void CheckMetarOptions(const CommandLine& command) {
    if (!command.Departure && !command.Destination)
        throw UsageError("--metar needs a report: --departure REPORT, --destination REPORT or both");
    if (command.Time && !command.Departure)
        throw UsageError("--time takes the time from the departure report: give --departure");
}

void CheckWeatherOptions(const CommandLine& command) {
    if (!command.Forecast && (command.Arrive || command.ArriveFromNow || command.SpeedKn))
        throw UsageError("--arrive and --speed give the arrival time of --forecast: give --forecast");
}

void CheckWeatherOperands(const CommandLine& command) {
    if (std::count(command.Operands.begin() + 1, command.Operands.end(), "-") > 1)
        throw UsageError("--weather reads standard input ('-') once");
}

// ---------------------------------------------------------------------------------------------------
// The locale

// The locale the environment names for a category, as setlocale(category, "") finds it.
std::string_view LocaleVariable(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// A locale's data holds every category: where the environment names one locale for all of them, the
// categories load all or none, and the two that the error texts need stand for all. Where it names several,
// one that cannot be loaded leaves every category at "C", and only loading them all tells.
bool OneLocaleNamed() {
    const std::string_view one = LocaleVariable("LC_CTYPE");
    constexpr const char* Others[] = {"LC_NUMERIC",   "LC_TIME",        "LC_COLLATE",       "LC_MONETARY",
                                      "LC_MESSAGES",  "LC_PAPER",       "LC_NAME",          "LC_ADDRESS",
                                      "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
    return std::ranges::all_of(Others, [&](const char* category) { return LocaleVariable(category) == one; });
}

// ---------------------------------------------------------------------------------------------------
// The tables

constexpr OptionRow Options[] = {
    {.Id = OptionId::Departure, .Name = "departure", .Value = "REPORT"},
    {.Id = OptionId::Destination, .Name = "destination", .Value = "REPORT"},
    {.Id = OptionId::Time,
     .Name = "time",
     .Help = "the time, and the date when known, from the departure report"},
    // Printing the document writes nothing already; a dry run of it would say nothing more.
    {.Id = OptionId::Print,
     .Name = "print",
     .Excludes = OptionId::DryRun,
     .Help = "print the import document; --dry-run: list what would change"},
    {.Id = OptionId::Runway, .Name = "runway", .Help = "also the runway that fits the new surface wind"},
    {.Id = OptionId::Assignment, .Name = "assignment", .Value = "A", .Repeats = true},
    {.Id = OptionId::At,
     .Name = "at",
     .Value = "TIME",
     .Help = "the latest reports at TIME (UTC), --within HOURS before (2)"},
    {.Id = OptionId::Within, .Name = "within", .Value = "HOURS"},
    {.Id = OptionId::EnRoute, .Name = "enroute", .Value = "STN"},
    {.Id = OptionId::Nearest, .Name = "nearest", .Value = "NM"},
    {.Id = OptionId::Forecast, .Name = "forecast"},
    // Either gives the arrival time; a speed beside a given arrival would say nothing.
    {.Id = OptionId::Arrive, .Name = "arrive", .Value = "TIME", .Excludes = OptionId::Speed},
    {.Id = OptionId::Speed, .Name = "speed", .Value = "KN"},
    {.Id = OptionId::DryRun, .Name = "dry-run"},
    {.Id = OptionId::Quiet, .Name = "quiet", .Short = 'q'},
};

constexpr OptionId ImportTakes[] = {OptionId::DryRun};
constexpr OptionId MetarTakes[] = {OptionId::Departure, OptionId::Destination, OptionId::Time,
                                   OptionId::Runway,    OptionId::Print,       OptionId::DryRun};
constexpr OptionId WeatherTakes[] = {
    OptionId::Assignment, OptionId::At,     OptionId::Within, OptionId::EnRoute, OptionId::Nearest,
    OptionId::Forecast,   OptionId::Arrive, OptionId::Speed,  OptionId::Time,    OptionId::Runway,
    OptionId::Print,      OptionId::DryRun, OptionId::Quiet};

constexpr CommandRow Commands[] = {
    {.Kind = CommandKind::Edit,
     .Operands = "[FILE]",
     .Most = 1,
     .Help = "Edit the weather full-screen when given no option; FILE is taken at its prompt."},
    {.Kind = CommandKind::Help,
     .Name = "help",
     .Short = 'h',
     .Wins = true,
     .Help = "show this help and end (--version: the version)",
     .Run = RunHelp},
    {.Kind = CommandKind::Version, .Name = "version", .Wins = true, .Run = RunVersion},
    {.Kind = CommandKind::List,
     .Name = "list",
     .Operands = "FILE",
     .Least = 1,
     .Most = 1,
     .Help = "list every directory entry and its state: ok, repair, damaged",
     .Run = ListCommand},
    {.Kind = CommandKind::Check,
     .Name = "check",
     .Operands = "FILE",
     .Least = 1,
     .Most = 1,
     .Help = "list the offered assignments that need repair or are damaged",
     .Run = CheckCommand},
    {.Kind = CommandKind::Export,
     .Name = "export",
     .Operands = "FILE [ASSIGNMENT]",
     .Least = 1,
     .Most = 2,
     .Help = "write the offered assignments, or ASSIGNMENT, as JSON",
     .Run = ExportCommand},
    {.Kind = CommandKind::Import,
     .Name = "import",
     .Operands = "FILE [JSON]",
     .Least = 1,
     .Most = 2,
     .Takes = ImportTakes,
     .Help = "apply a JSON document (the file JSON, or standard input), save",
     .Run = ImportCommand},
    {.Kind = CommandKind::Metar,
     .Name = "metar",
     .Operands = "FILE ASSIGNMENT",
     .Least = 2,
     .Most = 2,
     .TooFew = "the assignment: its directory index or its name",
     .Takes = MetarTakes,
     .Help = "set ASSIGNMENT's weather from METAR reports, each one argument",
     .CheckOptions = CheckMetarOptions,
     .Run = MetarCommand},
    {.Kind = CommandKind::Weather,
     .Name = "weather",
     .Operands = "FILE WEATHER...",
     .Least = 2,
     .TooFew = "one or more weather files after the assignment file",
     .Takes = WeatherTakes,
     .Help = "set weather and winds aloft from weather files (- for input)",
     .CheckOptions = CheckWeatherOptions,
     .CheckOperands = CheckWeatherOperands,
     .Run = WeatherCommand},
};

constexpr bool Takes(const CommandRow& command, OptionId id) {
    return std::ranges::find(command.Takes, id) != command.Takes.end();
}

// Each table is in the order of its names, so that a name finds its row by its number; every option goes
// with some command; a command that needs more than its file says what; no letter stands for two.
constexpr bool TablesHold() {
    for (const OptionRow& option : Options)
        if (option.Short != 0 &&
            std::ranges::find(Commands, option.Short, &CommandRow::Short) != std::end(Commands))
            return false;
    for (std::size_t i = 0; i < std::size(Commands); ++i)
        if (Commands[i].Kind != static_cast<CommandKind>(i) || (Commands[i].Least > 1 && !Commands[i].TooFew))
            return false;
    for (std::size_t i = 0; i < std::size(Options); ++i)
        if (Options[i].Id != static_cast<OptionId>(i) ||
            std::ranges::none_of(Commands,
                                 [&](const CommandRow& command) { return Takes(command, Options[i].Id); }))
            return false;
    return true;
}
static_assert(TablesHold());

const CommandRow& RowOf(CommandKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    if (i >= std::size(Commands)) throw std::logic_error("a command that is not in the table");
    return Commands[i];
}

const OptionRow& RowOf(OptionId id) {
    return Options[static_cast<std::size_t>(id)];
}

std::string Dashed(const char* name) {
    return std::string("--") + name;
}

// ---------------------------------------------------------------------------------------------------
// The parse

// getopt_long gives a command or an option as its place in its table, counted from above every
// character, so that its report of one given a value is never taken for a short option.
constexpr int CommandValue = 256;
constexpr int OptionValue = CommandValue + static_cast<int>(std::size(Commands));

constexpr auto LongOptions = [] {
    constexpr auto named =
        std::ranges::count_if(Commands, [](const CommandRow& c) { return *c.Name != '\0'; });
    // Zeroed, so that it ends in the empty entry getopt_long looks for.
    std::array<option, static_cast<std::size_t>(named) + std::size(Options) + 1> all{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::size(Commands); ++i)
        if (*Commands[i].Name != '\0')
            all[n++] = {Commands[i].Name, no_argument, nullptr, CommandValue + static_cast<int>(i)};
    for (std::size_t i = 0; i < std::size(Options); ++i)
        all[n++] = {Options[i].Name, Options[i].Value ? required_argument : no_argument, nullptr,
                    OptionValue + static_cast<int>(i)};
    return all;
}();

// The command of what getopt_long gave: its place in the table, or its one-letter option.
const CommandRow& CommandOf(int value) {
    if (value >= CommandValue) return Commands[static_cast<std::size_t>(value - CommandValue)];
    const auto* found = std::ranges::find(Commands, static_cast<char>(value), &CommandRow::Short);
    if (found == std::end(Commands)) throw std::logic_error("getopt_long gave a letter no command has");
    return *found;
}

// The option of what getopt_long gave, if it is one: its place in the table, or its one-letter option.
std::optional<OptionId> OptionOf(int value) {
    if (value >= OptionValue) return static_cast<OptionId>(value - OptionValue);
    if (value >= CommandValue) return std::nullopt;
    const auto* found = std::ranges::find(Options, static_cast<char>(value), &OptionRow::Short);
    if (found == std::end(Options)) return std::nullopt;
    return found->Id;
}

unsigned Bit(OptionId id) {
    return 1u << static_cast<unsigned>(id);
}

// The commands that take an option, a bit for each.
unsigned Takers(OptionId id) {
    unsigned takers = 0;
    for (const CommandRow& command : Commands)
        if (Takes(command, id)) takers |= 1u << static_cast<unsigned>(command.Kind);
    return takers;
}

// "a", "a and b", "a, b and c", with `last` for " and ".
std::string Listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? last : ", ";
        text += names[i];
    }
    return text;
}

// An option given to a command that does not take it is refused with every option that goes with the
// same commands, and those commands: one line says where the option belongs and what else does.
std::string NotTaken(OptionId id) {
    const unsigned takers = Takers(id);
    std::vector<std::string> options, commands;
    for (const OptionRow& option : Options)
        if (Takers(option.Id) == takers) options.push_back(Dashed(option.Name));
    for (const CommandRow& command : Commands)
        if (takers & (1u << static_cast<unsigned>(command.Kind))) commands.push_back(Dashed(command.Name));
    return Listed(options, " and ") + (options.size() == 1 ? " goes with " : " go with ") +
           Listed(commands, " or ");
}

void TakeOption(CommandLine& command, OptionId id, const char* value) {
    switch (id) {
    case OptionId::Departure:
    case OptionId::Destination: {
        // A second report for one screen would silently win over the first.
        std::optional<std::string>& report =
            id == OptionId::Departure ? command.Departure : command.Destination;
        if (report) throw UsageError(Dashed(RowOf(id).Name) + " given twice: one report for each screen");
        report = value;
        return;
    }
    case OptionId::Time:
        command.Time = true;
        return;
    case OptionId::Print:
        command.Print = true;
        return;
    case OptionId::Runway:
        command.Runway = true;
        return;
    case OptionId::DryRun:
        command.DryRun = true;
        return;
    case OptionId::Assignment:
        command.Assignments.emplace_back(value);
        return;
    case OptionId::At:
        command.At = ReadUtcTime(value);
        command.AtFromNow = command.At ? std::nullopt : MinutesFromNow(value);
        if (!command.At && !command.AtFromNow)
            throw UsageError("--at takes a time in UTC such as 2026-12-24T18:00, or now, now-2h, now+30m, "
                             "not '" +
                             TerminalSafe(value) + "'");
        return;
    case OptionId::Within:
        command.WithinMinutes = WithinMinutes(value);
        if (!command.WithinMinutes)
            throw UsageError("--within takes hours from 0 to 744, such as 2 or 1.5, not '" +
                             TerminalSafe(value) + "'");
        return;
    case OptionId::EnRoute:
        // A comma tells a position from a station, whose identifier never has one.
        if (std::strchr(value, ',') != nullptr && !ReadDecimalPosition(value))
            throw UsageError("--enroute takes a station, or a position in decimal degrees such as "
                             "40.64,-73.78, not '" +
                             TerminalSafe(value) + "'");
        command.EnRoute = value;
        return;
    case OptionId::Forecast:
        command.Forecast = true;
        return;
    case OptionId::Arrive:
        command.Arrive = ReadUtcTime(value);
        command.ArriveFromNow = command.Arrive ? std::nullopt : MinutesFromNow(value);
        if (!command.Arrive && !command.ArriveFromNow)
            throw UsageError("--arrive takes a time in UTC such as 2026-12-24T21:35, or now, now+3h, "
                             "not '" +
                             TerminalSafe(value) + "'");
        return;
    case OptionId::Speed:
        command.SpeedKn = SpeedKnots(value);
        if (!command.SpeedKn)
            throw UsageError("--speed takes knots, a positive number such as 250 or 180.5, not '" +
                             TerminalSafe(value) + "'");
        return;
    case OptionId::Nearest:
        command.NearestNm = NearestMiles(value);
        if (!command.NearestNm)
            throw UsageError("--nearest takes whole nautical miles from 1 to 5400, such as 25, not '" +
                             TerminalSafe(value) + "'");
        return;
    case OptionId::Quiet:
        command.Quiet = true;
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// The help

// One screen of 24 lines, so that a terminal shows it whole, each line short of the last column.
constexpr std::size_t HelpWidth = 79;

std::string Usage(const OptionRow& option) {
    return Dashed(option.Name) + (option.Value ? std::string(" ") + option.Value : "");
}

// A command's synopsis in the words a line may break between: the command with its operands, then each
// option in brackets, two that exclude each other in one pair of them.
std::vector<std::string> Synopsis(const CommandRow& command) {
    std::vector<std::string> words{Dashed(command.Name) + " " + command.Operands};
    for (const OptionId id : command.Takes) {
        // An option that another excludes is shown in that one's pair.
        const auto excludes = [&](OptionId other) { return RowOf(other).Excludes == id; };
        if (std::ranges::any_of(command.Takes, excludes)) continue;
        const OptionRow& option = RowOf(id);
        std::string word =
            "[" + (option.Short ? std::string("-") + option.Short + " | " : "") + Usage(option);
        if (option.Excludes && Takes(command, *option.Excludes))
            word += " | " + Usage(RowOf(*option.Excludes));
        words.push_back(word + (option.Repeats ? "]..." : "]"));
    }
    return words;
}
} // namespace

std::span<const CommandRow> CommandTable() {
    return Commands;
}

std::span<const OptionRow> OptionTable() {
    return Options;
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
    // getopt_long moves the operands behind the options; it works on a copy.
    std::vector<std::string> words(argv, argv + argc);
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    std::string shortOptions = ":"; // first, so that a missing value is told from an unknown option
    for (const CommandRow& row : Commands)
        if (row.Short != 0) shortOptions += row.Short;
    for (const OptionRow& row : Options)
        if (row.Short != 0) shortOptions += row.Short;

    CommandLine command;
    std::optional<CommandKind> wins, batch;
    unsigned given = 0; // a bit for each option given
    optind = 0;         // a full new start, so that the parser may run more than once
    opterr = 0;         // the reports are this program's own
    for (;;) {
        const int value =
            getopt_long(argc, pointers.data(), shortOptions.c_str(), LongOptions.data(), nullptr);
        if (value == -1) break;
        if (value == ':') {
            const std::string word = pointers[static_cast<std::size_t>(optind - 1)];
            throw UsageError("option '" + TerminalSafe(word) + "' needs a value");
        }
        if (value == '?') {
            // A long option getopt does not know (optopt 0), or one given a value it does not take (its
            // value in optopt): the word is behind optind already. Otherwise a short option's letter.
            const bool longOption = optopt == 0 || optopt >= CommandValue;
            if (!longOption)
                throw UsageError("unknown option '-" +
                                 TerminalSafe(std::string(1, static_cast<char>(optopt))) + "'");
            const std::string word = pointers[static_cast<std::size_t>(optind - 1)];
            if (optopt != 0)
                throw UsageError("option '" + TerminalSafe(word.substr(0, word.find('='))) +
                                 "' takes no value");
            throw UsageError("unknown option '" + TerminalSafe(word) + "'");
        }
        if (const auto id = OptionOf(value)) {
            given |= Bit(*id);
            TakeOption(command, *id, optarg);
            continue;
        }
        const CommandRow& row = CommandOf(value);
        if (row.Wins) {
            if (!wins || row.Kind < *wins) wins = row.Kind; // the first in the table, whatever the order
            continue;
        }
        if (batch && *batch != row.Kind)
            throw UsageError(Dashed(RowOf(*batch).Name) + " and " + Dashed(row.Name) +
                             " cannot be given together");
        batch = row.Kind;
    }
    for (int i = optind; i < argc; ++i)
        command.Operands.emplace_back(pointers[static_cast<std::size_t>(i)]);

    if (wins) {
        command.Kind = *wins;
        return command;
    }
    command.Kind = batch.value_or(CommandKind::Edit);
    const CommandRow& row = RowOf(command.Kind);
    if (row.CheckOptions) row.CheckOptions(command);
    for (const OptionRow& option : Options)
        if ((given & Bit(option.Id)) && !Takes(row, option.Id)) throw UsageError(NotTaken(option.Id));
    if (command.WithinMinutes && !command.At && !command.AtFromNow)
        throw UsageError("--within bounds the age of the report at --at: give --at");
    for (const OptionRow& option : Options)
        if (option.Excludes && (given & Bit(option.Id)) && (given & Bit(*option.Excludes)))
            throw UsageError(Dashed(option.Name) + " and " + Dashed(RowOf(*option.Excludes).Name) +
                             " cannot be given together");
    const std::size_t count = command.Operands.size();
    if (count == 0 && row.Least > 0)
        throw UsageError(Dashed(row.Name) + " needs the name of an assignment file");
    if (count > row.Most)
        throw UsageError("one argument too many: '" + TerminalSafe(command.Operands[row.Most]) + "'");
    if (count < row.Least) throw UsageError(Dashed(row.Name) + " needs " + row.TooFew);
    if (row.CheckOperands) row.CheckOperands(command);
    return command;
}

std::string VersionText() {
    return "envedit " ENVEDIT_VERSION;
}

std::string HelpText() {
    const CommandRow& editor = RowOf(CommandKind::Edit);
    std::string text = std::string("Usage: envedit ") + editor.Operands + '\n';
    // Each command's synopsis starts a line and wraps under its first word; one that fits whole joins the
    // line before, if that holds whole ones only.
    const std::string start = "       envedit ", indent(start.size(), ' ');
    std::string line;
    bool joinable = false;
    for (const CommandRow& command : Commands) {
        if (command.Kind == CommandKind::Edit || !command.Operands) continue;
        const std::vector<std::string> words = Synopsis(command);
        std::string whole = words[0];
        for (std::size_t i = 1; i < words.size(); ++i)
            whole += " " + words[i];
        if (joinable && line.size() + 3 + whole.size() <= HelpWidth) {
            line += " | " + whole;
            continue;
        }
        if (!line.empty()) text += line + '\n';
        line = start + words[0];
        joinable = true;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (line.size() + 1 + words[i].size() <= HelpWidth) {
                line += " " + words[i];
                continue;
            }
            text += line + '\n';
            line = indent + words[i];
            joinable = false;
        }
    }
    text += line + '\n';
    text += std::string(editor.Help) + "\n\n";

    std::vector<std::pair<std::string, const char*>> entries; // the label, what it does
    for (const CommandRow& command : Commands)
        if (command.Help && *command.Name != '\0')
            entries.emplace_back((command.Short ? std::string("-") + command.Short + ", " : "    ") +
                                     Dashed(command.Name),
                                 command.Help);
    for (const OptionRow& option : Options)
        if (option.Help) entries.emplace_back("    " + Usage(option), option.Help);
    std::size_t width = 0;
    for (const auto& [label, help] : entries)
        width = std::max(width, label.size());
    for (const auto& [label, help] : entries)
        text += "  " + label + std::string(width - label.size() + 2, ' ') + help + '\n';
    return text + "Exit status: 0 all well; 1 a finding, a refused change or no report; 2 trouble:\n"
                  "usage, the file, unreadable input, a failed file operation. See envedit(1).\n";
}

std::optional<std::string> NamedFile(const CommandLine& command) {
    if (command.Kind != CommandKind::Edit || command.Operands.empty()) return std::nullopt;
    return command.Operands[0];
}

void SetLocaleFor(CommandKind kind) {
    if (kind == CommandKind::Help || kind == CommandKind::Version) return;
    if (kind == CommandKind::Edit) {
        std::setlocale(LC_ALL, "");
        return;
    }
    // A batch command's output is built by this program's own code; only the system's error texts follow
    // the locale. Where one locale is named for every category, the two the texts need are set alone:
    // loading every category took near half the system calls of the start.
    if (OneLocaleNamed()) {
        std::setlocale(LC_CTYPE, "");
        std::setlocale(LC_MESSAGES, "");
        return;
    }
    std::setlocale(LC_ALL, "");
}

int RunCommand(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err,
               bool inputIsTerminal, std::optional<SaveNames>* saved, std::optional<UtcTime> now) {
    const CommandRow& row = RowOf(command.Kind);
    if (!row.Run) throw std::logic_error("the interactive run is not a batch command");
    // Killed by the signal, a run would end between its listing and its save, or after the save with no
    // word of it.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) throw std::system_error(errno, std::system_category());
    std::optional<SaveNames> names;
    bool lostSaid = false;
    const int status = row.Run(
        command, CommandIo{in, out, err, inputIsTerminal, &names, now ? *now : ClockNow(), &lostSaid});
    if (saved) *saved = names;
    if (out.flush() || lostSaid) return status;
    err << "envedit: cannot write standard output";
    if (names)
        err << "; " << TerminalSafe(names->Disk) << " saved, previous version in "
            << TerminalSafe(names->Backup);
    err << '\n';
    return BatchTrouble;
}
