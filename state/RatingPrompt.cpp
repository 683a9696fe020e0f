// When to ask the player for a store rating. The timer runs on the wall
// clock and is not saved: the first prompt comes 5 minutes after the first
// check of the process, later ones at least 15 minutes apart.

#include "state/GlobalData.h"

#include "common/CommonUtil.h"

namespace {

/// Milliseconds counted as already waited at the first check.
constexpr uint32_t FIRST_WAIT_CREDIT = 600000;
/// Milliseconds that must pass between two prompts.
constexpr int32_t PROMPT_INTERVAL = 900000;
constexpr int32_t NEVER_CHECKED = -1;

// At one clock value in 2^32 the time itself reads as the "never checked"
// mark, which would restart the wait at the next check: 1 ms earlier instead.
int32_t asMark(uint32_t time) {
    const auto mark = static_cast<int32_t>(time);
    return mark == NEVER_CHECKED ? NEVER_CHECKED - 1 : mark;
}

} // namespace

bool CGlobalData::isComment() {
    return isComment(CommonUtil::getCurrentTime());
}

bool CGlobalData::isComment(uint32_t now) {
    if (m_nLastCommentTime == NEVER_CHECKED) {
        m_nLastCommentTime = asMark(now - FIRST_WAIT_CREDIT);
        return false;
    }
    // The clock wraps about every 49.7 days: the unsigned difference stays
    // right across the wrap, and read as signed it is negative when the clock
    // was set back, which means "not yet".
    const auto elapsed = static_cast<int32_t>(now - static_cast<uint32_t>(m_nLastCommentTime));
    if (elapsed > PROMPT_INTERVAL) {
        m_nLastCommentTime = asMark(now);
        return true;
    }
    return false;
}
