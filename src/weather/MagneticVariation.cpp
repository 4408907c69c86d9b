#include "weather/MagneticVariation.h"

#include "system/Rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
constexpr std::size_t MaxDegree = 13;
constexpr int EpochCount = 27; // 1900.0 to 2030.0, five years apart
constexpr long double EpochStep = 5;
constexpr long double ReferenceRadiusKm = 6371.2L;
constexpr long double Radians = std::numbers::pi_v<long double> / 180;

// The Gauss coefficients of one epoch, in nT, by degree n and order m.
struct Epoch {
    std::array<std::array<double, MaxDegree + 1>, MaxDegree + 1> G{}, H{};
};

[[noreturn]] void Malformed(const std::string& why) {
    // The text is built into the program: a fault here is the build's, not the user's.
    throw std::logic_error("the built-in IGRF coefficient file " + why);
}

class Fields {
public:
    explicit Fields(std::string_view line) : line_(line) {}
    bool Next(std::string_view& field) {
        const std::size_t start = line_.find_first_not_of(" \t\r", at_);
        if (start == std::string_view::npos) return false;
        at_ = std::min(line_.find_first_of(" \t\r", start), line_.size());
        field = line_.substr(start, at_ - start);
        return true;
    }
    double Number() {
        std::string_view field;
        double value = 0;
        if (!Next(field)) Malformed("has a line that ends early: " + std::string(line_));
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc() || end != field.data() + field.size())
            Malformed("has \"" + std::string(field) + "\" where a number belongs");
        return value;
    }
    bool AtEnd() {
        std::string_view field;
        return !Next(field);
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// The file as released: comment lines, the line of degrees and years (1 13 ... 1900.0 2030.0), the line of
// the epochs, then one line for each coefficient in the order g(1,0), g(1,1), h(1,1), g(2,0), ..., an
// h written with a negative order.
std::vector<Epoch> ParseCoefficients(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (!line.starts_with('#') && line.find_first_not_of(" \t\r") != std::string_view::npos)
            lines.push_back(line);
        at = end + 1;
    }
    constexpr std::size_t rows = MaxDegree * (MaxDegree + 2);
    if (lines.size() != 2 + rows) Malformed("has " + std::to_string(lines.size()) + " lines of numbers");
    Fields head(lines[0]);
    if (head.Number() != 1 || head.Number() != static_cast<double>(MaxDegree))
        Malformed("is not of degrees 1 to 13");
    Fields years(lines[1]);
    for (int e = 0; e < EpochCount; ++e)
        if (years.Number() != IgrfFirstYear + e * EpochStep)
            Malformed("does not have the epochs 1900 to 2030");
    if (!years.AtEnd()) Malformed("has more epochs than 1900 to 2030");
    std::vector<Epoch> epochs(EpochCount);
    std::size_t row = 2;
    for (std::size_t n = 1; n <= MaxDegree; ++n)
        for (std::size_t m = 0; m <= n; ++m)
            for (int side = 0; side < (m == 0 ? 1 : 2); ++side) {
                const double order = side == 0 ? static_cast<double>(m) : -static_cast<double>(m);
                Fields fields(lines[row++]);
                if (fields.Number() != static_cast<double>(n) || fields.Number() != order)
                    Malformed("does not have its coefficients in order at degree " + std::to_string(n));
                for (Epoch& epoch : epochs)
                    (side == 1 ? epoch.H : epoch.G)[n][m] = fields.Number();
                if (!fields.AtEnd()) Malformed("has a coefficient line with more epochs than 1900 to 2030");
            }
    return epochs;
}

const std::vector<Epoch>& Coefficients() {
    // Read once, when a declination is first asked for: a run that turns no wind never reads it.
    static const std::vector<Epoch> epochs = ParseCoefficients(IgrfCoefficientText());
    return epochs;
}

// The coefficients at a year between the epochs, linear in time; from 2025.0 on the last line, to the
// 2030.0 field, is the secular variation itself.
Epoch At(long double year) {
    const std::vector<Epoch>& epochs = Coefficients();
    const int e = std::min(static_cast<int>((year - IgrfFirstYear) / EpochStep), EpochCount - 2);
    const long double f = (year - (IgrfFirstYear + e * EpochStep)) / EpochStep;
    const auto i = static_cast<std::size_t>(e);
    Epoch at;
    for (std::size_t n = 1; n <= MaxDegree; ++n)
        for (std::size_t m = 0; m <= n; ++m) {
            at.G[n][m] = static_cast<double>((1 - f) * epochs[i].G[n][m] + f * epochs[i + 1].G[n][m]);
            at.H[n][m] = static_cast<double>((1 - f) * epochs[i].H[n][m] + f * epochs[i + 1].H[n][m]);
        }
    return at;
}
} // namespace

