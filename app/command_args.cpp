/*
 * Splits configured command texts into argument lists and fills in the comparison tool's
 * placeholders only after splitting, so a path with blanks stays one argument.
 */
#include "app/command_args.h"

std::vector<CString> SplitCommandLine(std::u16string_view text) {
    std::vector<CString> args;
    std::u16string current;
    bool inArgument = false;  // an argument has begun (also an empty quoted one)
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // This is tested before the plain quote, so the pair yields a literal quote and never
        // opens or closes a group.
        if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'"') {
            current.push_back(u'"');
            inArgument = true;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            // inArgument decides here, not the buffer's length, so the two quotes in x "" y yield
            // an empty middle argument.
            if (inArgument) args.emplace_back(current);
            current.clear();
            inArgument = false;
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inArgument) args.emplace_back(current);
    return args;
}

std::vector<CString> CompareToolArguments(std::u16string_view parameterTemplate, const CString& left,
                                          const CString& right) {
    std::vector<CString> args = SplitCommandLine(parameterTemplate);
    for (CString& arg : args) {
        const std::u16string_view in = arg.view();
        CString out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] != u'%' || i + 1 == in.size()) {
                out += in[i];
                continue;
            }
            const char16_t next = in[i + 1];
            if (next == u'l') {
                out += left;
            } else if (next == u'r') {
                out += right;
            } else if (next == u'%') {
                out += u'%';
            } else {
                out += u'%';
                continue;  // the next character is copied in its own turn
            }
            // Skips the letter the placeholder used up.
            ++i;
        }
        arg = out;
    }
    return args;
}
