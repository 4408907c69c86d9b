#pragma once
// The assignments of a file as JSON: every value as the editor's field shows it for the stored bytes, so
// that a document says what the screens say. The import reads the same shape (Import.h).

#include "assignment/AssignmentEdit.h"
#include "assignment/FileImage.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "assignment/Weather.h"
#include "batch/EditText.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One offered assignment whose record is sound (RecordDamage gives nothing):
//   {"index", "name", "date", "time", "flight_level",
//    "departure": {"airport", "elevation_ft", "runway", "runways", "weather"}, "enroute": {"weather"},
//    "destination": {the same as the departure}}
// with weather {"altimeter_inhg", "temperature_c", "clouds": [2 layers], "winds": [surface, 1, 2, 3]}. A
// runway is null, and the runways empty, for an airport without runways.
// Its members come in the order of the screens, as the export writes them.
nlohmann::ordered_json ExportAssignmentInOrder(const FileImageBytes& image, const DirectoryEntry& entry);
