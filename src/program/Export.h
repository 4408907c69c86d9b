#pragma once
// The assignments of a file as JSON: every value as the editor's field shows it for the stored bytes, so
// that a document says what the screens say. The import reads the same shape (Import.h).

#include "assignment/FileImage.h"
#include "assignment/Loading.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// A text from the file as the screens show it: code page 437 as UTF-8, a control byte as its picture, NUL
// as a blank, trailing blanks left off.
std::string ShownText(std::string_view bytes);

// The name a document gives the file: the last part of FileName.
std::string DocumentFileName(const std::string& fileName);

// One offered assignment whose record is sound (RecordDamage gives nothing):
//   {"index", "name", "date", "time", "flight_level",
//    "departure": {"airport", "elevation_ft", "runway", "runways", "weather"}, "enroute": {"weather"},
//    "destination": {the same as the departure}}
// with weather {"altimeter_inhg", "temperature_c", "clouds": [2 layers], "winds": [surface, 1, 2, 3]}. A
// runway is null, and the runways empty, for an airport without runways.
nlohmann::ordered_json ExportAssignment(const FileImageBytes& image, const DirectoryEntry& entry);
