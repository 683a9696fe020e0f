#include "common/GameMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace GameMath {

namespace {

constexpr double PI = 3.14159265358979311600e+00;
constexpr double PI_2 = 1.57079632679489655800e+00;
constexpr double PI_4 = 7.85398163397448278999e-01;
constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;
// pi/2 in three pieces of 33 bits each, so k x piece is exact for the
// quadrant counts k that matter and the reduction loses nothing to rounding.
constexpr double PIO2_1 = 1.57079632673412561417e+00;
constexpr double PIO2_2 = 6.07710050630396597660e-11;
constexpr double PIO2_3 = 2.02226624879595063154e-21;
/// Beyond this the quadrant count no longer fits the pieces; such angles are
/// first brought into one turn (fmod is exact).
constexpr double REDUCE_LIMIT = 1.0e9;
constexpr double TWO_PI = 6.28318530717958623200e+00;
/// tan(pi/8): above it atan works on (t - 1) / (t + 1) instead.
constexpr double TAN_PI_8 = 4.14213562373095034e-01;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

/// sin on [-pi/4, pi/4]: the Taylor series to r^17 (its rest is below 1e-19).
double sinKernel(double r) {
    const double r2 = r * r;
    double s = 1.0 / 355687428096000.0; // 1 / 17!
    s = s * r2 - 1.0 / 1307674368000.0; // 1 / 15!
    s = s * r2 + 1.0 / 6227020800.0;
    s = s * r2 - 1.0 / 39916800.0;
    s = s * r2 + 1.0 / 362880.0;
    s = s * r2 - 1.0 / 5040.0;
    s = s * r2 + 1.0 / 120.0;
    s = s * r2 - 1.0 / 6.0;
    return r + r * r2 * s;
}

/// cos on [-pi/4, pi/4]: the Taylor series to r^16.
double cosKernel(double r) {
    const double r2 = r * r;
    double c = 1.0 / 20922789888000.0; // 1 / 16!
    c = c * r2 - 1.0 / 87178291200.0;  // 1 / 14!
    c = c * r2 + 1.0 / 479001600.0;
    c = c * r2 - 1.0 / 3628800.0;
    c = c * r2 + 1.0 / 40320.0;
    c = c * r2 - 1.0 / 720.0;
    c = c * r2 + 1.0 / 24.0;
    c = c * r2 - 0.5;
    return 1.0 + r2 * c;
}

/// x as r + k pi/2 with |r| <= pi/4 (a little more at most); returns r and
/// the quadrant k mod 4.
double reduce(double x, int& quadrant) {
    if (std::fabs(x) > REDUCE_LIMIT)
        x = std::fmod(x, TWO_PI);
    const double k = std::floor(x * TWO_OVER_PI + 0.5);
    quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    return ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
}

/// atan on [-tan(pi/8), tan(pi/8)]: the alternating series to u^47 (its rest
/// is below 1e-18 there).
double atanKernel(double u) {
    const double u2 = u * u;
    double s = 0;
    for (int k = 23; k >= 0; --k) {
        const double term = 1.0 / static_cast<double>(2 * k + 1);
        s = (k % 2 == 0 ? term : -term) + u2 * s;
    }
    return u * s;
}

} // namespace

double sin(double x) {
    if (!std::isfinite(x))
        return NaN;
    int quadrant = 0;
    const double r = reduce(x, quadrant);
    switch (quadrant) {
    case 0:
        return sinKernel(r);
    case 1:
        return cosKernel(r);
    case 2:
        return -sinKernel(r);
    default:
        return -cosKernel(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x))
        return NaN;
    int quadrant = 0;
    const double r = reduce(x, quadrant);
    switch (quadrant) {
    case 0:
        return cosKernel(r);
    case 1:
        return -sinKernel(r);
    case 2:
        return -cosKernel(r);
    default:
        return sinKernel(r);
    }
}

double tan(double x) {
    if (!std::isfinite(x))
        return NaN;
    int quadrant = 0;
    const double r = reduce(x, quadrant);
    const double s = sinKernel(r), c = cosKernel(r);
    return quadrant % 2 == 0 ? s / c : -c / s;
}

double atan(double x) {
    if (std::isnan(x))
        return NaN;
    const double a = std::fabs(x);
    double result;
    if (a > 1.0) {
        // atan(a) = pi/2 - atan(1/a); 1/inf is 0, so infinities give pi/2.
        const double t = 1.0 / a;
        result =
            t > TAN_PI_8 ? PI_2 - (PI_4 + atanKernel((t - 1.0) / (t + 1.0))) : PI_2 - atanKernel(t);
    } else {
        result = a > TAN_PI_8 ? PI_4 + atanKernel((a - 1.0) / (a + 1.0)) : atanKernel(a);
    }
    return x < 0 ? -result : result;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y))
        return NaN;
    if (x == 0) {
        if (y == 0)
            return std::signbit(x) ? std::copysign(PI, y) : std::copysign(0.0, y);
        return y > 0 ? PI_2 : -PI_2;
    }
    if (std::isinf(x) && std::isinf(y))
        return std::copysign(x > 0 ? PI_4 : 3 * PI_4, y);
    const double base = atan(y / x);
    if (x > 0)
        return base;
    return std::signbit(y) ? base - PI : base + PI;
}

float hypot(float a, float b) {
    // Products of floats are exact in double; only the sum and the root round.
    const double da = a, db = b;
    return static_cast<float>(std::sqrt(da * da + db * db));
}

} // namespace GameMath
