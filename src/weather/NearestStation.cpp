#include "weather/NearestStation.h"

#include "system/Rounding.h"

#include <cmath>
#include <cstdlib>

std::optional<NearestPick> NearestReportStation(const GeoPosition& airport, int airportElevationFt,
                                                const std::vector<NearbyStation>& stations,
                                                long double withinNm) {
    std::vector<NearestPick> reachable;
    std::optional<long double> nearest;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const NearbyStation& station = stations[i];
        if (!station.ElevationFt) continue;
        const int higher = *station.ElevationFt - airportElevationFt;
        if (std::abs(higher) > MostElevationDifferenceFt) continue;
        const long double distance = GreatCircleNm(airport, station.Position);
        if (distance > withinNm) continue;
        reachable.push_back({i, distance, higher});
        if (!nearest || distance < *nearest) nearest = distance;
    }
    std::optional<NearestPick> best;
    for (const NearestPick& pick : reachable) {
        if (pick.DistanceNm > *nearest + NearlyAsNearNm) continue;
        if (!best || std::abs(pick.HigherFt) < std::abs(best->HigherFt) ||
            (std::abs(pick.HigherFt) == std::abs(best->HigherFt) && pick.DistanceNm < best->DistanceNm))
            best = pick;
    }
    return best;
}

int CarriedTemperatureC(int stationC, int higherFt) {
    // 2 °C per 1,000 ft is 1 °C per 500 ft: a difference of a multiple of 250 ft gives an exact half, which
    // long double holds exactly, so the tie goes to even as it should.
    return static_cast<int>(RoundHalfEvenToInteger(stationC + static_cast<long double>(higherFt) / 500));
}

int WholeFeet(long double metres) {
    return static_cast<int>(RoundHalfEvenToInteger(metres / 0.3048L));
}

std::optional<NearestPlace> NearestWithin(const GeoPosition& from, const std::vector<GeoPosition>& places,
                                          long double withinNm) {
    std::optional<NearestPlace> best;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const long double distance = GreatCircleNm(from, places[i]);
        if (distance <= withinNm && (!best || distance < best->DistanceNm)) best = NearestPlace{i, distance};
    }
    return best;
}
