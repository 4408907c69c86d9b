#include "batch/PointForecast.h"

#include "batch/InputBytes.h"
#include "system/CharClasses.h"
#include "weather/TafReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <istream>
#include <map>

namespace {
using Json = nlohmann::json;

// ---------------------------------------------------------------------------------------------------
// Telling the form: the top object's member names, as far as the first bytes reach.

class TopMembers {
public:
    bool Hourly = false, Latitude = false, Object = false;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool string(Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        if (depth_++ == 0) Object = true;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 1) {
            Hourly = Hourly || name == "hourly";
            Latitude = Latitude || name == "latitude";
        }
        // Both known: the rest need not be parsed.
        return !(Hourly && Latitude);
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) { return depth_++ != 0; }
    bool end_array() {
        --depth_;
        return true;
    }
    // The bytes end within the document, mostly: what was seen before decides.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool Value() const { return depth_ != 0; }
    int depth_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// The document's members

enum Variable { Speed, Direction, Height, VariableCount };

// The member names of a variable at a level, before the level's "850hPa": the API's names, and for the
// wind the names it gave before it put an underscore in them.
struct NamePrefix {
    const char* Prefix;
    Variable Of;
};
constexpr NamePrefix Prefixes[] = {{"wind_speed_", Speed},
                                   {"windspeed_", Speed},
                                   {"wind_direction_", Direction},
                                   {"winddirection_", Direction},
                                   {"geopotential_height_", Height}};
constexpr const char* CanonicalPrefix[VariableCount] = {"wind_speed_", "wind_direction_",
                                                        "geopotential_height_"};

struct LevelName {
    Variable Of;
    long PressureHpa;
};

// "wind_speed_850hPa" as the wind speed at 850 hPa; none for a member of another name.
std::optional<LevelName> LevelOfMember(std::string_view name) {
    for (const NamePrefix& prefix : Prefixes) {
        if (!name.starts_with(prefix.Prefix)) continue;
        std::string_view rest = name.substr(std::string_view(prefix.Prefix).size());
        if (!rest.ends_with("hPa")) return std::nullopt;
        rest.remove_suffix(3);
        if (rest.empty() || rest.size() > 4 || !std::all_of(rest.begin(), rest.end(), IsDigit))
            return std::nullopt;
        return LevelName{prefix.Of, std::stol(std::string(rest))};
    }
    return std::nullopt;
}

class Document {
public:
    Document(const std::string& name, const Json& json) : name_(name), json_(json) {}

    [[noreturn]] void Fail(const std::string& member, const std::string& why) const {
        throw WeatherFileError(name_ + ": " + member + " " + why);
    }

    const Json& Member(const Json& object, const std::string& path, const std::string& key,
                       Json::value_t type) const {
        const std::string member = path.empty() ? key : path + "." + key;
        const auto it = object.find(key);
        if (it == object.end()) Fail(member, "is missing");
        if (!Is(*it, type)) Fail(member, "is not " + TypeName(type));
        return *it;
    }
    long double Number(const std::string& key, long double limit) const {
        const long double value = Member(json_, "", key, Json::value_t::number_float).get<long double>();
        if (std::fabs(value) > limit) {
            const std::string bound = std::to_string(static_cast<int>(limit));
            Fail(key, "is not within -" + bound + ".." + bound);
        }
        return value;
    }

private:
    static bool Is(const Json& value, Json::value_t type) {
        if (type == Json::value_t::number_float) return value.is_number();
        if (type == Json::value_t::number_integer) return value.is_number_integer();
        return value.type() == type;
    }
    static std::string TypeName(Json::value_t type) {
        switch (type) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::number_integer:
            return "a whole number";
        default:
            return "a number";
        }
    }

    const std::string& name_;
    const Json& json_;
};

