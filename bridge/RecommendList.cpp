/*
 * Parses two semicolon-separated lists into entries and picks one by weight. Both parsers follow
 * the same path: refuse an overlong text, split it into pieces, split each piece at "-", check
 * every field and count the pieces that fail. One bad piece does not affect its neighbours. The
 * name checks allow neither separator, so a valid name cannot be confused with list structure.
 */
#include "bridge/RecommendList.h"

#include "common/CommonUtil.h"

#include "engine/files.h"
#include "engine/log.h"

namespace RecommendList {

namespace {

// Plain ASCII tests: the C library's isalpha depends on the locale.
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '.';
}

// A whole number of digits only; more than the cap reads as the cap.
bool parseWeight(const std::string& text, int& weight) {
    if (text.empty())
        return false;
    long value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return false;
        // Once the value passes the cap it stops growing, so a long run of digits cannot overflow:
        // "99999" stops at 999 and reads as 100. The loop still goes on, so "999x" is rejected for
        // its last character.
        if (value <= MAX_WEIGHT)
            value = value * 10 + (c - '0');
    }
    weight = value > MAX_WEIGHT ? MAX_WEIGHT : static_cast<int>(value);
    return true;
}

bool fitsLength(const char* key, const std::string& text) {
    if (text.size() <= MAX_LIST_LENGTH)
        return true;
    eng::log("%s: list of %zu bytes is longer than %zu; ignored", key, text.size(),
             MAX_LIST_LENGTH);
    return false;
}

void reportPassedOver(const char* key, size_t passedOver, size_t pieces) {
    if (passedOver > 0)
        eng::log("%s: passed over %zu of %zu entries (missing fields or unsafe names)", key,
                 passedOver, pieces);
}

} // namespace

bool isSafePackageId(const std::string& id) {
    if (id.empty() || id.size() > MAX_NAME_LENGTH)
        return false;
    bool partStart = true;
    for (char c : id) {
        if (!isNameChar(c))
            return false;
        // The first character of a part must be a letter, which also rules out empty parts:
        // "com.app2" passes, while "com.2app", "a..b" and ".a" fail.
        if (partStart && !isLetter(c))
            return false;
        partStart = c == '.';
    }
    return !partStart; // no trailing "."
}

bool isSafeFileName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH || name[0] == '.')
        return false;
    for (char c : name) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

std::string picturePath(const std::string& name) {
    if (!isSafeFileName(name))
        return "";
    // The name is appended directly, so the writable path has to end in a separator.
    return eng::FileUtils::get().getWritablePath() + name;
}

std::vector<EXIT_ENTRY> parseExitList(const std::string& text) {
    std::vector<EXIT_ENTRY> entries;
    if (!fitsLength("exit_key", text))
        return entries;
    const std::vector<std::string> pieces = CommonUtil::split(text, ';');
    size_t passedOver = 0;
    for (const std::string& piece : pieces) {
        // The empty piece after a closing ";" ends a well-formed list.
        if (piece.empty())
            continue;
        const std::vector<std::string> fields = CommonUtil::split(piece, '-');
        EXIT_ENTRY entry;
        // The field count is tested first because the later tests index into fields. A picture
        // called "my-pic.png" yields a fourth field, so its entry is passed over.
        if (fields.size() != 3 || !isSafePackageId(fields[0]) ||
            !parseWeight(fields[1], entry.nWeight) || !isSafeFileName(fields[2])) {
            ++passedOver;
            continue;
        }
        entry.strPackage = fields[0];
        entry.strPicture = fields[2];
        entries.push_back(std::move(entry));
    }
    reportPassedOver("exit_key", passedOver, pieces.size());
    return entries;
}

std::vector<ICON_ENTRY> parseIconList(const std::string& text) {
    std::vector<ICON_ENTRY> entries;
    if (!fitsLength("icon_key", text))
        return entries;
    std::vector<std::string> pieces = CommonUtil::split(text, ';');
    // Only the pieces before the last ";" are entries: a list without the
    // closing separator loses its last one.
    pieces.pop_back();
    size_t passedOver = 0;
    for (const std::string& piece : pieces) {
        const std::vector<std::string> fields = CommonUtil::split(piece, '-');
        // Unlike in the exit list, an empty piece between two separators fails here and is counted
        // as passed over.
        if (fields.size() != 2 || !isSafePackageId(fields[0]) || !isSafeFileName(fields[1])) {
            ++passedOver;
            continue;
        }
        entries.push_back({fields[0], fields[1]});
    }
    reportPassedOver("icon_key", passedOver, pieces.size());
    return entries;
}

// Weights 30 and 50 give the first entry for draws 0 to 30, the second for 31 to 80, and -1 for 81
// to 100. An empty list gives -1 too.
int chooseByWeight(const std::vector<EXIT_ENTRY>& entries, int draw) {
    long sum = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        sum += entries[i].nWeight;
        if (sum >= draw)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace RecommendList
