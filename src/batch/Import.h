#pragma once
// Changing a file's weather from a JSON document of the export's shape (Export.h), or from the same
// document made by a command in the members the import looks for (ImportDocument), as typing the values
// into the screens would: the same judgement of every value, the same bytes stored, then the two checks on
// every assignment changed and one save with its backup. A JSON document is taken one assignment at a time
// into those members and applied so: both are one import.

#include "assignment/Loading.h"
#include "assignment/Saving.h"
#include "batch/Batch.h"
#include "system/FileOps.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most levels of arrays and objects a document may nest; its shape takes five.
inline constexpr std::size_t MaxDocumentDepth = 64;

// The document in `text`, or nothing after the one line that says why it cannot be taken, and where, was
// written to `err` ("envedit: <source> is not JSON: ..."): text that is not JSON (a NUL byte or anything
// but blanks after the document included), nesting deeper than MaxDocumentDepth, a number beyond the
// range of a double, a member given twice (named by its path). Nothing deeper than the limit is built.
std::optional<nlohmann::json> ReadDocument(std::string_view text, const std::string& source,
                                           std::ostream& err);

// One value an import changes, as the export shows it before and after.
struct ValueChange {
    int Index = 0;    // the assignment's directory index
    std::string Name; // its name as shown
    std::string Path; // inside the assignment: "departure.weather.altimeter_inhg"
    std::string Old;  // JSON text as the export writes it
    std::string New;
};

// Whether a command that changes the file saves it or only says what it would change.
enum class ImportMode { Save, DryRun };

// What applying a document did to an image.
struct ImportOutcome {
    // One line each, "<JSON path>: <why>"; when there is any, the image is as it was given.
    std::vector<std::string> Problems;
    // For a dry run: every value of the export that differs, the checks' repairs included, in directory
    // order and, inside an assignment, in the export's order. A save lists none.
    std::vector<ValueChange> Changes;
    // "assignment 0 (NAME) repaired: route length stored 10, computed 12", one per assignment repaired.
    std::vector<std::string> Repairs;
    std::size_t ChangedAssignments = 0; // the document's assignments whose stored bytes changed
};

// A document as the import takes it from a command that makes one (--weather): its members where the
// import looks for them instead of in JSON objects, each value given a JSON value of its own, so that every
// rule of the import holds for it as for the same document written out. A member not given is null.
using GivenValue = const nlohmann::json*;

// A layer entry: a cloud layer's top, bottom and density, a wind layer's top, bottom, direction and speed.
struct GivenLayer {
    std::vector<std::string> Problems; // of its shape, said before its values
    GivenValue Top = nullptr, Bottom = nullptr, Density = nullptr, Direction = nullptr, Speed = nullptr;
};

// "clouds" or "winds".
struct GivenLayers {
    std::vector<std::string> Problems;
    std::vector<GivenLayer> Entries;
};

struct GivenWeather {
    std::vector<std::string> Problems;
    GivenValue Altimeter = nullptr, Temperature = nullptr;
    std::optional<GivenLayers> Clouds, Winds;
};

struct GivenPhase {
    std::vector<std::string> Problems;
    GivenValue Airport = nullptr, Elevation = nullptr, Runways = nullptr, Runway = nullptr;
    std::optional<GivenWeather> Weather;
};

struct GivenAssignment {
    std::size_t Number = 0;            // its place in the document's list
    std::vector<std::string> Problems; // of its shape, said before it is looked for
    GivenValue Index = nullptr, Name = nullptr, Date = nullptr, Time = nullptr, FlightLevel = nullptr;
    std::optional<GivenPhase> Departure, EnRoute, Destination;
};

// The whole document; it holds the values its members point to.
class ImportDocument {
public:
    ImportDocument() = default;
    ImportDocument(ImportDocument&&) = default;
    ImportDocument& operator=(ImportDocument&&) = default;

    GivenValue File = nullptr;
    std::vector<GivenAssignment> Assignments;

    // A value kept for a member to point to; it stays where it is while the document lives.
    GivenValue Hold(nlohmann::json value) { return &values_.emplace_back(std::move(value)); }

private:
    std::deque<nlohmann::json> values_;
};

// Applies `document` to `image`, the file named `fileName` as loaded and locked, whose directory is
// `directory`, as typing the values into the screens would, then runs the two checks on every assignment
// it changed. The document holds any subset of the offered assignments, each found by "index", or by
// "name" when it has no index, and any subset of their fields; a layer entry names only what it changes.
// A value equal to what the export gives for the bytes as loaded leaves its field untouched. Members that
// only identify ("file", "name", "airport", "elevation_ft", "runways") must match the file. Writes nothing
// to disk and no stream.
ImportOutcome ApplyDocument(FileImageBytes& image, const std::vector<DirectoryEntry>& directory,
                            const std::string& fileName, const nlohmann::json& document, ImportMode mode);
ImportOutcome ApplyDocument(FileImageBytes& image, const std::vector<DirectoryEntry>& directory,
                            const std::string& fileName, const ImportDocument& document, ImportMode mode);

// ApplyDocument on a file opened for writing and locked (OpenOfferedFile), then its report and the save.
// Gives the exit status: 0 when the document was applied and saved, or changed nothing (nothing is then
// written); 1 when it holds problems, each written to `err` as one line naming its JSON path (nothing is
// written); 2 for a failed file operation (its run-time error on `err`). Repairs and the closing summary
// go to `out`; the names of a save that took place go to `saved` as well, so that a caller whose `out`
// failed can still tell where the file and its backup are. A dry run writes nothing and prints every
// changed value instead, "assignment 0 (NAME): PATH OLD -> NEW", then the repairs and a summary that says
// "would".
int ImportOpened(OfferedFile& opened, const nlohmann::json& document, ImportMode mode, std::ostream& out,
                 std::ostream& err, FileOps& files, std::optional<SaveNames>* saved = nullptr);
int ImportOpened(OfferedFile& opened, const ImportDocument& document, ImportMode mode, std::ostream& out,
                 std::ostream& err, FileOps& files, std::optional<SaveNames>* saved = nullptr);

// Opens, locks and loads the file named `fileArg` (found as the prompt finds it), then ImportOpened; a file
// that cannot be opened for writing is trouble (status 2).
int RunImport(const std::string& fileArg, const nlohmann::json& document, std::ostream& out,
              std::ostream& err, FileOps& files = SystemFileOps(), std::optional<SaveNames>* saved = nullptr,
              ImportMode mode = ImportMode::Save);
