#include "program/MetarCommand.h"

#include "console/MessageStop.h"
#include "program/Batch.h"
#include "program/Export.h"
#include "program/FileSteps.h"
#include "program/Import.h"
#include "program/Metar.h"

#include <ostream>

namespace {
struct Phase {
    const char* Option; // "--departure"
    const char* Member; // "departure"
    const char* Role;   // "departure airport"
};
constexpr Phase DeparturePhase{"--departure", "departure", "departure airport"};
constexpr Phase DestinationPhase{"--destination", "destination", "destination airport"};

// The weather a report gives one screen, or nothing after its problem was written to `err`. What the
// report holds that no field takes, and what is stored other than reported, is noted on `err` too: standard
// output is the import's, or with --print the document's alone.
std::optional<nlohmann::json> ReportWeather(const Phase& phase, const std::string& text,
                                            const nlohmann::json& assignment, bool setTime,
                                            MetarReport& report, std::ostream& err) {
    try {
        report = ParseMetar(text);
    } catch (const MetarError& error) {
        err << "envedit: " << phase.Option << ": " << Printable(error.what()) << '\n';
        return std::nullopt;
    }
    const nlohmann::json& screen = assignment.at(phase.Member);
    const std::string airport = screen.at("airport").get<std::string>();
    if (report.Station != airport) {
        err << "envedit: " << phase.Option << ": report for " << report.Station << ", " << phase.Role
            << " is " << airport << '\n';
        return std::nullopt;
    }
    nlohmann::json weather;
    try {
        weather = MetarWeather(report, screen);
    } catch (const MetarError& error) {
        err << "envedit: " << phase.Option << ": " << Printable(error.what()) << '\n';
        return std::nullopt;
    }
    const auto note = [&](const std::string& text) {
        err << "envedit: " << phase.Option << ": " << text << '\n';
    };
    // A report names the day and the time, never the month: the date stays as it is.
    if (setTime) note("ignored day " + std::to_string(report.Day) + " (--time sets the time of day only)");
    for (const std::string& ignored : report.Ignored)
        note("ignored " + Printable(ignored));
    for (const std::string& approximated : report.Approximated)
        note(Printable(approximated));
    for (const std::string& stored : MetarStoredNotes(report))
        note(stored);
    return weather;
}

void AddRunway(const Phase& phase, const nlohmann::json& assignment, const MetarReport& report,
               nlohmann::ordered_json& given, std::ostream& err) {
    std::vector<std::string> notes;
    if (const auto runway = WindRunway(assignment.at(phase.Member), report, notes)) given["runway"] = *runway;
    for (const std::string& note : notes)
        err << "envedit: " << phase.Option << ": " << Printable(note) << '\n';
}
} // namespace

int RunMetar(const MetarRequest& request, std::ostream& out, std::ostream& err, FileOps& files,
             std::optional<SaveNames>* saved) {
    nlohmann::ordered_json document;
    const int opened = WithRuntimeErrors(err, [&] {
        const auto opened = OpenOfferedFile(request.FileArg, err, files, nullptr,
                                            request.Print ? FileUse::Read : FileUse::Write);
        if (!opened) return BatchTrouble;
        const ProgramState& state = *opened->State;
        const std::vector<DirectoryEntry>& directory = opened->Directory;
        const auto entry = NamedEntry(directory, request.Assignment, err);
        if (!entry) return BatchTrouble;
        if (const auto damage = RecordDamage(state.FileImage, entry->RecordOffset)) {
            err << "envedit: assignment " << entry->Index << " (" << ShownText(entry->Name)
                << "): " << BatchStopText(DamagedRecordMessage) << " (" << *damage << ")\n";
            return BatchTrouble;
        }
        const nlohmann::json current = ExportAssignment(state.FileImage, *entry);

        nlohmann::ordered_json assignment{{"index", entry->Index}};
        MetarReport report;
        if (request.Departure) {
            const auto weather =
                ReportWeather(DeparturePhase, *request.Departure, current, request.SetTime, report, err);
            if (!weather) return BatchTrouble;
            assignment["departure"] = {{"weather", *weather}};
            if (request.Runway) AddRunway(DeparturePhase, current, report, assignment["departure"], err);
            if (request.SetTime) assignment["time"] = MetarTimeText(report);
        }
        if (request.Destination) {
            const auto weather =
                ReportWeather(DestinationPhase, *request.Destination, current, false, report, err);
            if (!weather) return BatchTrouble;
            assignment["destination"] = {{"weather", *weather}};
            if (request.Runway) AddRunway(DestinationPhase, current, report, assignment["destination"], err);
        }
        document = {{"file", DocumentFileName(state.FileName)}, {"assignments", {assignment}}};
        return BatchAllWell;
    });
    if (opened != BatchAllWell) return opened;
    if (request.Print) {
        out << document.dump(2) << '\n';
        return BatchAllWell;
    }
    return RunImport(request.FileArg, nlohmann::json(document), out, err, files, saved);
}