long double DecimalYear(const UtcTime& time) {
    const std::int64_t start = UtcMinutes({time.Year, 1, 1, 0, 0});
    const std::int64_t next = UtcMinutes({time.Year + 1, 1, 1, 0, 0});
    return time.Year +
           static_cast<long double>(UtcMinutes(time) - start) / static_cast<long double>(next - start);
}

std::optional<long double> MagneticDeclinationDeg(const GeoPosition& place, long double heightKm,
                                                  long double year) {
    if (!(year >= IgrfFirstYear && year <= IgrfLastYear)) return std::nullopt;
    // From geodetic to geocentric, on the WGS84 ellipsoid as the model's own program does: the cosine and
    // sine of the colatitude, the radius, and the turn (cd, sd) between the two verticals.
    constexpr long double a2 = 40680631.59L, b2 = 40408299.98L; // the semi-axes squared, km²
    const long double lat = place.LatDeg * Radians;
    long double ct = std::sin(lat), st = std::cos(lat);
    const long double one = a2 * st * st, two = b2 * ct * ct, three = one + two;
    const long double rho = std::sqrt(three);
    const long double r = std::sqrt(heightKm * (heightKm + 2 * rho) + (a2 * one + b2 * two) / three);
    const long double cd = (heightKm + rho) / r;
    const long double sd = (a2 - b2) / rho * ct * st / r;
    const long double geodeticCt = ct;
    ct = ct * cd - st * sd;
    st = st * cd + geodeticCt * sd;
    if (st < 1e-10L) return std::nullopt;

    // Schmidt semi-normalised associated Legendre functions of the colatitude and their derivatives.
    std::array<std::array<long double, MaxDegree + 1>, MaxDegree + 1> p{}, dp{};
    p[0][0] = 1;
    for (std::size_t n = 1; n <= MaxDegree; ++n) {
        const long double degree = static_cast<long double>(n);
        const long double k = n == 1 ? 1 : std::sqrt((2 * degree - 1) / (2 * degree));
        p[n][n] = k * st * p[n - 1][n - 1];
        dp[n][n] = k * (st * dp[n - 1][n - 1] + ct * p[n - 1][n - 1]);
        for (std::size_t m = 0; m < n; ++m) {
            const bool twoBelow = n >= m + 2;
            const long double below =
                twoBelow ? std::sqrt(static_cast<long double>((n - 1) * (n - 1) - m * m)) : 0;
            const long double p2 = twoBelow ? p[n - 2][m] : 0, dp2 = twoBelow ? dp[n - 2][m] : 0;
            const long double scale = std::sqrt(static_cast<long double>(n * n - m * m));
            p[n][m] = ((2 * degree - 1) * ct * p[n - 1][m] - below * p2) / scale;
            dp[n][m] = ((2 * degree - 1) * (ct * dp[n - 1][m] - st * p[n - 1][m]) - below * dp2) / scale;
        }
    }

    const Epoch c = At(year);
    const long double lon = place.LonDeg * Radians;
    // The cosine and sine of each order's multiple of the longitude, worked out once for all degrees: long
    // double sines and cosines are most of the time a declination takes.
    std::array<long double, MaxDegree + 1> cosines{}, sines{};
    for (std::size_t m = 0; m <= MaxDegree; ++m) {
        cosines[m] = std::cos(static_cast<long double>(m) * lon);
        sines[m] = std::sin(static_cast<long double>(m) * lon);
    }
    long double x = 0, y = 0, z = 0; // north, east, down, geocentric
    long double ratio = ReferenceRadiusKm / r;
    ratio *= ratio; // (a/r)^(n+2) from n = 1 on, below
    for (std::size_t n = 1; n <= MaxDegree; ++n) {
        ratio *= ReferenceRadiusKm / r;
        for (std::size_t m = 0; m <= n; ++m) {
            const long double order = static_cast<long double>(m);
            const long double cm = cosines[m], sm = sines[m];
            const long double cosine = c.G[n][m] * cm + c.H[n][m] * sm;
            x += ratio * cosine * dp[n][m];
            y += ratio * order * (c.G[n][m] * sm - c.H[n][m] * cm) * p[n][m] / st;
            z -= static_cast<long double>(n + 1) * ratio * cosine * p[n][m];
        }
    }
    // North turned back to the geodetic horizon; east is the same in both.
    const long double north = x * cd + z * sd;
    if (std::hypot(north, y) < 1e-6L) return std::nullopt;
    return std::atan2(y, north) / Radians;
}

std::optional<long double> AirportDeclinationDeg(const GeoPosition& place, int elevationFt,
                                                 const UtcTime& time) {
    return MagneticDeclinationDeg(place, elevationFt * 0.0003048L, DecimalYear(time));
}

int MagneticDirection(int trueDeg, long double declinationDeg) {
    const int turned = static_cast<int>(RoundHalfEvenToInteger(trueDeg - declinationDeg) % 360);
    const int direction = turned < 0 ? turned + 360 : turned;
    return direction == 0 ? 360 : direction;
}