// The hours of hourly.time as UTC: local times of the document's offset, or seconds since 1970 in UTC.
std::vector<UtcTime> HoursOf(const Document& document, const Json& times, std::int64_t offsetSeconds) {
    std::vector<UtcTime> hours;
    hours.reserve(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const Json& time = times[i];
        const std::string member = "hourly.time[" + std::to_string(i) + "]";
        if (time.is_string()) {
            const std::optional<UtcTime> local = ReadUtcTime(time.get_ref<const std::string&>());
            if (!local) document.Fail(member, "is no time: " + time.dump());
            hours.push_back(UtcTimeOfMinutes(UtcMinutes(*local) - offsetSeconds / 60));
        } else if (time.is_number_integer()) {
            const std::int64_t seconds = time.get<std::int64_t>();
            // Before the year 1 or after 9999: no forecast's hour.
            if (seconds < -62135596800 || seconds > 253402300799)
                document.Fail(member, "is no time: " + time.dump());
            hours.push_back(UtcTimeOfMinutes(seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60)));
        } else {
            document.Fail(member, "is neither an ISO 8601 time nor a whole number of seconds");
        }
    }
    return hours;
}

// The factor from a speed member's unit to m/s.
long double MetresPerSecondIn(const Document& document, const Json* units, const std::string& member) {
    if (units == nullptr || !units->contains(member)) return 1000.0L / 3600; // the API's default, km/h
    const Json& unit = document.Member(*units, "hourly_units", member, Json::value_t::string);
    const std::string& text = unit.get_ref<const std::string&>();
    if (text == "km/h") return 1000.0L / 3600;
    if (text == "m/s") return 1;
    if (text == "mp/h" || text == "mph") return 1609.344L / 3600;
    if (text == "kn" || text == "kt") return 1852.0L / 3600;
    document.Fail("hourly_units." + member,
                  "gives the unit " + unit.dump() + "; km/h, m/s, mp/h and kn are read");
}

void CheckUnit(const Document& document, const Json* units, const std::string& member,
               std::initializer_list<std::string_view> known) {
    if (units == nullptr || !units->contains(member)) return;
    const Json& unit = document.Member(*units, "hourly_units", member, Json::value_t::string);
    const std::string& text = unit.get_ref<const std::string&>();
    if (std::find(known.begin(), known.end(), text) == known.end())
        document.Fail("hourly_units." + member,
                      "gives the unit " + unit.dump() + "; " + std::string(*known.begin()) + " is read");
}

constexpr long double RadiansPerDegree = 3.14159265358979323846264338327950288L / 180;
} // namespace

bool IsPointForecast(std::string_view firstBytes) {
    TopMembers members;
    Json::sax_parse(firstBytes.begin(), firstBytes.end(), &members);
    return members.Object && members.Hourly && members.Latitude;
}

