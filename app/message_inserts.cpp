/*
 * Expands numbered inserts in one left-to-right scan, copying ordinary characters and replacing
 * each valid %n with argument n in unsigned decimal; FormatMessageFromResource feeds it the
 * checked template for a resource id.
 */
#include "app/message_inserts.h"

#include <vector>

#include "resources/checked_format.h"

CString FormatMessageInserts(std::u16string_view format, std::initializer_list<std::uint64_t> args) {
    const std::vector<std::uint64_t> values(args);
    CString out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        // A '%' as the last character has nothing after it and is copied literally.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t number = 0;
        // At most two digits are read, so "%123" is insert 12 followed by a literal '3'.
        while (j < format.size() && format[j] >= u'0' && format[j] <= u'9' && j < i + 3) {
            number = number * 10 + static_cast<std::size_t>(format[j] - u'0');
            ++j;
        }
        // No digits, %0, or a number beyond the arguments copies only the '%' and resumes at the
        // next character, so "%5" with two arguments stays "%5".
        if (j == i + 1 || number == 0 || number > values.size()) {
            out += c;
            ++i;
            continue;
        }
        // An optional "!u!" (the only printf form the texts use).
        if (format.substr(j).starts_with(u"!u!")) j += 3;
        // Any other printf form after the number, such as "!d!", is left in the output as text.
        out += CString::Format(u"%I64u", values[number - 1]);
        i = j;
    }
    return out;
}

CString FormatMessageFromResource(std::uint32_t id, std::initializer_list<std::uint64_t> args) {
    return FormatMessageInserts(LoadTemplate(id).view(), args);
}
