#pragma once
// A change to one assignment as values for its fields, whoever gives it: a document read by the import, or
// a command that turns weather files into values. Every member is optional: what is not given stays. The
// member tables below say, once for every kind of layer and screen, what each member is called where a
// document names it, what kind of value it takes, what range typing takes for it, and where it lies in a
// weather block.

#include "assignment/FieldUnits.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "assignment/TypedValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// What a field takes, and so how a value given for it is judged and stored; after Speed, the kinds of the
// members that only name the assignment or its airport (and must say what the file holds) or choose among
// the airport's runways.
enum class EditKind {
    Date,
    Time,
    FlightLevel,
    Altimeter,
    Temperature,
    Height,
    Density,
    Direction,
    Speed,
    Index,
    Name,
    Airport,
    Elevation,
    Runway,
    Runways
};
inline constexpr std::size_t EditKinds = 15;
// Whether a member of the kind is typed, and so has a range (RangeOf).
constexpr bool IsTyped(EditKind kind) {
    return kind <= EditKind::Speed;
}

// A number as given: whole or real, as a document writes it, with the text it is typed as.
struct EditNumber {
    bool Whole = true;
    std::optional<std::int64_t> Integer; // a whole number within the range of 64 signed bits
    double Real = 0;                     // a real number; for a whole one, its value as a real
    std::string Text;                    // its digits as typed, and as a message writes it
};

// A value given for a member: the value of the member's kind, or one of another kind with why it cannot
// be taken. A refusal waits for its place among the others, so that an edit's problems are said in the
// order of its members.
template <typename T>
struct Given {
    std::optional<T> Value;
    std::string Shown;   // the value as messages write it
    std::string Refusal; // without Value: the whole problem, "is null, not a number"
    bool Null = false;   // given as nothing, which an airport without runways shows for its runway
};

using GivenNumber = std::optional<Given<EditNumber>>;
using GivenText = std::optional<Given<std::string>>;
using GivenTexts = std::optional<Given<std::vector<std::string>>>;

// A layer entry changes only what it names. Problems: of the entry's shape, said before its values.
struct CloudEdit {
    std::vector<std::string> Problems;
    GivenNumber Top, Bottom, Density;
};
struct WindEdit {
    std::vector<std::string> Problems;
    GivenNumber Top, Bottom, Direction, Speed;
};
template <typename Layer>
struct LayersEdit {
    std::vector<std::string> Problems;
    std::vector<Layer> Entries; // from the first layer on; more than the block has is refused
};

struct WeatherEdit {
    std::vector<std::string> Problems;
    GivenNumber Altimeter, Temperature;
    std::optional<LayersEdit<CloudEdit>> Clouds;
    std::optional<LayersEdit<WindEdit>> Winds;
};

// One screen. The airport's members only identify it and must say what the file holds.
struct PhaseEdit {
    std::vector<std::string> Problems;
    std::optional<Given<std::string>> Airport;
    GivenNumber Elevation;
    GivenTexts Runways;
    GivenText Runway; // by name among the airport's runways
    std::optional<WeatherEdit> Weather;
};

// Which assignment: by its directory index, or by its name without one.
struct AssignmentEdit {
    std::size_t Number = 0;            // its place among the edits, for messages
    std::vector<std::string> Problems; // of its shape, said before it is looked for
    bool Shapeless = false;            // no assignment at all: only its Problems are said
    GivenNumber Index;
    GivenText Name;
    GivenText Date, Time;
    GivenNumber FlightLevel;
    std::optional<PhaseEdit> Departure, EnRoute, Destination;
};

// A whole change: the file it is meant for (its name as the export gives it) and the assignments.
struct FileEdit {
    std::vector<std::string> Problems; // of its shape, said first
    GivenText File;
    std::vector<AssignmentEdit> Assignments;
};

// ---- The member tables ----

template <typename Edit, typename Value>
struct EditMember {
    const char* Name; // as a document names it
    EditKind Kind;
    std::int32_t Offset; // inside the layer or the block
    std::optional<Value> Edit::*Member;
};

