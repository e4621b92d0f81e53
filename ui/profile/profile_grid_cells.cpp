// The plan grid's cells: the one record filled per request, the row filler with the value
// texts, images and colours of an entry, and the choice of the reused cell.
#include <algorithm>

#include "engine/filters/protection_filters.h"
#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "platform/core/digit_groups.h"
#include "platform/core/win_time.h"
#include "ui/profile/plan_images.h"
#include "ui/profile/profile_grid.h"

namespace {

// Image of a SyncStatus, and of an ActionCode, in the row images.
constexpr int kStatusImage[SYNC_STATUS_COUNT] = {PRI_PREPARED,  PRI_RUNNING, PRI_SKIP,
                                                 PRI_CANCELLED, PRI_FAILED,  PRI_DONE};
// Indexed by the record's ActionCode value; FillDataCell checks the code against this array's size
// first, so a code past the end leaves the cell without an image. Each of the three delete codes
// shares one image, and UPDATE_D looks the same as EQUAL.
constexpr int kActionImage[ACTION_CODE_COUNT] = {
    PRI_FAILED,              // INVALID: not decided
    PRI_EQUAL,               // EQUAL
    PRI_AMBIGUOUS,           // AMBIGUOUS
    PRI_SKIP,                // SKIP
    PRI_DELETE,              // DEL_D: gone on both sides, the database entry goes
    PRI_DELETE,              // DEL_M
    PRI_DELETE,              // DEL_S
    PRI_EQUAL,               // UPDATE_D: only the database changes
    PRI_COPY_LEFT_TO_RIGHT,  // CP_M
    PRI_COPY_RIGHT_TO_LEFT,  // CP_S
};

// Image of a protection state in the state images: of each kind of rule, an active one
// shows over an inactive one.
int ProtectionImage(std::uint32_t state) {
    // Called once for the rule bits and once for the exclusion bits, and PlanStateImage joins the
    // two results into one index in the state images. For example, a state with only the inactive
    // exclusion bit set gives None for rules and Inactive for exclusions.
    const auto shown = [state](std::uint32_t active, std::uint32_t inactive) {
        return (state & active) ? RuleImage::Active : (state & inactive) ? RuleImage::Inactive : RuleImage::None;
    };
    return PlanStateImage(shown(PROTECTION_ACTIVE_RULE, PROTECTION_INACTIVE_RULE),
                          shown(PROTECTION_ACTIVE_EXCLUSION, PROTECTION_INACTIVE_EXCLUSION));
}

// Background of a data row by SyncStatus.
constexpr gui::COLORREF kStatusColour[6] = {gui::CLR_DEFAULT, gui::CLR_DEFAULT, 0xFBFCD8, 0x9EC4FC, 0x9EC4FC, 0x9DFDA7};
// The text colour of one side's columns (2-6 left, 8-12 right) while the record flags that side as
// inaccessible.
constexpr gui::COLORREF kGreyText = 0x7F7F7F;

// A status past the table falls back to the default colour instead of reading past the array; the
// first two statuses also keep the default.
gui::COLORREF RowColour(const CSyncRecord& record) {
    const auto status = static_cast<std::size_t>(record.ST);
    return status < std::size(kStatusColour) ? kStatusColour[status] : gui::CLR_DEFAULT;
}

// The calendar fields of the stamp's compare time, in local time by the rules of that date
// unless UTC is asked for; false for a time beyond the calendar.
bool StampTime(const FileStamp& stamp, bool utc, SystemTime& out) {
    SystemTime t;
    // A compare time the calendar conversion refuses makes the caller show an empty text rather
    // than a wrong date.
    if (!FileTimeToSystemTime(stamp.GetCompareTime(), t)) return false;
    out = utc ? t : UtcToLocal(t);
    return true;
}

// Empty for a missing stamp or a time that will not convert. Every field is zero-padded to a fixed
// width, which is why AutoSizeColumn can measure the sample "8888-88-88" instead of every row.
CString DateText(const FileStamp* stamp, bool utc) {
    SystemTime t;
    if (!stamp || !StampTime(*stamp, utc, t)) return CString();
    return CString::Format(u"%04i-%02i-%02i", int{t.year}, int{t.month}, int{t.day});
}

// Same fixed, zero-padded form as DateText, which matches the sample "88:88:88.888" that
// AutoSizeColumn measures from the threshold on.
CString TimeText(const FileStamp* stamp, bool utc) {
    SystemTime t;
    if (!stamp || !StampTime(*stamp, utc, t)) return CString();
    return CString::Format(u"%02i:%02i:%02i.%03i", int{t.hour}, int{t.minute}, int{t.second}, int{t.milliseconds});
}

// Always five characters in the order d a r h s, with a dash where the bit is clear. For example,
// attributes 0x11 give "d-r--". The fixed length lets auto-sizing measure "xxxxx" instead of every
// row.
CString AttributeText(const FileStamp* stamp) {
    if (!stamp) return CString();
    const std::uint32_t a = stamp->attributes;
    return CString::Format(u"%c%c%c%c%c", (a & 0x10) ? u'd' : u'-', (a & 0x20) ? u'a' : u'-', (a & 0x01) ? u'r' : u'-',
                           (a & 0x02) ? u'h' : u'-', (a & 0x04) ? u's' : u'-');
}

}  // namespace

