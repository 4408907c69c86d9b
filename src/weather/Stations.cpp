#include "weather/Stations.h"

#include "system/Rounding.h"
#include "weather/NearestStation.h"
#include "weather/TextPieces.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
std::string_view Trimmed(std::string_view text) {
    return TrimmedBy(text, IsLineBlank);
}

const std::string& NameOf(const StationPlace& place) {
    return place.Icao.empty() ? place.Bulletin : place.Icao;
}

// The identifiers asked for, looked up in every row of a large table: each of up to eight characters as
// one number, a mark per slot of a small table telling most of those not asked for at once. It may take an
// identifier for one asked for that is not (one with a zero byte); never the other way round.
class IdKeys {
public:
    explicit IdKeys(const StationIds& ids) : ids_(ids) {
        for (const std::string& id : ids)
            if (id.size() <= sizeof(std::uint64_t)) {
                keys_.push_back(Key(id));
                marked_.set(Slot(keys_.back()));
            }
        std::sort(keys_.begin(), keys_.end());
    }
    bool Contains(std::string_view id) const {
        if (id.empty()) return false;
        if (id.size() > sizeof(std::uint64_t)) return ids_.contains(id);
        const std::uint64_t key = Key(id);
        return marked_.test(Slot(key)) && std::binary_search(keys_.begin(), keys_.end(), key);
    }

private:
    static std::uint64_t Key(std::string_view id) {
        std::uint64_t key = 0;
        std::memcpy(&key, id.data(), id.size());
        return key;
    }
    static constexpr int SlotBits = 14;
    static std::size_t Slot(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15u) >> (64 - SlotBits); }

    const StationIds& ids_;
    std::vector<std::uint64_t> keys_;
    std::bitset<std::size_t{1} << SlotBits> marked_;
};

std::string OneDecimal(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}
} // namespace

void StationTable::Add(StationPlace place, std::vector<std::string>& notes) {
    const auto& index = place.Icao.empty() ? byBulletin_ : byIcao_;
    const auto found = index.find(place.Icao.empty() ? place.Bulletin : place.Icao);
    if (found == index.end()) {
        const std::size_t at = places_.size();
        if (!place.Icao.empty()) byIcao_.insert_or_assign(place.Icao, at);
        if (!place.Bulletin.empty()) byBulletin_.insert_or_assign(place.Bulletin, at);
        places_.push_back(std::move(place));
        return;
    }
    const std::size_t at = found->second;
    StationPlace& known = places_[at];
    const long double apart = GreatCircleNm(known.Position, place.Position);
    if (apart > DisagreementNm)
        notes.push_back(place.Where + ": " + NameOf(place) + " is " + OneDecimal(apart) + " nm from where " +
                        known.Where + " puts it; this later place is taken");
    known.Position = place.Position;
    known.Where = std::move(place.Where);
    if (place.ElevationFt) known.ElevationFt = place.ElevationFt;
    if (!place.Bulletin.empty()) {
        known.Bulletin = place.Bulletin;
        byBulletin_.insert_or_assign(place.Bulletin, at);
    }
}

const StationPlace* StationTable::Find(std::string_view icao) const {
    const auto found = byIcao_.find(icao);
    return found == byIcao_.end() ? nullptr : &places_[found->second];
}

const StationPlace* StationTable::FindBulletin(std::string_view id) const {
    const auto found = byBulletin_.find(id);
    return found == byBulletin_.end() ? nullptr : &places_[found->second];
}

bool IsWanted(const StationIds& wanted, std::string_view icao, std::string_view bulletin) {
    return (!icao.empty() && wanted.contains(icao)) || (!bulletin.empty() && wanted.contains(bulletin));
}

bool IsBulletinId(std::string_view id) {
    return id.size() == 3 &&
           std::all_of(id.begin(), id.end(), [](char c) { return IsUpper(c) || IsDigit(c); });
}

std::optional<long double> TableNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<GeoPosition> TablePosition(std::string_view latitude, std::string_view longitude) {
    const auto lat = TableNumber(latitude), lon = TableNumber(longitude);
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
    return GeoPosition{*lat, *lon};
}

std::optional<StationPlace> CacheCsvStation(std::string_view station, std::string_view latitude,
                                            std::string_view longitude, std::string_view elevationM,
                                            std::string where) {
    const auto position = TablePosition(latitude, longitude);
    station = Trimmed(station);
    if (!position || station.empty()) return std::nullopt;
    StationPlace place{std::string(station), "", *position, std::nullopt, std::move(where)};
    if (const auto metres = TableNumber(elevationM); metres && std::fabs(*metres) < 30000)
        place.ElevationFt = WholeFeet(*metres);
    return place;
}

