/*
 * Builds the bytes of a GRIB2 message from a TestField. GribMessage copies an ecCodes sample, sets
 * the product keys and then the grid keys, works out the latitudes and longitudes in scanning
 * order, and evaluates the field's formula at each point before encoding. The order of the keys
 * matters, since the template, grid type and packing decide how later keys and the values are
 * stored. Failed ecCodes calls surface as std::runtime_error through CheckCodes. The returned
 * string owns its bytes and does not depend on the ecCodes handle.
 */
#pragma once
// Grid files for the tests, made with ecCodes from its own GRIB2 sample: a field's keys and its values
// from a formula of latitude and longitude, the values stored as 64-bit reals so that they read back exact.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <eccodes.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

// The defaults give rows at 40, 41, 42 and 43 degrees and columns at 350, 353.5, 357, 0.5 and 4,
// so the plain field already crosses the zero meridian.
struct TestField {
    std::string ShortName = "u";
    std::string TypeOfLevel = "isobaricInhPa";
    long Level = 850;
    // With any name other than GRIB2 the sample keeps its own grid: the grid members below are
    // ignored, Value is not called and every point is 1.0.
    std::string Sample = "GRIB2";
    std::string GridType = "regular_ll";
    // When this is set, Nj must equal the number of Gaussian rows between Lat1 and Lat2, because
    // the rows come from the table and not from Nj.
    long GaussianNumber = 0; // regular_gg: the rows are its Gaussian latitudes from Lat1 to Lat2
    long Ni = 5, Nj = 4;
    double Lat1 = 40, Lon1 = 350, Lat2 = 43, Lon2 = 4; // the first and last points as scanned
    // JPositive only sets the flag in the message; the rows run from Lat1 to Lat2 regardless, so
    // the two must agree.
    bool INegative = false, JPositive = true, JConsecutive = false;
    bool AlternateRows = false; // every other row scanned the other way (boustrophedon)
    long Date = 20261224, Time = 1200, StepHours = 6;
    long ProductTemplate = 0; // 8: a statistic (an average) over a time before the step
    std::function<double(double lat, double lon)> Value = [](double, double) { return 0.0; };
    // Points (their place among the values) that the field leaves out, by a bitmap.
    std::vector<std::size_t> Missing;
};

inline void CheckCodes(int result, const char* what) {
    if (result != CODES_SUCCESS)
        throw std::runtime_error(std::string(what) + ": " + codes_get_error_message(result));
}

// The latitudes of a Gaussian grid of number n, north to south.
inline std::vector<double> GaussianLatitudes(long n) {
    // ecCodes fills in 2n latitudes, so the buffer must have that size before the call.
    std::vector<double> lats(static_cast<std::size_t>(2 * n));
    CheckCodes(codes_get_gaussian_latitudes(n, lats.data()), "Gaussian latitudes");
    return lats;
}

