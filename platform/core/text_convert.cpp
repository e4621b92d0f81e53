/*
 * Converts between the program's UTF-16 text and byte encodings (UTF-8, Windows-1252 and
 * UTF-16LE), widens text to UTF-32, and maps text to upper case. AppendCodePoint turns a code
 * point into one or two UTF-16 units. AppendUtf8 writes one to four UTF-8 bytes into any sink with
 * push_back. EncodeInto walks UTF-16, joining surrogate pairs before it encodes. The lossless pair
 * works as a round trip: the decoder turns each byte it cannot read into U+DC80..U+DCFF, and the
 * encoder turns such a unit back into that byte. The functions share no state.
 */
#include "platform/core/text_convert.h"

#include <unicode/uchar.h>

namespace {

// A UTF-8 continuation byte has 10 in its top two bits.
bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

void AppendCodePoint(std::u16string& out, char32_t cp) {
    // Code points below U+10000 fit one unit; larger ones become a surrogate pair.
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Example: U+1F600 gives 0xF600 here, so the high unit is 0xD800 + 0x3D and the low unit
        // is 0xDC00 + 0x200.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Out is a std::string or a ByteCount: anything with push_back(char).
template <class Out>
void AppendUtf8(Out& out, char32_t cp) {
    // The byte count grows at 0x80, 0x800 and 0x10000. Each continuation byte carries six bits
    // under a 10 prefix.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Counts the bytes an encoding would write, without writing them.
struct ByteCount {
    // The number of push_back calls, which is the encoded length.
    std::size_t n = 0;
    void push_back(char) { ++n; }
};

// Lossless is fixed at compile time. Only the handling of lone surrogates differs between the two
// forms.
template <bool Lossless, class Out>
void EncodeInto(Out& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A high surrogate counts as a pair only when a low surrogate follows it directly.
        // Otherwise it falls to the lone-surrogate branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A unit 0xDC80..0xDCFF stands for the raw byte (unit - 0xDC00), that is 0x80..0xFF,
            // which the decoder produced. In strict mode, and for any other lone surrogate, U+FFFD
            // is written as three bytes.
            if (Lossless && c >= 0xDC80 && c <= 0xDCFF)
                out.push_back(static_cast<char>(c - 0xDC00));
            else
                AppendUtf8(out, 0xFFFD);
        } else {
            // Only non-surrogate units reach this branch, so AppendUtf8 never writes an encoded
            // surrogate.
            AppendUtf8(out, c);
        }
    }
}

template <bool Lossless>
std::string Encode(std::u16string_view text) {
    std::string out;
    // Every unit yields at least one byte, so the text's length is a lower bound for the output.
    out.reserve(text.size());
    EncodeInto<Lossless>(out, text);
    return out;
}

}  // namespace

std::size_t Utf8LosslessLength(std::u16string_view text) {
    // Most names are ASCII, a byte a unit; the rest is counted from the first other unit on.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
    if (ascii == text.size()) return ascii;
    ByteCount count;
    EncodeInto<true>(count, text.substr(ascii));
    return ascii + count.n;
}

std::u16string DecodeUtf8Lossless(std::string_view bytes) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // A run of ASCII at the start (most names are ASCII throughout) is widened in one go.
    std::size_t i = 0;
    while (i < n && p[i] < 0x80) ++i;
    out.resize(i);
    for (std::size_t k = 0; k < i; ++k) out[k] = p[k];
    // When every byte is ASCII, the prefix is the whole result.
    if (i == n) return out;
    // n is an upper bound, because no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(n);
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Lead bytes 0xC0, 0xC1, 0xF5..0xFF and stray continuation bytes leave len at 0, which
        // marks the byte as invalid. Example: E2 82 AC builds cp 0x2, then 0x82, then 0x20AC.
        std::size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        }
        // A sequence cut short by the end of the input is invalid, so its lead byte is escaped
        // alone.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if (!IsCont(p[i + k]))
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Reject overlong forms, encoded surrogates and values above U+10FFFF so that
        // the reverse conversion gives back exactly the same bytes.
        if (ok && (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (ok) {
            AppendCodePoint(out, cp);
            i += len;
        } else {
            // Only the lead byte is consumed. The following bytes are read again, so E0 80 80
            // (overlong) gives U+DCE0, U+DC80, U+DC80.
            out.push_back(static_cast<char16_t>(0xDC00 + c));
            ++i;
        }
    }
    return out;
}

std::string EncodeUtf8Lossless(std::u16string_view text) { return Encode<true>(text); }
std::string EncodeUtf8Strict(std::u16string_view text) { return Encode<false>(text); }

std::u16string DecodeWindows1252(std::string_view bytes) {
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Bytes 0x80..0x9F are looked up in the 32-entry table. All other bytes keep their value
        // as a code unit.
        if (c >= 0x80 && c <= 0x9F)
            out.push_back(high[c - 0x80]);
        else
            out.push_back(c);
    }
    return out;
}

char32_t UpperCaseCodePoint(char32_t c) {
    // ASCII is mapped directly, without a call into ICU.
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    // A lone surrogate passed in is returned unchanged.
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string out;
    UpperCaseAppend(text, out);
    return out;
}

// Keeps whatever out already holds and appends after it, beginning at the index start.
void UpperCaseAppend(std::u16string_view text, std::u16string& out) {
    // Most names are ASCII: a run of it is mapped in place, without a call per character.
    std::size_t i = 0;
    const std::size_t start = out.size();
    while (i < text.size() && text[i] < 0x80) ++i;
    // The ASCII prefix is sized once and filled by index, instead of one push_back per unit.
    out.resize(start + i);
    for (std::size_t k = 0; k < i; ++k) {
        const char16_t c = text[k];
        out[start + k] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x80) {
            out.push_back((c >= u'a' && c <= u'z') ? char16_t(c - 32) : c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // A pair is cased as one code point. The result may need one unit or two.
            char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            AppendCodePoint(out, UpperCaseCodePoint(cp));
            ++i;
        } else {
            AppendCodePoint(out, UpperCaseCodePoint(c));
        }
    }
}

std::u32string ToUtf32KeepSurrogates(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A valid pair becomes one code point. A lone surrogate unit is pushed with its own value,
        // so escaped bytes stay visible.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string EncodeUtf16Le(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
        // The low byte comes first, whatever the host's byte order.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::u16string DecodeUtf16Le(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    // The condition i + 1 < size stops before an odd last byte, so that byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return out;
}