bool IsAirportTableHeader(const CsvHeader& header) {
    return header.Has({"ident", "latitude_deg", "longitude_deg"});
}

std::optional<StationForm> DetectStationForm(WeatherInput& input) {
    std::string_view head = input.PeekBytes();
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && head[first] == '[') return StationForm::StationCache;
    std::string_view line;
    if (!input.NextLine(line)) return std::nullopt;
    const auto fields = CsvFields(line);
    const bool airports = fields && IsAirportTableHeader(CsvHeader(*fields));
    input.Unread();
    if (airports) return StationForm::AirportTable;
    return std::nullopt;
}

void ReadAirportTable(WeatherInput& input, const StationIds& wanted, StationTable& table,
                      std::vector<std::string>& notes) {
    CsvRows rows(input);
    if (!rows.Next()) return;
    const CsvHeader header(rows.Fields());
    if (!IsAirportTableHeader(header))
        throw WeatherFileError(input.Name() + ":" + std::to_string(rows.Line()) +
                               ": no header of the airport table (ident, latitude_deg, longitude_deg, ...)");
    // The identifiers in the order they are looked at; a column the file does not have is passed by.
    std::vector<std::size_t> icaoColumns, bulletinColumns;
    for (const char* name : {"icao_code", "gps_code", "ident"})
        if (const auto column = header.Find(name)) icaoColumns.push_back(*column);
    for (const char* name : {"local_code", "iata_code"})
        if (const auto column = header.Find(name)) bulletinColumns.push_back(*column);
    const std::size_t latColumn = *header.Find("latitude_deg"), lonColumn = *header.Find("longitude_deg");
    const std::optional<std::size_t> elevationColumn = header.Find("elevation_ft");
    std::vector<std::size_t> copied = icaoColumns;
    copied.insert(copied.end(), bulletinColumns.begin(), bulletinColumns.end());
    copied.push_back(latColumn);
    copied.push_back(lonColumn);
    if (elevationColumn) copied.push_back(*elevationColumn);
    rows.CopyOnly(copied);

    // A row's identifiers from its fields, the same whether the row is parsed or only looked at.
    const auto identifiers = [&](const auto& field) {
        std::pair<std::string_view, std::string_view> ids; // ICAO, three letters
        for (const std::size_t column : icaoColumns)
            if (ids.first = Trimmed(field(column)); !ids.first.empty()) break;
        for (const std::size_t column : bulletinColumns)
            if (const std::string_view id = Trimmed(field(column)); IsBulletinId(id)) {
                ids.second = id;
                break;
            }
        return ids;
    };
    // Most rows are of stations not asked for: those are told by a look at the line, without the parse.
    std::vector<std::size_t> idColumns = icaoColumns;
    idColumns.insert(idColumns.end(), bulletinColumns.begin(), bulletinColumns.end());
    std::sort(idColumns.begin(), idColumns.end());
    idColumns.erase(std::unique(idColumns.begin(), idColumns.end()), idColumns.end());
    std::vector<std::size_t> slot(idColumns.back() + 1); // of each of those columns, in idColumns
    for (std::size_t at = 0; at < idColumns.size(); ++at)
        slot[idColumns[at]] = at;
    std::vector<std::string_view> quick;
    const IdKeys keys(wanted);
    rows.PassOverLines([&](std::string_view line) {
        if (!QuotedLineFields(line, idColumns, quick)) return false;
        const auto [icao, bulletin] = identifiers([&](std::size_t column) { return quick[slot[column]]; });
        return !keys.Contains(icao) && !keys.Contains(bulletin);
    });

    while (rows.Next()) {
        const auto [icao, bulletin] = identifiers([&](std::size_t column) { return rows.Field(column); });
        if (!IsWanted(wanted, icao, bulletin)) continue;
        const std::string where = input.Name() + ":" + std::to_string(rows.Line());
        const auto position = TablePosition(rows.Field(latColumn), rows.Field(lonColumn));
        if (!position) {
            notes.push_back(where + ": " + std::string(icao.empty() ? bulletin : icao) +
                            " has no position (latitude_deg \"" +
                            std::string(Trimmed(rows.Field(latColumn))) + "\", longitude_deg \"" +
                            std::string(Trimmed(rows.Field(lonColumn))) + "\"); the row is passed over");
            continue;
        }
        StationPlace place{std::string(icao), std::string(bulletin), *position, std::nullopt, where};
        if (elevationColumn)
            if (const auto feet = TableNumber(rows.Field(*elevationColumn));
                feet && std::fabs(*feet) < 100000)
                place.ElevationFt = static_cast<int>(RoundHalfEvenToInteger(*feet));
        table.Add(std::move(place), notes);
    }
}