// One GRIB2 message of the field.
inline std::string GribMessage(const TestField& field) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, field.Sample.c_str());
    if (h == nullptr) throw std::runtime_error("no ecCodes sample " + field.Sample);
    const auto setLong = [&](const char* key, long value) { CheckCodes(codes_set_long(h, key, value), key); };
    const auto setDouble = [&](const char* key, double value) {
        CheckCodes(codes_set_double(h, key, value), key);
    };
    const auto setString = [&](const char* key, const std::string& value) {
        // ecCodes takes the length by pointer, hence the local variable.
        std::size_t length = value.size();
        CheckCodes(codes_set_string(h, key, value.c_str(), &length), key);
    };
    setString("centre", "kwbc");
    setLong("generatingProcessIdentifier", 96);
    setLong("dataDate", field.Date);
    setLong("dataTime", field.Time);
    // Changing the template lays out the product section anew, so it comes before the step and
    // level keys.
    if (field.ProductTemplate != 0) setLong("productDefinitionTemplateNumber", field.ProductTemplate);
    setLong("stepUnits", 1);
    setLong("forecastTime", field.StepHours);
    setString("typeOfLevel", field.TypeOfLevel);
    setLong("level", field.Level);
    setString("shortName", field.ShortName);

    std::vector<double> lats, lons;
    if (field.Sample == "GRIB2") {
        if (field.GridType != "regular_ll") setString("gridType", field.GridType);
        if (field.GaussianNumber > 0) setLong("N", field.GaussianNumber);
        setLong("Ni", field.Ni);
        setLong("Nj", field.Nj);
        setDouble("latitudeOfFirstGridPointInDegrees", field.Lat1);
        setDouble("longitudeOfFirstGridPointInDegrees", field.Lon1);
        setDouble("latitudeOfLastGridPointInDegrees", field.Lat2);
        setDouble("longitudeOfLastGridPointInDegrees", field.Lon2);
        setLong("iScansNegatively", field.INegative);
        setLong("jScansPositively", field.JPositive);
        setLong("jPointsAreConsecutive", field.JConsecutive);
        setLong("alternativeRowScanning", field.AlternateRows);
        double span = field.INegative ? field.Lon1 - field.Lon2 : field.Lon2 - field.Lon1;
        // fmod keeps the sign of its dividend, so 720 is added first. From 350 to 4: -346 + 720 =
        // 374, which leaves 14, and over four gaps the step is 3.5. Ni must be at least 2, and end
        // points 360 degrees apart would give a span of 0.
        span = std::fmod(span + 720, 360);
        const double dLon = span / static_cast<double>(field.Ni - 1);
        setDouble("iDirectionIncrementInDegrees", dLon);
        for (long i = 0; i < field.Ni; ++i)
            lons.push_back(std::fmod(field.Lon1 + (field.INegative ? -dLon : dLon) * i + 720, 360));
        if (field.GaussianNumber == 0) {
            // The increment is stored without a sign, as the scanning flag carries the direction.
            // Gaussian rows are not evenly spaced, so they get no increment.
            setDouble("jDirectionIncrementInDegrees", std::fabs(field.Lat2 - field.Lat1) / (field.Nj - 1));
            for (long j = 0; j < field.Nj; ++j)
                lats.push_back(field.Lat1 + (field.Lat2 - field.Lat1) * j / (field.Nj - 1));
        } else {
            // The small margin keeps the boundary rows when Lat1 and Lat2 are given as rounded
            // decimals.
            for (double lat : GaussianLatitudes(field.GaussianNumber))
                if (lat <= std::max(field.Lat1, field.Lat2) + 1e-5 &&
                    lat >= std::min(field.Lat1, field.Lat2) - 1e-5)
                    lats.push_back(lat);
            // The table runs north to south, so a field scanned northward needs it reversed.
            if (field.Lat1 < field.Lat2) std::reverse(lats.begin(), lats.end());
        }
    }
    setString("packingType", "grid_ieee");
    setLong("precision", 2);

    std::vector<double> values;
    if (lats.empty()) {
        long points = 0;
        CheckCodes(codes_get_long(h, "numberOfPoints", &points), "numberOfPoints");
        values.assign(static_cast<std::size_t>(points), 1.0);
    } else if (!field.JConsecutive) {
        // Rows form the outer loop. With AlternateRows, odd rows are read backwards: in a grid
        // five wide, the first value of row 1 comes from lons[4].
        for (std::size_t j = 0; j < lats.size(); ++j)
            for (std::size_t k = 0; k < lons.size(); ++k)
                values.push_back(
                    field.Value(lats[j], lons[field.AlternateRows && j % 2 == 1 ? lons.size() - 1 - k : k]));
    } else {
        for (std::size_t i = 0; i < lons.size(); ++i)
            for (std::size_t k = 0; k < lats.size(); ++k)
                values.push_back(
                    field.Value(lats[field.AlternateRows && i % 2 == 1 ? lats.size() - 1 - k : k], lons[i]));
    }
    if (!field.Missing.empty()) {
        setLong("bitmapPresent", 1);
        double missing = 0;
        // Points equal to the handle's own missingValue are left out through the bitmap. Places
        // count in scanning order, so 5 in a grid five wide is the first point of the second row;
        // a place beyond the grid makes at() throw.
        CheckCodes(codes_get_double(h, "missingValue", &missing), "missingValue");
        for (std::size_t k : field.Missing)
            values.at(k) = missing;
    }
    CheckCodes(codes_set_double_array(h, "values", values.data(), values.size()), "values");
    const void* message = nullptr;
    std::size_t length = 0;
    CheckCodes(codes_get_message(h, &message, &length), "message");
    // The message lies in memory owned by the handle, so it is copied before the handle is
    // deleted, and with an explicit length because it may contain zero bytes.
    std::string bytes(static_cast<const char*>(message), length);
    codes_handle_delete(h);
    return bytes;
}
