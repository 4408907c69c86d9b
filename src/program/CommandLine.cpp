#include "program/CommandLine.h"

#include "batch/Batch.h"
#include "batch/FileSteps.h"
#include "batch/Import.h"
#include "batch/MetarCommand.h"
#include "batch/WeatherCommand.h"
#include "system/Version.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <istream>
#include <ostream>
#include <unistd.h>

namespace {
// Long options only; their values lie above every character, so that getopt's report of one given a
// value is never taken for a short option.
enum : int {
    OptionList = 256,
    OptionCheck,
    OptionExport,
    OptionImport,
    OptionMetar,
    OptionVersion,
    OptionDeparture,
    OptionDestination,
    OptionTime,
    OptionPrint,
    OptionWeather,
    OptionAssignment,
    OptionAt,
    OptionWithin,
    OptionRunway,
    OptionDryRun,
    OptionEnRoute,
};

constexpr option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, OptionVersion},
    {"list", no_argument, nullptr, OptionList},
    {"check", no_argument, nullptr, OptionCheck},
    {"export", no_argument, nullptr, OptionExport},
    {"import", no_argument, nullptr, OptionImport},
    {"metar", no_argument, nullptr, OptionMetar},
    {"departure", required_argument, nullptr, OptionDeparture},
    {"destination", required_argument, nullptr, OptionDestination},
    {"time", no_argument, nullptr, OptionTime},
    {"print", no_argument, nullptr, OptionPrint},
    {"weather", no_argument, nullptr, OptionWeather},
    {"assignment", required_argument, nullptr, OptionAssignment},
    {"at", required_argument, nullptr, OptionAt},
    {"within", required_argument, nullptr, OptionWithin},
    {"runway", no_argument, nullptr, OptionRunway},
    {"dry-run", no_argument, nullptr, OptionDryRun},
    {"enroute", required_argument, nullptr, OptionEnRoute},
    {nullptr, 0, nullptr, 0},
};

const char* OptionName(CommandKind kind) {
    switch (kind) {
    case CommandKind::List:
        return "--list";
    case CommandKind::Check:
        return "--check";
    case CommandKind::Export:
        return "--export";
    case CommandKind::Import:
        return "--import";
    case CommandKind::Metar:
        return "--metar";
    case CommandKind::Weather:
        return "--weather";
    default:
        return "";
    }
}

