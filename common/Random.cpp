#include "common/Random.h"

namespace CommonUtil {

namespace {

// X(n+1) = (a X(n) + c) mod 2^48, as lrand48 defines it.
constexpr uint64_t MULTIPLIER = 0x5DEECE66DULL;
constexpr uint64_t INCREMENT = 0xB;
constexpr uint64_t MASK = (1ULL << 48) - 1;
/// srand48 puts the seed in the high 32 bits and this in the low 16.
constexpr uint64_t SEED_LOW_BITS = 0x330E;

// The generator of the whole game, as the C library's is.
uint64_t g_state = SEED_LOW_BITS;

} // namespace

void setRandomSeed(long seed) {
    g_state = (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | SEED_LOW_BITS;
}

long getRandomInt() {
    g_state = (MULTIPLIER * g_state + INCREMENT) & MASK;
    return static_cast<long>(g_state >> 17);
}

float getRandom() {
    return static_cast<float>(getRandomInt()) / 2147483648.0f;
}

int getRandomIndex(int n) {
    return static_cast<int>(static_cast<float>(n) * getRandom());
}

uint64_t getRandomState() {
    return g_state;
}

void setRandomState(uint64_t state) {
    g_state = state & MASK;
}

} // namespace CommonUtil
