/*
 * Formats printf-style conversions over UTF-16 text from a span of typed FormatArg values, and
 * lists the conversions a format contains. FormatString walks the format and hands each '%' to
 * ParseConversion, which fills a Conversion with flags, width, precision, size prefix and letter.
 * It then dispatches to an integer, floating, character or string writer, all of which share Pad
 * for width and fill. An argument that is missing or of the wrong kind prints "(?)" instead of
 * failing. ParsePlaceholders reuses the same parser, also accepts numbered "%1!d!" inserts, and
 * returns one normalised entry per conversion.
 */
#include "platform/core/format.h"

#include <cstdio>

#include "platform/core/cstring.h"

FormatArg::FormatArg(const CString& v) : kind_(Kind::Text), t_(v.view()) {}

namespace {

// One parsed conversion: width and precision of -1 mean "not given", and bits is the argument
// width the size prefix selects, used to truncate integer arguments.
struct Conversion {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    int bits = 32;  // size of the integer as the prefix says: 8, 16, 32 or 64
    char16_t conv = 0;
};

// signLen lets zero fill go between the sign or "0x" prefix and the digits: "-42" at width 6 with
// '0' gives "-00042". '-' wins over '0', and zero fill applies only to numeric bodies, so a string
// is padded with spaces.
void Pad(std::u16string& out, std::u16string_view body, const Conversion& s, bool numeric, std::size_t signLen) {
    const std::size_t len = body.size();
    if (s.width < 0 || len >= std::size_t(s.width)) {
        out.append(body);
        return;
    }
    const std::size_t fill = std::size_t(s.width) - len;
    if (s.left) {
        out.append(body);
        out.append(fill, u' ');
    } else if (s.zero && numeric) {
        out.append(body.substr(0, signLen));
        out.append(fill, u'0');
        out.append(body.substr(signLen));
    } else {
        out.append(fill, u' ');
        out.append(body);
    }
}

// Digits are prepended so the most significant ends up first; the do-while makes a value of 0 give
// "0" rather than an empty string.
std::u16string Digits(std::uint64_t v, unsigned base, bool upper) {
    const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string r;
    do {
        r.insert(r.begin(), char16_t(d[v % base]));
        v /= base;
    } while (v);
    return r;
}

// The 64-bit case returns early because shifting a 64-bit value by 64 is undefined; for example
// 0x1FF with 8 bits gives 0xFF.
std::uint64_t Truncate(std::uint64_t v, int bits) {
    if (bits >= 64) return v;
    return v & ((std::uint64_t(1) << bits) - 1);
}

// Keeps only the low bits and reads them as signed, so 200 under "hh" prints as -56.
std::int64_t SignedTruncate(std::int64_t v, int bits) {
    switch (bits) {
        case 8:
            return static_cast<std::int8_t>(v);
        case 16:
            return static_cast<std::int16_t>(v);
        case 32:
            return static_cast<std::int32_t>(v);
        default:
            return v;
    }
}

// A Double argument is converted by truncation toward zero and ignores the size prefix; other
// numeric kinds are truncated to s.bits.
void FormatInteger(std::u16string& out, const FormatArg& a, Conversion s) {
    if (a.kind() == FormatArg::Kind::Text || a.kind() == FormatArg::Kind::None) {
        out.append(u"(?)");
        return;
    }
    std::u16string sign;
    std::u16string digits;
    if (s.conv == u'd' || s.conv == u'i') {
        std::int64_t v =
            a.kind() == FormatArg::Kind::Double ? std::int64_t(a.AsDouble()) : SignedTruncate(a.AsSigned(), s.bits);
        // The magnitude is negated in unsigned arithmetic so that the most negative 64-bit value
        // does not overflow.
        std::uint64_t mag = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
        if (v < 0)
            sign = u"-";
        else if (s.plus)
            sign = u"+";
        else if (s.space)
            sign = u" ";
        digits = Digits(mag, 10, false);
    } else {
        std::uint64_t v =
            a.kind() == FormatArg::Kind::Double ? std::uint64_t(a.AsDouble()) : Truncate(a.AsUnsigned(), s.bits);
        // 'p' prints as upper-case hex padded to 16 digits.
        unsigned base = (s.conv == u'x' || s.conv == u'X' || s.conv == u'p') ? 16 : s.conv == u'o' ? 8 : 10;
        digits = Digits(v, base, s.conv == u'X' || s.conv == u'p');
        if (s.conv == u'p') {
            while (digits.size() < 16) digits.insert(digits.begin(), u'0');
        }
        // The alternate prefix is stored as the sign so that zero padding lands after it; a zero
        // value gets no prefix.
        if (s.alt && v != 0) {
            if (s.conv == u'x')
                sign = u"0x";
            else if (s.conv == u'X')
                sign = u"0X";
            else if (s.conv == u'o')
                sign = u"0";
        }
    }
    // A precision is a minimum digit count and cancels the '0' flag: "%.3d" of 7 gives "007", and
    // "%.0d" of 0 prints no digits at all.
    if (s.precision >= 0) {
        if (s.precision == 0 && digits == u"0") digits.clear();
        while (digits.size() < std::size_t(s.precision)) digits.insert(digits.begin(), u'0');
        s.zero = false;
    }
    Pad(out, sign + digits, s, true, sign.size());
}

// Rebuilds a narrow printf format from the parsed flags and lets snprintf do the conversion; the
// size prefix is not passed on because the value is always a double. The ASCII result is widened
// byte by byte.
void FormatDouble(std::u16string& out, const FormatArg& a, const Conversion& s) {
    if (a.kind() == FormatArg::Kind::Text || a.kind() == FormatArg::Kind::None) {
        out.append(u"(?)");
        return;
    }
    double v = a.kind() == FormatArg::Kind::Double   ? a.AsDouble()
               : a.kind() == FormatArg::Kind::Signed ? double(a.AsSigned())
                                                     : double(a.AsUnsigned());
    char fmt[32];
    int n = 0;
    fmt[n++] = '%';
    if (s.left) fmt[n++] = '-';
    if (s.plus) fmt[n++] = '+';
    if (s.space) fmt[n++] = ' ';
    if (s.zero) fmt[n++] = '0';
    if (s.alt) fmt[n++] = '#';
    fmt[n] = 0;
    char printfFormat[64];
    if (s.width >= 0 && s.precision >= 0)
        std::snprintf(printfFormat, sizeof printfFormat, "%s%d.%d%c", fmt, s.width, s.precision, char(s.conv));
    else if (s.width >= 0)
        std::snprintf(printfFormat, sizeof printfFormat, "%s%d%c", fmt, s.width, char(s.conv));
    else if (s.precision >= 0)
        std::snprintf(printfFormat, sizeof printfFormat, "%s.%d%c", fmt, s.precision, char(s.conv));
    else
        std::snprintf(printfFormat, sizeof printfFormat, "%s%c", fmt, char(s.conv));
    char buf[512];
    std::snprintf(buf, sizeof buf, printfFormat, v);
    for (const char* p = buf; *p; ++p) out.push_back(char16_t(static_cast<unsigned char>(*p)));
}

// Parses one conversion starting after the '%'; i is advanced past it. Returns false
// for an incomplete conversion at the end of the text.
bool ParseConversion(std::u16string_view f, std::size_t& i, Conversion& s, bool& starW, bool& starP) {
    // Flags may repeat in any order. Width and precision digits are clamped at 4096 as they
    // accumulate, so a long run of digits cannot overflow the int. A '*' leaves the value to the
    // caller, and a lone '.' means precision 0.
    starW = starP = false;
    for (; i < f.size(); ++i) {
        char16_t c = f[i];
        if (c == u'-')
            s.left = true;
        else if (c == u'+')
            s.plus = true;
        else if (c == u' ')
            s.space = true;
        else if (c == u'0')
            s.zero = true;
        else if (c == u'#')
            s.alt = true;
        else
            break;
    }
    if (i < f.size() && f[i] == u'*') {
        starW = true;
        ++i;
    } else {
        while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
            s.width = (s.width < 0 ? 0 : s.width) * 10 + (f[i] - u'0');
            if (s.width > 4096) s.width = 4096;
            ++i;
        }
    }
    if (i < f.size() && f[i] == u'.') {
        ++i;
        s.precision = 0;
        if (i < f.size() && f[i] == u'*') {
            starP = true;
            ++i;
        } else {
            while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
                s.precision = s.precision * 10 + (f[i] - u'0');
                if (s.precision > 4096) s.precision = 4096;
                ++i;
            }
        }
    }
    // Size prefixes.
    if (f.substr(i).starts_with(u"I64")) {
        // The two-character prefixes are tested before 'I', 'l' and 'h' alone, so "I64" and "ll"
        // are not read as one-letter prefixes; 'l' and 'w' keep 32 bits.
        s.bits = 64;
        i += 3;
    } else if (f.substr(i).starts_with(u"I32")) {
        s.bits = 32;
        i += 3;
    } else if (f.substr(i).starts_with(u"ll")) {
        s.bits = 64;
        i += 2;
    } else if (f.substr(i).starts_with(u"hh")) {
        s.bits = 8;
        i += 2;
    } else if (i < f.size() && f[i] == u'h') {
        s.bits = 16;
        ++i;
    } else if (i < f.size() && (f[i] == u'l' || f[i] == u'w')) {
        s.bits = 32;
        ++i;
    } else if (i < f.size() && (f[i] == u'I' || f[i] == u'z' || f[i] == u'j' || f[i] == u't' || f[i] == u'L')) {
        s.bits = 64;
        ++i;
    }
    // Running out of text before the conversion letter reports an incomplete conversion.
    if (i >= f.size()) return false;
    s.conv = f[i++];
    return true;
}

