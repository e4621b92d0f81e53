// Version numbers in key names and in the tool's argument.
//
// Both readers accept only what they can hold: a number past the largest int is refused
// instead of wrapping or being clamped, so no text ever names a version it does not spell.
#include "migrate-settings/version_keys.h"

#include <climits>

namespace migrate {
namespace {

// Adds one decimal digit to value; false when the result would pass INT_MAX.
bool AddDigit(int& value, int digit) {
    if (value > (INT_MAX - digit) / 10) return false;
    value = value * 10 + digit;
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

CString VersionKeyName(int version) { return CString::Format(u"V%i.00", version); }

CString VersionKeyPath(int version) { return CString(kProgramKey) + u"\\" + VersionKeyName(version); }

bool ParseVersionKeyName(std::u16string_view name, int& version) {
    constexpr std::u16string_view kSuffix = u".00";
    if (name.size() < 2 + kSuffix.size() || (name[0] != u'V' && name[0] != u'v') || !name.ends_with(kSuffix)) {
        return false;
    }
    const std::u16string_view digits = name.substr(1, name.size() - 1 - kSuffix.size());
    if (digits.size() > 1 && digits[0] == u'0') return false;
    int value = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9' || !AddDigit(value, c - u'0')) return false;
    }
    version = value;
    return true;
}

bool ParseVersionArgument(std::string_view text, int& version) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    if (i == text.size()) return false;
    int value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || !AddDigit(value, text[i] - '0')) return false;
    }
    if (value < 1) return false;
    version = value;
    return true;
}

}  // namespace migrate
