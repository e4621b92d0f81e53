/*
 * Writes a profile's export as UTF-8 through a caller-given writer. WriteProfileDump numbers the
 * protection rules, sends the header and legend as one piece, then sends each entry's block as its
 * own piece. AppendDumpText turns each piece's UTF-16 text into the bytes handed to the writer,
 * with CR LF line ends.
 */
#include "app/profile_dump.h"

#include <list>
#include <unordered_map>

#include "engine/filters/protection_filters.h"
#include "engine/proxy.h"
#include "engine/sync_database.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "platform/core/text_convert.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void AppendDumpText(std::string& out, std::u16string_view text) {
    // Nearly all of a dump is ASCII: runs of it are copied unit by unit, the rest encoded.
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'\n') {
            out += "\r\n";
            ++i;
            continue;
        }
        std::size_t end = i;
        // An ASCII run stops at '\n' so that the branch above turns it into CR LF. Its units are
        // widened into the output one by one, without encoding.
        if (text[i] < 0x80) {
            while (end < text.size() && text[end] < 0x80 && text[end] != u'\n') ++end;
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            for (std::size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<char>(text[k]);
        } else {
            while (end < text.size() && text[end] >= 0x80) ++end;
            out += EncodeUtf8Strict(text.substr(i, end - i));
        }
        i = end;
    }
}

bool WriteProfileDump(const ProfileDumpHeader& header, const CSyncDataBase& database, const Proxy& index,
                      const DumpWriter& write) {
    // The rules are numbered in the order of the live list; each entry's groups name them by
    // that number.
    std::unordered_map<const ProtectionRule*, int> numbers;
    CString protection;
    int number = 0;
    // Each rule's pointer maps to its position. For example, the third rule is listed as "002:"
    // and is named 002 in the entry groups below.
    for (const auto& rule : database.protectionFilters.Entries()) {
        numbers.emplace(rule.get(), number);
        protection += CString::Format(u"%03i:%s\n", number, rule->Format());
        ++number;
    }
    CString selection;
    for (const ProtectionRule& rule : database.selectionFilters) {
        selection += rule.Format();
        selection += u"\n";
    }

    // The byte-order mark, header and legend go out as one piece.
    std::string bytes(kByteOrderMark);
    AppendDumpText(
        bytes, FormatStringId(IDS_PROFILE_DUMP, header.date, header.systemVersion, header.programVersion,
                              header.applicationSettings, header.newProfileSettings, header.title, header.documentPath,
                              database.leftRoot, database.rightRoot, protection, selection, header.profileSettings)
                   .view());
    AppendDumpText(bytes, LoadString(IDS_PROFILE_DUMP_LEGEND).view());
    if (!write(bytes)) return false;

    CString block;
    for (const ProxyEntry& entry : index.Entries()) {
        if (!entry.node) continue;
        const CSyncRecord& record = entry.node->record;
        const RecordFilterState* state = record.filterState;
        block = record.Dump();
        block += u"FI: ";
        // A record without a filter state is shown as not protected.
        block += (state && state->IsProtected()) ? u'+' : u'-';
        if (state) {
            for (const ProtectionRule* rule : state->rules) {
                const auto found = numbers.find(rule);
                if (found == numbers.end()) continue;  // a rule no longer in the list
                // For example, an active exclusion rule numbered 5 gives ",E005+".
                block += CString::Format(u",%c%03i%c", rule->IsExclusion() ? u'E' : u'N', found->second,
                                         rule->IsActive() ? u'+' : u'-');
            }
        }
        block += u"\n\n";
        // The buffer is emptied for each entry, so each write carries that entry's block alone.
        bytes.clear();
        AppendDumpText(bytes, block.view());
        if (!write(bytes)) return false;
    }
    return true;
}