CString PlanSizeText(const FileStamp* stamp) {
    if (!stamp) return CString();
    // The folder test comes before the size, so a folder shows "<DIR>" whatever size its stamp
    // carries.
    if (stamp->IsDirectory()) return CString(u"<DIR>");
    return PlanSizeText(stamp->GetSize());
}

CString PlanSizeText(std::uint64_t size) { return GroupedNumber(size); }

// Needs proxy_ set and a valid entry; FillRow calls it only for a row whose entry index is not
// negative. The two fixed columns keep their default background, and the action column takes the
// row colour but is never greyed.
void CProfileGrid::FillDataCell(GridItemInfo& item, int entry) const {
    const FSTreeNode& node = *(*proxy_)[static_cast<std::uint32_t>(entry)].node;
    const CSyncRecord& record = node.record;
    const int col = item.col;
    if (col >= kFixedColumns) {
        item.backColour = RowColour(record);
        if ((col >= PGC_LEFT_DATE && col <= PGC_LEFT_PATH && (record.FG & FG_LEFT_INACCESSIBLE)) ||
            (col >= PGC_RIGHT_PATH && col <= PGC_RIGHT_DATE && (record.FG & FG_RIGHT_INACCESSIBLE)))
            item.textColour = kGreyText;
    }
    const FileStamp* left = record.left.get();
    const FileStamp* right = record.right.get();
    switch (col) {
        case PGC_PROTECTION:
            // A record without a filter state gets image 0.
            item.image = record.filterState ? ProtectionImage(record.filterState->GetProtectionState()) : 0;
            break;
        case PGC_EXECUTION: {
            const auto status = static_cast<std::size_t>(record.ST);
            // A status past the status words leaves text and image empty. The entry index is still
            // stored as the cell's data either way.
            if (status < statusWords_.size()) {
                item.text = statusWords_[status];
                item.image = kStatusImage[status];
            }
            item.data = entry;
            break;
        }
        case PGC_LEFT_DATE:
            item.text = DateText(left, showUtc_);
            break;
        case PGC_LEFT_TIME:
            item.text = TimeText(left, showUtc_);
            break;
        case PGC_LEFT_SIZE:
            item.text = PlanSizeText(left);
            break;
        case PGC_LEFT_ATTR:
            item.text = AttributeText(left);
            break;
        case PGC_LEFT_PATH:
            // Only the name goes here; GetCell adds the tree glyphs for this column.
            if (left) item.text = CString(left->GetName());
            break;
        case PGC_ACTION: {
            const auto code = static_cast<std::size_t>(record.AC);
            if (code < std::size(kActionImage)) item.image = kActionImage[code];
            break;
        }
        case PGC_RIGHT_PATH:
            if (right) item.text = CString(right->GetName());
            break;
        case PGC_RIGHT_ATTR:
            item.text = AttributeText(right);
            break;
        case PGC_RIGHT_SIZE:
            item.text = PlanSizeText(right);
            break;
        case PGC_RIGHT_TIME:
            item.text = TimeText(right, showUtc_);
            break;
        case PGC_RIGHT_DATE:
            item.text = DateText(right, showUtc_);
            break;
        default:
            break;
    }
}