PointForecast ReadPointForecast(WeatherInput& input, const GridTimeRule& rule) {
    const std::string& name = input.Name();
    Json json;
    {
        InputBytes bytes(input);
        std::istream stream(&bytes);
        try {
            json = Json::parse(stream);
        } catch (const Json::parse_error& error) {
            throw WeatherFileError(name + ": is no JSON: " + error.what());
        }
    }
    if (!json.is_object()) throw WeatherFileError(name + ": is no JSON object of a point forecast");
    const Document document(name, json);

    PointForecast forecast;
    forecast.Point = {document.Number("latitude", 90), document.Number("longitude", 180)};
    std::int64_t offsetSeconds = 0;
    if (json.contains("utc_offset_seconds")) {
        offsetSeconds = document.Member(json, "", "utc_offset_seconds", Json::value_t::number_integer)
                            .get<std::int64_t>();
        if (offsetSeconds % 60 != 0 || std::abs(offsetSeconds) > 24 * 3600)
            document.Fail("utc_offset_seconds", "is no offset of whole minutes within a day");
    }
    const Json& hourly = document.Member(json, "", "hourly", Json::value_t::object);
    const Json* units = json.contains("hourly_units")
                            ? &document.Member(json, "", "hourly_units", Json::value_t::object)
                            : nullptr;
    const Json& times = document.Member(hourly, "hourly", "time", Json::value_t::array);
    const std::vector<UtcTime> hours = HoursOf(document, times, offsetSeconds);

    // The members of each level, by pressure; every one an array beside the times.
    std::map<long, std::array<const Json*, VariableCount>> levels;
    std::map<long, std::array<std::string, VariableCount>> names;
    for (const auto& [key, value] : hourly.items()) {
        const std::optional<LevelName> level = LevelOfMember(key);
        if (!level) continue;
        const std::string member = "hourly." + key;
        if (!value.is_array()) document.Fail(member, "is not an array");
        if (value.size() != times.size())
            document.Fail(member, "has " + std::to_string(value.size()) + " values for " +
                                      std::to_string(times.size()) + " times");
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!value[i].is_number() && !value[i].is_null())
                document.Fail(member + "[" + std::to_string(i) + "]", "is neither a number nor null");
        levels[level->PressureHpa][level->Of] = &value;
        names[level->PressureHpa][level->Of] = key;
    }
    if (levels.empty())
        throw WeatherFileError(name + ": hourly holds no wind on pressure levels (wind_speed_850hPa, "
                                      "wind_direction_850hPa, geopotential_height_850hPa and the like)");

    ValidTimeChoice choice(rule, name, false);
    for (const UtcTime& hour : hours)
        choice.Offer(hour);
    forecast.Valid = choice.Taken();
    const std::size_t at =
        static_cast<std::size_t>(std::find(hours.begin(), hours.end(), forecast.Valid) - hours.begin());
    const std::string when = ValidTimeText(forecast.Valid);

    // From the highest pressure, the lowest level, up.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        const long pressure = it->first;
        const std::array<const Json*, VariableCount>& members = it->second;
        const std::array<std::string, VariableCount>& keys = names[pressure];
        const std::string label = name + ": " + std::to_string(pressure) + " hPa: ";
        std::string lacking, nulls;
        for (std::size_t variable = 0; variable < VariableCount; ++variable) {
            if (members[variable] == nullptr)
                lacking += std::string(lacking.empty() ? "" : " and ") + CanonicalPrefix[variable] +
                           std::to_string(pressure) + "hPa";
            else if ((*members[variable])[at].is_null())
                nulls += (nulls.empty() ? "" : " and ") + keys[variable];
        }
        if (!lacking.empty()) {
            forecast.Notes.push_back(label + "no " + lacking + "; the level is not used");
            continue;
        }
        if (!nulls.empty()) {
            forecast.Notes.push_back(label + nulls +
                                     (nulls.find(" and ") == std::string::npos ? " is" : " are") +
                                     " null at " + when + "; the level is not used");
            continue;
        }
        const long double perSecond = MetresPerSecondIn(document, units, keys[Speed]);
        CheckUnit(document, units, keys[Direction], {"°", "deg"});
        CheckUnit(document, units, keys[Height], {"m"});
        const long double speed = (*members[Speed])[at].get<long double>() * perSecond;
        const long double direction = (*members[Direction])[at].get<long double>() * RadiansPerDegree;
        // The direction is where the wind blows from: its components point the other way.
        forecast.Levels.push_back({pressure, (*members[Height])[at].get<long double>(),
                                   -speed * std::sin(direction), -speed * std::cos(direction)});
    }
    if (forecast.Levels.empty())
        throw GridTimeError("no pressure level of " + name +
                            " has all of wind speed, wind direction and geopotential height at " + when);
    std::stable_sort(forecast.Levels.begin(), forecast.Levels.end(),
                     [](const GridLevel& a, const GridLevel& b) { return a.HeightM < b.HeightM; });
    return forecast;
}

PointForecast ReadPointForecast(const std::string& name, const GridTimeRule& rule, FileOps& ops) {
    WeatherInput input(name, ops);
    PointForecast forecast = ReadPointForecast(input, rule);
    input.Close();
    return forecast;
}

std::optional<std::size_t> PointForecastAirport(const GeoPosition& point,
                                                const std::vector<std::optional<GeoPosition>>& airports) {
    std::optional<std::size_t> nearest;
    long double nearestNm = 0;
    for (std::size_t i = 0; i < airports.size(); ++i) {
        if (!airports[i]) continue;
        const long double nm = GreatCircleNm(point, *airports[i]);
        if (nm <= PointForecastReachNm && (!nearest || nm < nearestNm)) {
            nearest = i;
            nearestNm = nm;
        }
    }
    return nearest;
}
