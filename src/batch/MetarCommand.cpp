#include "batch/MetarCommand.h"

#include "assignment/FileSteps.h"
#include "batch/Batch.h"
#include "batch/EditCodec.h"
#include "batch/Export.h"
#include "batch/Import.h"
#include "batch/Metar.h"
#include "system/FileLock.h"

#include <ostream>

namespace {
struct Phase {
    const char* Option; // "--departure"
    const char* Member; // "departure"
    const char* Role;   // "departure airport"
    ScreenKind Kind;
};
constexpr Phase DeparturePhase{"--departure", "departure", "departure airport", ScreenKind::Departure};
constexpr Phase DestinationPhase{"--destination", "destination", "destination airport",
                                 ScreenKind::Destination};

// The weather a report gives one screen, or nothing after its problem was written to `err`. What the
// report holds that no field takes, and what is stored other than reported, is noted on `err` too: standard
// output is the import's, or with --print the document's alone.
std::optional<WeatherEdit> ScreenWeatherOfReport(const Phase& phase, const std::string& text,
                                                 const FileImageBytes& image, const WalkedRecord& walked,
                                                 bool setTime, MetarReport& report, std::ostream& err) {
    try {
        report = ParseMetar(text);
    } catch (const MetarError& error) {
        err << "envedit: " << phase.Option << ": " << TerminalSafe(error.what()) << '\n';
        return std::nullopt;
    }
    const std::string airport =
        FileTextAsUtf8(phase.Kind == ScreenKind::Departure ? walked.DepartureId : walked.DestinationId);
    if (report.Station != airport) {
        err << "envedit: " << phase.Option << ": report for " << report.Station << ", " << phase.Role
            << " is " << airport << '\n';
        return std::nullopt;
    }
    ReportWeather given;
    try {
        given = ReportWeatherOf(report, ReadScreenWeather(image, walked.Positions, phase.Kind));
    } catch (const MetarError& error) {
        err << "envedit: " << phase.Option << ": " << TerminalSafe(error.what()) << '\n';
        return std::nullopt;
    }
    const auto note = [&](const std::string& said) {
        err << "envedit: " << phase.Option << ": " << said << '\n';
    };
    // A report names the day and the time, never the month: the date stays as it is.
    if (setTime) note("ignored day " + std::to_string(report.Day) + " (--time sets the time of day only)");
    for (const std::string& ignored : report.Ignored)
        note("ignored " + TerminalSafe(ignored));
    for (const std::string& notRead : report.NotRead)
        note("not read: " + TerminalSafe(notRead));
    for (const std::string& approximated : report.Approximated)
        note(TerminalSafe(approximated));
    for (const std::string& stored : MetarStoredNotes(report))
        note(stored);
    for (const std::string& stored : given.Stored)
        note(stored);
    if (given.CloudsKept) note("no sky group: the sky is unknown, the clouds stay as they are");
    return WeatherEditOf(given);
}

// The document as --metar prints it gives the time after the departure whose report it comes from.
nlohmann::ordered_json TimeAfterDeparture(nlohmann::ordered_json document) {
    for (nlohmann::ordered_json& assignment : document.at("assignments")) {
        if (!assignment.contains("time")) continue;
        nlohmann::ordered_json ordered = nlohmann::ordered_json::object();
        for (auto& [name, value] : assignment.items()) {
            if (name == "time") continue;
            ordered[name] = value;
            if (name == "departure") ordered["time"] = assignment.at("time");
        }
        assignment = std::move(ordered);
    }
    return document;
}

void AddRunway(const Phase& phase, const FileImageBytes& image, const WalkedRecord& walked,
               const MetarReport& report, PhaseEdit& given, std::ostream& err) {
    std::vector<std::string> notes;
    if (const auto runway = WindRunway(AirportAsShown(image, walked, phase.Kind), report, notes))
        given.Runway = GivenTextOf(*runway);
    for (const std::string& note : notes)
        err << "envedit: " << phase.Option << ": " << TerminalSafe(note) << '\n';
}
} // namespace

int RunMetar(const MetarRequest& request, std::ostream& out, std::ostream& err, FileOps& files,
             std::optional<SaveNames>* saved) {
    // One open, one lock and one load: the document is made from the image the import then changes. Only
    // printing leaves the file as it is, and takes a file that can only be read.
    std::optional<FileLock> lock;
    std::optional<OfferedFile> opened;
    FileEdit edits;
    const int made = WithRuntimeErrors(err, [&] {
        opened = request.Print ? OpenOfferedFile(request.FileArg, err, files)
                               : OpenOfferedFile(request.FileArg, err, files, &lock, FileUse::Write);
        if (!opened) return BatchTrouble;
        const OpenedFile& state = *opened->File;
        const auto entry = NamedEntry(opened->Directory, request.Assignment, err);
        if (!entry) return BatchTrouble;
        const EditableRecord located = LocateEditableRecord(state.FileImage, entry->RecordOffset);
        if (!located.Walked) {
            err << "envedit: assignment " << entry->Index << " (" << FileTextAsUtf8(entry->Name)
                << "): " << located.Refusal << "\n";
            return BatchTrouble;
        }
        const WalkedRecord& walked = *located.Walked;

        AssignmentEdit& assignment = edits.Assignments.emplace_back();
        assignment.Index = GivenNumberOf(static_cast<long long>(entry->Index));
        MetarReport report;
        if (request.Departure) {
            auto weather = ScreenWeatherOfReport(DeparturePhase, *request.Departure, state.FileImage, walked,
                                                 request.SetTime, report, err);
            if (!weather) return BatchTrouble;
            PhaseEdit& departure = assignment.Departure.emplace();
            departure.Weather = std::move(*weather);
            if (request.Runway) AddRunway(DeparturePhase, state.FileImage, walked, report, departure, err);
            if (request.SetTime) assignment.Time = GivenTextOf(MetarTimeText(report));
        }
        if (request.Destination) {
            auto weather = ScreenWeatherOfReport(DestinationPhase, *request.Destination, state.FileImage,
                                                 walked, false, report, err);
            if (!weather) return BatchTrouble;
            PhaseEdit& destination = assignment.Destination.emplace();
            destination.Weather = std::move(*weather);
            if (request.Runway)
                AddRunway(DestinationPhase, state.FileImage, walked, report, destination, err);
        }
        edits.File = GivenTextOf(DocumentFileName(state.FileName));
        if (request.Print) out << TimeAfterDeparture(EditsAsJson(edits)).dump(2) << '\n';
        return BatchAllWell;
    });
    if (made != BatchAllWell || request.Print) return made;
    return ImportOpened(*opened, edits, request.DryRun ? ImportMode::DryRun : ImportMode::Save, out, err,
                        files, saved);
}
