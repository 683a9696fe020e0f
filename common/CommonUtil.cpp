/*
 * Stateless helpers: the point functions forward to eng::Vec2, while the clock, split and getAbs
 * handle edge cases themselves.
 */
#include "common/CommonUtil.h"

#include <chrono>
#include <climits>

namespace CommonUtil {

uint32_t getCurrentTime() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The cast keeps the low 32 bits. Unsigned subtraction survives the wrap: from 4294967290 to
    // 10 gives 16 ms.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (at == std::string::npos)
            break;
        pieces.push_back(text.substr(start, at - start));
        // Stepping past the separator keeps empty pieces: "a,,b" split at commas gives "a", "" and
        // "b".
        start = at + 1;
    }
    // After a trailing separator, start equals the text's size, which substr accepts and answers
    // with an empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

float getDistance(eng::Vec2 a, eng::Vec2 b) {
    return a.distance(b);
}

int getAbs(int value) {
    if (value == INT_MIN)
        return INT_MAX;
    return value < 0 ? -value : value;
}

eng::Vec2 pointAdd(eng::Vec2 a, eng::Vec2 b) {
    return a + b;
}
eng::Vec2 pointSub(eng::Vec2 a, eng::Vec2 b) {
    return a - b;
}
eng::Vec2 pointMult(eng::Vec2 p, float factor) {
    return p * factor;
}
eng::Vec2 pointNormalize(eng::Vec2 p) {
    return p.normalized();
}
float pointLength(eng::Vec2 p) {
    return p.length();
}
eng::Vec2 pointRotateByAngle(eng::Vec2 p, eng::Vec2 pivot, float radians) {
    return p.rotatedAround(pivot, radians);
}

} // namespace CommonUtil