// --within's hours, whole or with a fraction, as minutes; none for anything else. A month bounds it: no
// weather file is read for reports older than that.
std::optional<int> WithinMinutes(const std::string& text) {
    double hours = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    if (error != std::errc() || end != text.data() + text.size() || !(hours >= 0 && hours <= 31 * 24))
        return std::nullopt;
    return static_cast<int>(std::nearbyint(hours * 60));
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

int Import(const CommandLine& command, std::istream& in, bool inputIsTerminal, std::ostream& out,
           std::ostream& err, std::optional<SaveNames>* saved) {
    const std::string& file = command.Operands[0];
    const bool fromInput = command.Operands.size() < 2 || command.Operands[1] == "-";
    const std::string source = fromInput ? "standard input" : Printable(command.Operands[1]);
    if (fromInput && inputIsTerminal)
        err << "envedit: reading the document from the terminal; end it with Ctrl-D\n";
    std::string text;
    const int error = fromInput ? ReadWholeStream(in, text) : ReadWholeFile(command.Operands[1], text);
    if (error == EFBIG) {
        err << "envedit: " << source << " is larger than the " << (MaxDocumentBytes >> 20)
            << " MiB a document may have\n";
        return BatchTrouble;
    }
    if (error != 0) {
        err << "envedit: cannot read " << source << ": " << std::strerror(error) << '\n';
        return BatchTrouble;
    }
    const auto document = ReadDocument(text, source, err);
    if (!document) return BatchTrouble;
    return RunImport(file, *document, out, err, SystemFileOps(), saved,
                     command.DryRun ? ImportMode::DryRun : ImportMode::Save);
}
} // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
    // getopt_long moves the operands behind the options; it works on a copy.
    std::vector<std::string> words(argv, argv + argc);
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);

    CommandLine command;
    bool help = false, version = false;
    std::optional<CommandKind> batch;
    optind = 0; // a full new start, so that the parser may run more than once
    opterr = 0; // the reports are this program's own
    for (;;) {
        const int option = getopt_long(argc, pointers.data(), ":h", LongOptions, nullptr);
        if (option == -1) break;
        if (option == ':') {
            const std::string word = pointers[static_cast<std::size_t>(optind - 1)];
            throw UsageError("option '" + Printable(word) + "' needs a value");
        }
        if (option == '?') {
            // A long option getopt does not know (optopt 0), or one given a value it does not take (its
            // value in optopt): the word is behind optind already. Otherwise a short option's letter.
            const bool longOption = optopt == 0 || optopt == 'h' || optopt >= OptionList;
            if (!longOption)
                throw UsageError("unknown option '-" + Printable(std::string(1, static_cast<char>(optopt))) +
                                 "'");
            const std::string word = pointers[static_cast<std::size_t>(optind - 1)];
            if (optopt != 0)
                throw UsageError("option '" + Printable(word.substr(0, word.find('='))) + "' takes no value");
            throw UsageError("unknown option '" + Printable(word) + "'");
        }
        if (option == 'h') {
            help = true;
            continue;
        }
        if (option == OptionVersion) {
            version = true;
            continue;
        }
        if (option == OptionDeparture || option == OptionDestination) {
            // A second report for one screen would silently win over the first.
            const bool departure = option == OptionDeparture;
            std::optional<std::string>& report = departure ? command.Departure : command.Destination;
            if (report)
                throw UsageError(std::string(departure ? "--departure" : "--destination") +
                                 " given twice: one report for each screen");
            report = optarg;
            continue;
        }
        if (option == OptionTime || option == OptionPrint || option == OptionRunway ||
            option == OptionDryRun) {
            if (option == OptionTime) command.Time = true;
            if (option == OptionPrint) command.Print = true;
            if (option == OptionRunway) command.Runway = true;
            if (option == OptionDryRun) command.DryRun = true;
            continue;
        }
        if (option == OptionEnRoute) {
            command.EnRoute = optarg;
            continue;
        }
        if (option == OptionAssignment) {
            command.Assignments.emplace_back(optarg);
            continue;
        }
        if (option == OptionAt) {
            command.At = ReadUtcTime(optarg);
            if (!command.At)
                throw UsageError("--at takes a time in UTC such as 2026-12-24T18:00, not '" +
                                 Printable(optarg) + "'");
            continue;
        }
        if (option == OptionWithin) {
            command.WithinMinutes = WithinMinutes(optarg);
            if (!command.WithinMinutes)
                throw UsageError("--within takes hours from 0 to 744, such as 2 or 1.5, not '" +
                                 Printable(optarg) + "'");
            continue;
        }
        const CommandKind kind = option == OptionList     ? CommandKind::List
                                 : option == OptionCheck  ? CommandKind::Check
                                 : option == OptionExport ? CommandKind::Export
                                 : option == OptionImport ? CommandKind::Import
                                 : option == OptionMetar  ? CommandKind::Metar
                                                          : CommandKind::Weather;
        if (batch && *batch != kind)
            throw UsageError(std::string(OptionName(*batch)) + " and " + OptionName(kind) +
                             " cannot be given together");
        batch = kind;
    }
    for (int i = optind; i < argc; ++i)
        command.Operands.emplace_back(pointers[static_cast<std::size_t>(i)]);

    if (help) {
        command.Kind = CommandKind::Help;
        return command;
    }
    if (version) {
        command.Kind = CommandKind::Version;
        return command;
    }
    command.Kind = batch.value_or(CommandKind::Edit);
    if (command.Kind == CommandKind::Metar) {
        if (!command.Departure && !command.Destination)
            throw UsageError("--metar needs a report: --departure REPORT, --destination REPORT or both");
        if (command.Time && !command.Departure)
            throw UsageError("--time takes the time from the departure report: give --departure");
    } else if (command.Departure || command.Destination) {
        throw UsageError("--departure and --destination go with --metar");
    }
    const bool weather = command.Kind == CommandKind::Weather;
    if (!weather && command.Kind != CommandKind::Metar && (command.Time || command.Print || command.Runway))
        throw UsageError("--time, --print and --runway go with --metar or --weather");
    if (!weather && (!command.Assignments.empty() || command.At || command.WithinMinutes || command.EnRoute))
        throw UsageError("--assignment, --at, --within and --enroute go with --weather");
    if (command.WithinMinutes && !command.At)
        throw UsageError("--within bounds the age of the report at --at: give --at");
    if (command.DryRun && command.Kind != CommandKind::Import && command.Kind != CommandKind::Metar &&
        !weather)
        throw UsageError("--dry-run goes with --import, --metar or --weather");
    // Printing the document writes nothing already; a dry run of it would say nothing more.
    if (command.DryRun && command.Print) throw UsageError("--print and --dry-run cannot be given together");
    const std::size_t most = command.Kind == CommandKind::Edit || command.Kind == CommandKind::List ||
                                     command.Kind == CommandKind::Check
                                 ? 1
                             : weather ? command.Operands.size()
                                       : 2;
    if (command.Kind != CommandKind::Edit && command.Operands.empty())
        throw UsageError(std::string(OptionName(command.Kind)) + " needs the name of an assignment file");
    if (command.Operands.size() > most)
        throw UsageError("one argument too many: '" + Printable(command.Operands[most]) + "'");
    if (command.Kind == CommandKind::Metar && command.Operands.size() < 2)
        throw UsageError("--metar needs the assignment: its directory index or its name");
    if (weather && command.Operands.size() < 2)
        throw UsageError("--weather needs one or more weather files after the assignment file");
    if (weather && std::count(command.Operands.begin() + 1, command.Operands.end(), "-") > 1)
        throw UsageError("--weather reads standard input ('-') once");
    return command;
}

