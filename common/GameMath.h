#pragma once
// The functions gameplay computes with, in one implementation of our own so
// that a battle comes out the same on every platform and compiler: the C
// library's sin or atan may differ in the last bit between systems, and a
// replay recorded on one must verify on another. Each is worked out in
// double precision with a fixed series of plain IEEE operations (no fused
// multiply-add: the build turns contraction off), then rounded once.
// Accuracy is within about an ulp of float; what matters is that it is the
// same everywhere. Square roots, fmod, floor and the like are exact in IEEE
// arithmetic, so the standard ones serve.

namespace GameMath {

/// Radians in, as the standard functions. Non-finite arguments give NaN.
double sin(double radians);
double cos(double radians);
double tan(double radians);
/// In [-pi/2, pi/2].
double atan(double x);
/// The angle of (x, y) in [-pi, pi], as std::atan2.
double atan2(double y, double x);

inline float sin(float radians) {
    return static_cast<float>(sin(static_cast<double>(radians)));
}
inline float cos(float radians) {
    return static_cast<float>(cos(static_cast<double>(radians)));
}
inline float tan(float radians) {
    return static_cast<float>(tan(static_cast<double>(radians)));
}
inline float atan(float x) {
    return static_cast<float>(atan(static_cast<double>(x)));
}
inline float atan2(float y, float x) {
    return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}
/// sqrt(a^2 + b^2) without the intermediate rounding of floats.
float hypot(float a, float b);

} // namespace GameMath
