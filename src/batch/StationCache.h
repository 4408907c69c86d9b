#pragma once
// The aviation weather service's station cache (stations.cache.json, often gzip-compressed): a JSON array
// of flat objects, one a station. It is decoded here, at the edge where the program reads JSON, into the
// weather layer's station places, as a stream of parse events: the cache is never held whole, only the
// station being read.

#include "system/FileOps.h"
#include "weather/Stations.h"
#include "weather/WeatherFiles.h"
#include "weather/WeatherInput.h"

#include <string>
#include <vector>

// Reads the station cache from the input's start, adding to table the stations wanted: by ICAO identifier
// icaoId, by three letters faaId; lat and lon in degrees, elev in metres. A wanted station without a
// position is said in notes and passed over; members of other names, and what nests inside a member (the
// siteType list), are not looked at. Throws WeatherFileError naming the file for one that is no array of
// objects or no JSON.
void ReadStationCache(WeatherInput& input, const StationIds& wanted, StationTable& table,
                      std::vector<std::string>& notes);

// Reads one station table, the world airport table or the station cache, told apart by its content
// (compressed or not; "-" for standard input), adding the stations wanted to table; a later file's place
// for a station is taken over an earlier one's, with a note where they disagree by more than 1 nm. Throws
// WeatherFileError for a file in neither form.
StationForm ReadStationFile(const std::string& name, const StationIds& wanted, StationTable& table,
                            std::vector<std::string>& notes, FileOps& ops = SystemFileOps());

// Reads the weather files in the order given, telling the station tables, the grid files and the point
// forecasts (put in GridFiles and PointFiles unread; a point forecast not on standard input, a grid there
// with its reader in GridStandardInput) among them by their content: a
// table is read after the weather files (a table on standard input where it stands, with what is known by
// then), keeping only the stations wanted: those asked for, those of the reports kept and those of the
// bulletins kept. The stations go into the reading's Stations, after the places the weather cache CSV
// gave; the notes of tables that disagree into its Notes. The forecasts kept are those forecasts asks for.
// With everyReportStation, the reports of every station are kept. Throws WeatherFileError.
WeatherReading ReadWeatherSources(const std::vector<std::string>& names, const StationIds& stations,
                                  const ChoiceRule& rule, FileOps& ops = SystemFileOps(),
                                  const ForecastWants& forecasts = {}, bool everyReportStation = false);