inline constexpr std::array<EditMember<WeatherEdit, Given<EditNumber>>, 2> WeatherMembers{{
    {"altimeter_inhg", EditKind::Altimeter, AltimeterOffset, &WeatherEdit::Altimeter},
    {"temperature_c", EditKind::Temperature, TemperatureOffset, &WeatherEdit::Temperature},
}};
inline constexpr std::array<EditMember<CloudEdit, Given<EditNumber>>, 3> CloudMembers{{
    {"top_ft", EditKind::Height, TopOffset, &CloudEdit::Top},
    {"bottom_ft", EditKind::Height, BottomOffset, &CloudEdit::Bottom},
    {"density_tenths", EditKind::Density, DensityOffset, &CloudEdit::Density},
}};
inline constexpr std::array<EditMember<WindEdit, Given<EditNumber>>, 4> WindMembers{{
    {"top_ft", EditKind::Height, TopOffset, &WindEdit::Top},
    {"bottom_ft", EditKind::Height, BottomOffset, &WindEdit::Bottom},
    {"direction_deg", EditKind::Direction, DirectionOffset, &WindEdit::Direction},
    {"speed_kn", EditKind::Speed, SpeedOffset, &WindEdit::Speed},
}};
inline constexpr const char* CloudsName = "clouds";
inline constexpr const char* WindsName = "winds";
inline constexpr const char* WeatherName = "weather";

// The members before the screens and an airport's: each a number, a text or a list of texts, and for a
// typed one where the record stores it.
template <typename Edit>
struct GivenMember {
    const char* Name; // as a document names it
    EditKind Kind;
    std::variant<GivenNumber Edit::*, GivenText Edit::*, GivenTexts Edit::*> Member;
    std::int32_t (*Position)(const RecordPositions&) = nullptr; // only for a typed member
};

constexpr std::int32_t DatePosition(const RecordPositions& at) {
    return EnvDatePos(at.EnvAreaPos);
}
constexpr std::int32_t TimePosition(const RecordPositions& at) {
    return EnvTimePos(at.EnvAreaPos);
}
constexpr std::int32_t FlightLevelPosition(const RecordPositions& at) {
    return at.FlightLevelPos;
}

// In the order of the export.
inline constexpr std::array<GivenMember<AssignmentEdit>, 5> AssignmentMembers{{
    {"index", EditKind::Index, &AssignmentEdit::Index},
    {"name", EditKind::Name, &AssignmentEdit::Name},
    {"date", EditKind::Date, &AssignmentEdit::Date, DatePosition},
    {"time", EditKind::Time, &AssignmentEdit::Time, TimePosition},
    {"flight_level", EditKind::FlightLevel, &AssignmentEdit::FlightLevel, FlightLevelPosition},
}};
// The departure's and the destination's, not the en-route screen's.
inline constexpr std::array<GivenMember<PhaseEdit>, 4> AirportMembers{{
    {"airport", EditKind::Airport, &PhaseEdit::Airport},
    {"elevation_ft", EditKind::Elevation, &PhaseEdit::Elevation},
    {"runway", EditKind::Runway, &PhaseEdit::Runway},
    {"runways", EditKind::Runways, &PhaseEdit::Runways},
}};

// The name of the table's member of the kind.
template <typename Edit, std::size_t Count>
constexpr const char* NameOf(const std::array<GivenMember<Edit>, Count>& members, EditKind kind) {
    for (const GivenMember<Edit>& member : members)
        if (member.Kind == kind) return member.Name;
    throw std::logic_error("no member of that kind");
}

// Whether the member of the edit is given.
template <typename Edit>
bool IsGiven(const Edit& edit, const GivenMember<Edit>& member) {
    return std::visit([&](auto pointer) { return (edit.*pointer).has_value(); }, member.Member);
}

// The screens in the order of the ring, each with its member name and whether it has an airport.
struct PhaseMember {
    const char* Name;
    ScreenKind Kind;
    std::optional<PhaseEdit> AssignmentEdit::*Member;
};
inline constexpr std::array<PhaseMember, 3> PhaseMembers{{
    {"departure", ScreenKind::Departure, &AssignmentEdit::Departure},
    {"enroute", ScreenKind::EnRoute, &AssignmentEdit::EnRoute},
    {"destination", ScreenKind::Destination, &AssignmentEdit::Destination},
}};
constexpr bool HasAirport(ScreenKind kind) {
    return kind != ScreenKind::EnRoute;
}

// How many bytes a field of the kind stores.
constexpr int StoredBytes(EditKind kind) {
    return kind == EditKind::Temperature || kind == EditKind::Speed || kind == EditKind::Density ? 1 : 2;
}

// What typing takes for a field of a typed kind (IsTyped): the lowest and highest values (the altimeter's in
// hundredths of an inch; each of a date's or a time's two numbers). Worked out from the conversions typing
// uses, so that it cannot drift from them.
struct TypedRange {
    long long Lowest = 0, Highest = 0;
};
TypedRange RangeOf(EditKind kind);
// An altimeter setting in hundredths of an inch as a message writes it: 2800 as "28.00".
std::string HundredthsText(long long hundredths);
// The same as a message says it: "-1 to 215011" for a height (-1 ft is nearer 0 m than -1 m), "28.00 to
// 35.99" for the altimeter.
const std::string& RangeText(EditKind kind);
