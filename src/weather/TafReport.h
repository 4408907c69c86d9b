#pragma once
// Reading a terminal forecast (TAF) into its periods and their values. Pure: text in, values out. Its
// periods' conditions are the report grammar's groups, read by the same code (ReportGroups.h).

#include "weather/FileTimes.h"
#include "weather/MetarReport.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A forecast that cannot be read; what() is the one-line reason, naming the group that breaks it.
struct TafError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class TafChangeKind {
    From,      // FMDDHHMM: the conditions from then on, replacing all
    Becoming,  // BECMG DDHH/DDHH: the groups it gives, from the end of its period on
    Temporary, // TEMPO (or INTER) DDHH/DDHH, perhaps after a PROB: never applied
    Probable,  // PROB30 or PROB40 DDHH/DDHH alone: never applied
};

// Every time of a forecast is in minutes as UtcMinutes counts them.
struct TafChange {
    TafChangeKind Kind = TafChangeKind::From;
    std::string Head;                // "FM242100", "BECMG 2420/2422", "PROB30 TEMPO 2418/2422"
    std::string Text;                // the whole group as written, without temperature groups
    std::int64_t Begin = 0, End = 0; // an FM's End is its Begin
    int Probability = 0;             // 30 or 40 after a PROB, else 0
    MetarReport Conditions;          // its station and time are left empty
};

// TXtt/DDHHZ or TNtt/DDHHZ: the forecast's highest or lowest temperature and when it is reached.
struct TafTemperature {
    bool Highest = true;
    int Celsius = 0;
    std::int64_t At = 0;
    std::string Text;
};

struct TafReport {
    std::string Station;
    bool Amended = false, Corrected = false;
    bool Nil = false;                  // NIL: the station sent no forecast
    bool Cancelled = false;            // CNL: the forecast it amends is cancelled
    bool OldValidity = false;          // DDHHHH, of the forecasts before 2008
    std::optional<DayTime> IssueGroup; // its own DDHHMMZ, when written
    std::int64_t Issued = 0; // from IssueGroup in the month nearest the reference, else the reference
    std::int64_t ValidFrom = 0, ValidTo = 0; // the validity, its end not included; 0 when a NIL gives none
    MetarReport Base;
    std::vector<TafChange> Changes; // as written
    // The temperature groups, wherever they stand: each gives the time it holds for, and some offices
    // write them after the last change group for the whole forecast.
    std::vector<TafTemperature> Temperatures;
    std::vector<std::string> Ignored; // remarks, in words and text as for reports
    // Runs of tokens that match no group and have not the shape of a group that gives a value
    // ("AMD NOT SKED"); the forecast's other groups are used.
    std::vector<std::string> NotRead;
};

// reference: the time the file gives the forecast (its date line, the cache's issue_time, the archive's
// valid), whose month and year place the forecast's days: each day-hour in the month that puts it nearest
// the issue time, as for reports at the turn of a month. Throws TafError.
TafReport ParseTaf(std::string_view text, const UtcTime& reference);
