#include "common/Random.h"

#include <cstdlib>

namespace CommonUtil {

void setRandomSeed(long seed) {
    srand48(seed);
}

float getRandom() {
    return static_cast<float>(lrand48()) / 2147483648.0f;
}

int getRandomIndex(int n) {
    return static_cast<int>(static_cast<float>(n) * getRandom());
}

long getRandomInt() {
    return lrand48();
}

} // namespace CommonUtil
