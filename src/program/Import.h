#pragma once
// Changing a file's weather from a JSON document of the export's shape (Export.h), as typing the values
// into the screens would: the same judgement of every value, the same bytes stored, then the two checks on
// every assignment changed and one save with its backup.

#include "assignment/Saving.h"
#include "system/FileOps.h"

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

// Applies `document` to the file named `fileArg` (found as the prompt finds it). The document holds any
// subset of the offered assignments, each found by "index", or by "name" when it has no index, and any
// subset of their fields; a layer entry names only what it changes. A value equal to what the export gives
// for the bytes as loaded leaves its field untouched. Members that only identify ("file", "name",
// "airport", "elevation_ft", "runways") must match the file.
//
// Gives the exit status: 0 when the document was applied and saved, or changed nothing (nothing is then
// written); 1 when it holds problems, each written to `err` as one line naming its JSON path (nothing is
// written); 2 for trouble with the file or a failed file operation (its run-time error on `err`).
// Repairs and the closing summary go to `out`; the names of a save that took place go to `saved` as well,
// so that a caller whose `out` failed can still tell where the file and its backup are.
int RunImport(const std::string& fileArg, const nlohmann::json& document, std::ostream& out,
              std::ostream& err, FileOps& files = SystemFileOps(), std::optional<SaveNames>* saved = nullptr);
