#pragma once
// Small helpers shared by every part of the game: the wall clock, text
// splitting and 2-D point arithmetic.

#include "engine/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CommonUtil {

/// Wall-clock milliseconds (seconds x 1000 + microseconds / 1000), cut to 32
/// bits so the value wraps about every 49.7 days. Only differences taken with
/// unsigned subtraction are meaningful.
uint32_t getCurrentTime();

/// The pieces of `text` between occurrences of `separator`, in order, always
/// followed by the piece after the last separator, even when it is empty.
/// An empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator);

/// Euclidean distance in points.
float getDistance(eng::Vec2 a, eng::Vec2 b);

/// Absolute value; the most negative int, which has no positive twin,
/// gives the largest int instead of overflowing.
int getAbs(int value);

eng::Vec2 pointAdd(eng::Vec2 a, eng::Vec2 b);
eng::Vec2 pointSub(eng::Vec2 a, eng::Vec2 b);
eng::Vec2 pointMult(eng::Vec2 p, float factor);
/// Unit vector in the direction of `p`; the zero vector stays zero.
eng::Vec2 pointNormalize(eng::Vec2 p);
float pointLength(eng::Vec2 p);
/// `p` turned counter-clockwise by `radians` about `pivot` (the usual
/// mathematical sense; node rotations are clockwise degrees instead).
eng::Vec2 pointRotateByAngle(eng::Vec2 p, eng::Vec2 pivot, float radians);

} // namespace CommonUtil
