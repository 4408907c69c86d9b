#pragma once
// "--metar": real weather from METAR reports, turned into an import document for the departure and
// destination screens of one assignment, then imported (or only printed) with every rule of the import.

#include "assignment/Saving.h"
#include "system/FileOps.h"

#include <iosfwd>
#include <optional>
#include <string>

struct MetarRequest {
    std::string FileArg;
    std::string Assignment; // a directory index or an exact name, as for --export
    std::optional<std::string> Departure;
    std::optional<std::string> Destination;
    bool SetTime = false; // the assignment's time from the departure report's day-time group
    bool Print = false;   // print the document instead of importing it
    bool Runway = false;  // on each screen given a report, the runway that fits its surface wind
    bool DryRun = false;  // import it without writing, saying what would change
};

// Gives the exit status of the import: 0 imported or printed, 1 a value refused (nothing written), 2 a
// report that is not a METAR report, a station that is not the screen's airport, or the other troubles of
// the batch commands. A save's names go to `saved`, as the import gives them.
int RunMetar(const MetarRequest& request, std::ostream& out, std::ostream& err,
             FileOps& files = SystemFileOps(), std::optional<SaveNames>* saved = nullptr);
