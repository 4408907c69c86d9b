#pragma once
// Weather files for the benchmarks, written by our own code as a stream: the weather cache CSV of a
// 5,000-station hour and an archive of many stations over many hours, plain or gzip-compressed.

#include <zlib.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Station n of the made-up network: K and three letters.
inline std::string BenchStation(int n) {
    std::string id = "K";
    for (int k = 0; k < 3; ++k, n /= 26)
        id += static_cast<char>('A' + n % 26);
    return id;
}

// The departure and the destination of each of the 60 routes of the measured runs: stations the cache
// has a report for.
inline std::vector<std::string> CacheAirports() {
    std::vector<std::string> airports;
    for (int n = 0; n < 120; ++n)
        airports.push_back(BenchStation(n * 41));
    return airports;
}

// The stations the command asks for with the largest assignment file: 255 assignments, two airports each.
inline std::set<std::string, std::less<>> BenchAskedStations() {
    std::set<std::string, std::less<>> stations;
    for (int n = 0; n < 510; ++n)
        stations.insert(BenchStation(n * 3));
    return stations;
}

inline std::string TwoDigit(int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

inline std::string BenchReport(const std::string& station, int day, int hour, int minute, int n) {
    return station + " " + TwoDigit(day) + TwoDigit(hour) + TwoDigit(minute) + "Z " + TwoDigit(n % 36 + 1) +
           "0" + TwoDigit(n % 25 + 3) + "KT 10SM FEW0" + TwoDigit(n % 90 + 10) + " BKN250 " +
           TwoDigit(n % 30) + "/" + TwoDigit(n % 10) + " A29" + TwoDigit(n % 100) + " RMK AO2 SLP1" +
           TwoDigit(n % 100) + " T0" + TwoDigit(n % 30) + "10" + TwoDigit(n % 10) + "1";
}

// Writes text to a file, through gzip when asked.
class BenchWriter {
public:
    BenchWriter(const std::string& path, bool gzip) {
        if (gzip)
            gz_ = gzopen(path.c_str(), "wb6");
        else
            file_ = std::fopen(path.c_str(), "wb");
        if (gz_ == nullptr && file_ == nullptr) throw std::runtime_error("cannot write " + path);
    }
    ~BenchWriter() {
        if (gz_ != nullptr) gzclose(gz_);
        if (file_ != nullptr) std::fclose(file_);
    }
    void Put(const std::string& text) {
        const bool ok = gz_ != nullptr ? gzwrite(gz_, text.data(), static_cast<unsigned>(text.size())) ==
                                             static_cast<int>(text.size())
                                       : std::fwrite(text.data(), 1, text.size(), file_) == text.size();
        if (!ok) throw std::runtime_error("write failed");
    }

private:
    gzFile gz_ = nullptr;
    FILE* file_ = nullptr;
};

// The weather cache as it is downloaded: statistics lines, the header with its repeated sky columns, one
// row a station.
inline void WriteBenchCache(const std::string& path, bool gzip, int reports = 5000) {
    BenchWriter out(path, gzip);
    out.Put("No errors\nNo warnings\n38 ms\ndata source=metars\n" + std::to_string(reports) + " results\n");
    out.Put(
        "raw_text,station_id,observation_time,latitude,longitude,temp_c,dewpoint_c,wind_dir_degrees,"
        "wind_speed_kt,wind_gust_kt,visibility_statute_mi,altim_in_hg,sea_level_pressure_mb,corrected,auto,"
        "auto_station,maintenance_indicator_on,no_signal,lightning_sensor_off,freezing_rain_sensor_off,"
        "present_weather_sensor_off,wx_string,sky_cover,cloud_base_ft_agl,sky_cover,cloud_base_ft_agl,"
        "sky_cover,cloud_base_ft_agl,sky_cover,cloud_base_ft_agl,flight_category,three_hr_pressure_tendency_"
        "mb,"
        "maxT_c,minT_c,maxT24hr_c,minT24hr_c,precip_in,pcp3hr_in,pcp6hr_in,pcp24hr_in,snow_in,vert_vis_ft,"
        "metar_type,elevation_m\n");
    for (int n = 0; n < reports; ++n) {
        const std::string station = BenchStation(n);
        out.Put(BenchReport(station, 22, 14, 51, n) + "," + station +
                ",2026-10-22T14:51:00.000Z,40.6,-73.8," + std::to_string(n % 30) + ".0," +
                std::to_string(n % 10) +
                ".0,220,12,,10.0,29.92,1013.2,,,TRUE,,,,,,"
                ",FEW,1000,BKN,25000,,,,,VFR,,,,,,,,,,,,METAR,4\n");
    }
}

// An archive of stations' hourly reports, hour after hour, until it holds about megabytes of text.
inline void WriteBenchArchive(const std::string& path, bool gzip, std::size_t megabytes,
                              int stations = 2000) {
    BenchWriter out(path, gzip);
    out.Put("station,valid,metar\n");
    std::size_t written = 0;
    for (int hour = 0; written < megabytes * 1000000; ++hour) {
        const int day = 1 + (hour / 24) % 28, hh = hour % 24, month = 1 + (hour / (24 * 28)) % 12;
        std::string chunk;
        for (int s = 0; s < stations; ++s) {
            const std::string station = BenchStation(s);
            chunk += station.substr(1) + ",2026-" + TwoDigit(month) + "-" + TwoDigit(day) + " " +
                     TwoDigit(hh) + ":51," + BenchReport(station, day, hh, 51, s + hour) + "\n";
        }
        out.Put(chunk);
        written += chunk.size();
    }
}