std::string VersionText() {
    return "envedit " ENVEDIT_VERSION;
}

std::string HelpText() {
    // One screen of 24 lines, so that a terminal shows it whole.
    return "Usage: envedit [FILE]\n"
           "       envedit --list FILE | --check FILE | --export FILE [ASSIGNMENT]\n"
           "       envedit --import FILE [JSON] [--dry-run]\n"
           "       envedit --metar FILE ASSIGNMENT [--departure REPORT]\n"
           "               [--destination REPORT] [--time] [--runway] [--print | --dry-run]\n"
           "       envedit --weather FILE WEATHER... [--assignment A]... [--at TIME]\n"
           "               [--within HOURS] [--enroute STN] [--time] [--runway]\n"
           "               [--print | --dry-run]\n"
           "Edit the weather of the flight assignments in an assignment file. With no\n"
           "option the full-screen editor starts; a FILE given is taken at its prompt.\n"
           "\n"
           "  -h, --help     show this help and end (--version: the version)\n"
           "      --list     list every directory entry and its state: ok, repair, damaged\n"
           "      --check    list the offered assignments that need repair or are damaged\n"
           "      --export   write the offered assignments, or ASSIGNMENT, as JSON\n"
           "      --import   apply a JSON document (the file JSON, or standard input), save\n"
           "      --metar    set ASSIGNMENT's weather from METAR reports, each one argument\n"
           "      --weather  set weather and winds aloft from weather files (- for input)\n"
           "      --at TIME  the latest reports at TIME (UTC), --within HOURS before (2)\n"
           "      --time     the time, and the date when known, from the departure report\n"
           "      --runway   also the runway that fits the new surface wind\n"
           "      --print    print the import document; --dry-run: list what would change\n"
           "Exit status: 0 all well; 1 a finding, a refused change or no report; 2 trouble:\n"
           "usage, the file, unreadable input, a failed file operation. See envedit(1).\n";
}

std::optional<std::string> NamedFile(const CommandLine& command) {
    if (command.Kind != CommandKind::Edit || command.Operands.empty()) return std::nullopt;
    return command.Operands[0];
}

int RunCommand(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err,
               bool inputIsTerminal, std::optional<SaveNames>* saved) {
    switch (command.Kind) {
    case CommandKind::Help:
        out << HelpText();
        return 0;
    case CommandKind::Version:
        out << VersionText() << '\n';
        return 0;
    case CommandKind::List:
        return RunList(command.Operands[0], out, err);
    case CommandKind::Check:
        return RunCheck(command.Operands[0], out, err);
    case CommandKind::Export:
        return RunExport(command.Operands[0],
                         command.Operands.size() > 1 ? std::optional(command.Operands[1]) : std::nullopt, out,
                         err);
    case CommandKind::Import:
        return Import(command, in, inputIsTerminal, out, err, saved);
    case CommandKind::Metar:
        return RunMetar(MetarRequest{command.Operands[0], command.Operands[1], command.Departure,
                                     command.Destination, command.Time, command.Print, command.Runway,
                                     command.DryRun},
                        out, err, SystemFileOps(), saved);
    case CommandKind::Weather: {
        WeatherRequest request{command.Operands[0],
                               {command.Operands.begin() + 1, command.Operands.end()},
                               command.Assignments,
                               {},
                               command.Print};
        if (command.At) request.Options.Rule.At = command.At;
        if (command.WithinMinutes) request.Options.Rule.WithinMinutes = *command.WithinMinutes;
        request.Options.SetTime = command.Time;
        request.Options.Runway = command.Runway;
        request.DryRun = command.DryRun;
        request.Options.EnRoute = command.EnRoute;
        return RunWeather(request, out, err, SystemFileOps(), saved);
    }
    case CommandKind::Edit:
        break;
    }
    throw std::logic_error("the interactive run is not a batch command");
}