// The conversion letter as placeholders compare it: conversions that read the same kind of
// argument alike count as one.
char16_t NormalizedConversion(char16_t kind) {
    // 'u', 'o' and 'p' stay distinct from 'd' and 'x'.
    if (kind == u'i') return u'd';
    if (kind == u'S') return u's';
    if (kind == u'C') return u'c';
    if (kind == u'X') return u'x';
    if (kind == u'F' || kind == u'e' || kind == u'E' || kind == u'g' || kind == u'G') return u'f';
    return kind;
}

}  // namespace

// Arguments are consumed strictly left to right by take. Once they run out, a default-made
// FormatArg stands in, and extra arguments are ignored.
CString FormatString(std::u16string_view f, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t next = 0;
    static const FormatArg none;
    auto take = [&]() -> const FormatArg& { return next < args.size() ? args[next++] : none; };
    for (std::size_t i = 0; i < f.size();) {
        char16_t c = f[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t start = i++;
        // "%%" writes one '%' and consumes no argument.
        if (i < f.size() && f[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Conversion s;
        bool starW, starP;
        // An incomplete conversion at the end is copied literally together with the rest of the
        // text.
        if (!ParseConversion(f, i, s, starW, starP)) {
            out.append(f.substr(start));
            break;
        }
        // As in printf, a '*' width is taken before a '*' precision, and both before the value; a
        // negative width means left-justified.
        if (starW) {
            std::int64_t w = take().AsSigned();
            if (w < 0) {
                s.left = true;
                w = -w;
            }
            s.width = int(w > 4096 ? 4096 : w);
        }
        if (starP) {
            std::int64_t p = take().AsSigned();
            // A negative '*' precision counts as no precision.
            s.precision = p < 0 ? -1 : int(p > 4096 ? 4096 : p);
        }
        switch (s.conv) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o':
            case u'p':
                FormatInteger(out, take(), s);
                break;
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
                FormatDouble(out, take(), s);
                break;
            case u'c':
            case u'C': {
                const FormatArg& a = take();
                std::u16string body;
                // Text gives its first UTF-16 unit (an empty text prints nothing), and a number is
                // cut to one char16_t.
                if (a.kind() == FormatArg::Kind::Text)
                    body = std::u16string(a.AsText().substr(0, 1));
                else if (a.kind() == FormatArg::Kind::None)
                    body = u"(?)";
                else
                    body.push_back(char16_t(a.AsUnsigned()));
                Pad(out, body, s, false, 0);
                break;
            }
            case u's':
            case u'S': {
                const FormatArg& a = take();
                if (a.kind() != FormatArg::Kind::Text) {
                    Pad(out, u"(?)", s, false, 0);
                    break;
                }
                std::u16string_view t = a.AsText();
                // The precision caps the length in UTF-16 units: "%.3s" of "abcdef" gives "abc".
                if (s.precision >= 0 && t.size() > std::size_t(s.precision)) t = t.substr(0, std::size_t(s.precision));
                Pad(out, t, s, false, 0);
                break;
            }
            default:
                // Unknown conversion: written as it stands.
                out.append(f.substr(start, i - start));
                break;
        }
    }
    return CString(std::move(out));
}

// Lists each conversion without formatting anything. insert 0 marks an unnumbered conversion; a
// bare "%3" counts as 's'. A malformed conversion is recorded as '?' and ends the scan.
std::vector<FormatPlaceholder> ParsePlaceholders(std::u16string_view f) {
    std::vector<FormatPlaceholder> list;
    for (std::size_t i = 0; i < f.size();) {
        if (f[i] != u'%') {
            ++i;
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == u'%') {
            ++i;
            continue;
        }
        std::uint8_t insert = 0;
        // At most two digits are read: "%123" is insert 12 followed by a literal '3'.
        if (i < f.size() && f[i] >= u'1' && f[i] <= u'9') {
            // A numbered insert: one or two digits, then an optional "!conversion!".
            insert = static_cast<std::uint8_t>(f[i++] - u'0');
            if (i < f.size() && f[i] >= u'0' && f[i] <= u'9')
                insert = static_cast<std::uint8_t>(insert * 10 + (f[i++] - u'0'));
            if (i >= f.size() || f[i] != u'!') {
                list.push_back({u's', false, false, insert});
                continue;
            }
            ++i;
        }
        Conversion s;
        bool starW, starP;
        // A numbered insert must close its conversion with '!'; "%1!d" with no closing '!' gives
        // '?'.
        if (!ParseConversion(f, i, s, starW, starP) || (insert != 0 && (i >= f.size() || f[i++] != u'!'))) {
            list.push_back({u'?', false, false, insert});
            break;
        }
        list.push_back({NormalizedConversion(s.conv), starW, starP, insert});
    }
    return list;
}