// The filler column gets nothing but a background, coloured by status for a data row. In the
// header, the name columns show the side's root path when the proxy has one, otherwise the title,
// and always image 0.
void CProfileGrid::FillRow(GridItemInfo& item) const {
    const int row = item.row, col = item.col;
    const int entry = GetEntryIndex(row);
    if (col == PGC_FILLER) {
        if (entry >= 0) item.backColour = RowColour((*proxy_)[static_cast<std::uint32_t>(entry)].node->record);
        return;
    }
    item.format = formats_[static_cast<std::size_t>(col)];
    if (row < GetFixedRowCount()) {
        item.text = titles_[static_cast<std::size_t>(col)];
        if (proxy_) {
            if (col == PGC_PROTECTION) item.image = col0HeaderImage_;
            if (col == PGC_LEFT_PATH && proxy_->GetLeftRoot()) item.text = *proxy_->GetLeftRoot();
            if (col == PGC_RIGHT_PATH && proxy_->GetRightRoot()) item.text = *proxy_->GetRightRoot();
        }
        if (col == PGC_LEFT_PATH || col == PGC_RIGHT_PATH) item.image = 0;
        return;
    }
    if (entry >= 0) FillDataCell(item, entry);
}

// FillRow runs before the cell is chosen, so the text, column-0 and tree cells are all fed from
// the same filled record.
CGridCellBase* CProfileGrid::GetCell(int row, int col) const {
    if (!GetVirtualMode()) return CGridCtrl::GetCell(row, col);
    if (!IsValid(row, col)) return nullptr;
    const bool fixedRow = row < GetFixedRowCount();
    GridItemInfo& item = info_;
    InitItemInfo(item, row, col);
    FillRow(item);

    CGridCell* cell = &textCell_;
    if (col == PGC_PROTECTION) {
        // The header's image (12 or 13) is one of the row images; the state images have 10.
        col0Cell_.SetImageList(fixedRow ? &rowImages_ : &stateImages_);
        col0Cell_.SetCoords(row, col);
        col0Cell_.SetHiddenMark(WantsHiddenMark(row));
        cell = &col0Cell_;
    } else if ((col == PGC_LEFT_PATH || col == PGC_RIGHT_PATH) && IsDataRow(row)) {
        // A hidden row's record is built with measuring_ on, which yields all-zero glyph bytes and
        // skips the sibling walks. The old value is restored afterwards, so a measuring already
        // under way stays on.
        const bool wasMeasuring = measuring_;
        if (GetRowHeight(row) < 1) measuring_ = true;
        item.image = BuildGlyphRecord(row, col, glyphs_);
        measuring_ = wasMeasuring;
        treeCell_.SetCoords(row, col);
        treeCell_.SetGlyphs(static_cast<unsigned>(glyphs_.size()), glyphs_.data());
        cell = &treeCell_;
    }
    // Every property is set on each call, because the reused cell would otherwise carry values
    // over from the previous position. SetGrid needs the const_cast because GetCell is const.
    cell->SetState(item.state);
    cell->SetFormat(item.format);
    cell->SetImage(item.image);
    cell->SetBackClr(item.backColour);
    cell->SetTextClr(item.textColour);
    cell->SetData(item.data);
    cell->SetFont(&item.font);
    cell->SetMargin(item.margin);
    cell->SetText(item.text.c_str());
    cell->SetGrid(const_cast<CProfileGrid*>(this));
    return cell;
}
