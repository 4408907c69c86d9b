#pragma once
// A sample assignment file of our own making: IFR flights between US airports with their runways, routes
// with altitude texts, and weather for each phase; two entries that are not offered, and one record whose
// stored route distance is off, so that choosing it shows the repair.

#include "AssignmentBuilder.h"

#include <string>

inline constexpr const char* SampleFileName = "USA.FAL";

FileSpec SampleFileSpec();
// The name of the offered assignment whose stored route distance is off.
std::string SampleRepairName();

// Writes USA.FAL into `folder`. An existing file is replaced only when `force` is set. Gives 0 on success;
// otherwise 1 with the reason in `message`. On success `message` says what was written.
int WriteSampleFile(const std::string& folder, bool force, std::string& message);
