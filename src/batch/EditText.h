#pragma once
// What the import and its dry run need of the way a document writes values, without JSON itself: the
// values of a file as the export shows them, written as the export writes them, a value as a message
// quotes it, and the changes a dry run lists.

#include "assignment/AssignmentEdit.h"
#include "assignment/FileImage.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A text from the file as the screens show it: code page 437 as UTF-8, a control byte as its picture, NUL
// as a blank, trailing blanks left off. Whatever the bytes, it is valid UTF-8 without a control character:
// fit as it is for a JSON string and for a terminal line.
std::string FileTextAsUtf8(std::string_view bytes);

// The name a document gives the file: the last part of FileName, as UTF-8. A file name need not be UTF-8:
// each byte that is not part of valid UTF-8 becomes U+FFFD, in the export and in the import's comparison
// alike, so that a file's own export always names it.
std::string DocumentFileName(const std::string& fileName);

// An airport's members as the export shows them, for the departure or the destination.
struct ShownAirport {
    std::string Airport;
    long long ElevationFt = 0;
    std::optional<std::string> Runway; // none for an airport without runways
    std::vector<std::string> Runways;
};
ShownAirport AirportAsShown(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind);

// The altimeter's two-decimal text as a number: the nearest double, which prints as those decimals again.
double AltimeterNumber(std::uint16_t word);

// A value as a message quotes it, as a document writes it in ASCII, cut short when long.
std::string QuotedText(const std::string& text);
std::string QuotedTexts(const std::vector<std::string>& texts);

// A list of more layers than a block has: why it is refused ("has 3 entries, but there are 2 cloud
// layers"); nothing for one that fits.
std::optional<std::string> TooManyLayers(std::size_t given, bool clouds);

// What a weather field of the kind holds at `position`: a byte or a word.
std::uint16_t StoredAt(const FileImageBytes& image, std::int64_t position, EditKind kind);

// A value of the export: a whole number, the altimeter setting's real number, a text, null (the runway of
// an airport without runways) or a list of texts (its runways).
using ExportValue = std::variant<std::nullptr_t, long long, double, std::string, std::vector<std::string>>;
// The value as the export writes it, compact JSON: texts as UTF-8 with JSON's escapes, a real number in
// the fewest digits that read back as it, with ".0" when whole. A real is the altimeter's, so written
// without an exponent.
std::string DocumentText(const ExportValue& value);

// One value of an assignment's export and where it stands: in Phase (none for the members before the
// phases), in its weather when Weather is given, in layer Layer of List ("clouds" or "winds") when List is
// given, as Member; every name is a member table's. A list of runway names is one value. A weather
// member's value is kept as stored and made only when asked for: two leaves that store the same show the
// same.
struct ExportLeaf {
    const char* Phase = nullptr;
    const char* List = nullptr;
    std::size_t Layer = 0;
    const char* Member = nullptr;
    std::optional<EditKind> Weather; // the member's kind, for a weather value
    std::uint16_t Stored = 0;        // its stored value
    ExportValue Value;               // any other value
};
// The value as the export gives it.
ExportValue ValueOf(const ExportLeaf& leaf);
// Where a leaf stands as the import's messages write it: "departure.weather.clouds[1].top_ft".
std::string LeafPath(const ExportLeaf& leaf);

// Every value of the export of one offered assignment whose record is sound, in the export's order,
// without the objects and arrays around them: the export is built from them, and two of them are compared
// far more cheaply than two documents.
std::vector<ExportLeaf> ExportLeaves(const FileImageBytes& image, const DirectoryEntry& entry);

// One value an import changes, as the export shows it before and after.
struct ValueChange {
    int Index = 0;    // the assignment's directory index
    std::string Name; // its name as shown
    std::string Path; // inside the assignment: "departure.weather.altimeter_inhg"
    std::string Old;  // JSON text as the export writes it
    std::string New;
};

// The export's differences for every offered assignment whose record holds a changed byte: records may
// share bytes, so a change may show in an assignment a document does not name.
std::vector<ValueChange> ExportDifferences(const FileImageBytes& was, const FileImageBytes& now,
                                           const std::vector<DirectoryEntry>& directory);
