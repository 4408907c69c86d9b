#pragma once
// The JSON codec of the typed edit: a document read and decoded into edits (AssignmentEdit.h) for the
// import, edits written as a document for --print, and the values a command gives made as a document
// would give them. The apply step (Import.h) sees only the edits.

#include "assignment/AssignmentEdit.h"
#include "batch/Import.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// The most levels of arrays and objects a document may nest; its shape takes five.
inline constexpr std::size_t MaxDocumentDepth = 64;

// The document in `text`, or nothing after the one line that says why it cannot be taken, and where, was
// written to `err` ("envedit: <source> is not JSON: ..."): text that is not JSON (a NUL byte or anything
// but blanks after the document included), nesting deeper than MaxDocumentDepth, a number beyond the
// range of a double, a member given twice (named by its path). Nothing deeper than the limit is built.
std::optional<nlohmann::json> ReadDocument(std::string_view text, const std::string& source,
                                           std::ostream& err);

// The document of the export's shape (Export.h) as edits: every member it gives, each value as given
// with how a message quotes it; what is of the wrong shape or kind is kept as the problem to say at its
// place, so that the import says a document's problems in the document's order.
FileEdit DecodeDocument(const nlohmann::json& document);

// Values a command gives, as a document would give them.
Given<EditNumber> GivenNumberOf(long long value);
Given<EditNumber> GivenNumberOf(double value);
Given<std::string> GivenTextOf(const std::string& text);

// The edits as --print writes them: an assignment's members and a phase's in the order a command gives
// them (the index, the date and time, the phases; a phase's weather, then its runway), a weather object's
// and a layer's in the order of their names.
nlohmann::ordered_json EditsAsJson(const FileEdit& edit);
// A screen's weather as such a document writes it, its members in the order of their names.
nlohmann::ordered_json WeatherEditAsJson(const WeatherEdit& weather);

// The import of a document: decoded, then applied as its edits (Import.h).
int RunImport(const std::string& fileArg, const nlohmann::json& document, std::ostream& out,
              std::ostream& err, FileOps& files = SystemFileOps(), std::optional<SaveNames>* saved = nullptr,
              ImportMode mode = ImportMode::Save);
