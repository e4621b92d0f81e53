// The plan grid over plans built as tables: rows, counts, cell texts, images and colours,
// glyph records against a plain reference, the height operations and auto-sizing.
#include "ui/profile/profile_grid.h"

#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>

#include "app/preferences.h"
#include "engine/filters/protection_filters.h"
#include "platform/core/digit_groups.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/engine/support/kit.h"
#include "tests/support/env_var.h"
#include "tests/ui/support/plan_fixture.h"
#include "ui/profile/plan_images.h"

namespace {

using plan_test::Line;
using plan_test::Plan;

// A shown plan grid of 900 x 400 pixels over the plan.
struct Shown {
    explicit Shown(Plan& plan) {
        grid.Create(gui::Rect(0, 0, 900, 400), nullptr, 1);
        grid.SetProxy(&plan.proxy);
        grid.show();
        QApplication::processEvents();
    }
    CProfileGrid grid;
};

// TZ for the scope of a test, the C library told before and after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) : env_(std::make_unique<ScopedEnvVar>("TZ", tz)) { tzset(); }
    ~ScopedTimeZone() {
        env_.reset();
        tzset();
    }

private:
    std::unique_ptr<ScopedEnvVar> env_;
};

// The grid row of a path.
int Row(const Plan& plan, const CProfileGrid& grid, const std::string& path) {
    const FSTreeNode* node = plan.Node(path);
    for (int r = 1; r < grid.GetRowCount(); ++r)
        if (plan.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(r))].node == node) return r;
    return -1;
}

std::string Glyphs(const CProfileGrid& grid, int row, int col) {
    std::vector<std::uint8_t> bytes;
    grid.BuildGlyphRecord(row, col, bytes);
    std::string text;
    for (std::uint8_t b : bytes) text += static_cast<char>('0' + b);
    return text;
}

const std::vector<Line> kTree = {
    {"docs/", "LR", EQUAL},
    {"docs/a.txt", "LR", CP_M, CREATED, 0, 1234567},
    {"docs/gone.txt", "", DEL_D},
    {"docs/old.txt", "L", DEL_M, CREATED, 0, 5},
    {"docs/sub/", "R", CP_S},
    {"docs/sub/new.txt", "R", CP_S, CREATED, 0, 12},
    {"readme", "LR", AMBIGUOUS, FAILED, 0, 999},
};

TEST(ProfileGrid, RowsLeaveOutDatabaseDeletionsAndCountEachSidesStamps) {
    Plan plan(kTree);
    for (ProxyEntry& e : plan.proxy.Entries()) e.node->record.FG |= FG_MARKED;
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetProxy(&plan.proxy);

    EXPECT_EQ(grid.GetRowCount(), 1 + 6);
    EXPECT_EQ(grid.GetColumnCount(), PGC_COUNT);
    EXPECT_EQ(plan.Node("docs/gone.txt")->record.AC, DEL_D);
    for (const ProxyEntry& e : plan.proxy.Entries()) {
        EXPECT_EQ(e.node->record.FG & FG_MARKED, 0);
        if (e.node->record.AC == DEL_D) {
            EXPECT_EQ(e.gridRow, -1);
        } else {
            ASSERT_GE(e.gridRow, 1);
            EXPECT_EQ(plan.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(e.gridRow))].node, e.node);
        }
    }
    EXPECT_EQ(grid.GetEntryIndex(0), -1);
    // Left: docs, a.txt, old.txt, readme; right: docs, a.txt, sub, new.txt, readme.
    EXPECT_EQ(grid.GetLeftFolderCount(), 1u);
    EXPECT_EQ(grid.GetLeftFileCount(), 3u);
    EXPECT_EQ(grid.GetRightFolderCount(), 2u);
    EXPECT_EQ(grid.GetRightFileCount(), 3u);

    grid.Clear();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetProxy(), nullptr);
    EXPECT_EQ(grid.GetLeftFileCount() + grid.GetRightFolderCount(), 0u);
    EXPECT_EQ(grid.GetCell(1, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, PGC_COUNT), nullptr);
}

TEST(ProfileGrid, CellsShowTheEntrysStampsImagesAndColours) {
    ScopedTimeZone tz("UTC0");
    Plan plan(kTree);
    plan.Node("readme")->record.FG = FG_RIGHT_INACCESSIBLE;
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetProxy(&plan.proxy);
    const int docs = Row(plan, grid, "docs/"), a = Row(plan, grid, "docs/a.txt");
    const int sub = Row(plan, grid, "docs/sub/"), readme = Row(plan, grid, "readme");

    struct Case {
        int row, col;
        const char16_t* text;
        int image;
    };
    const Case cases[] = {
        {0, PGC_EXECUTION, u"Execution", -1},
        {0, PGC_LEFT_PATH, u"/data/left/", 0},
        {0, PGC_RIGHT_PATH, u"/data/right/", 0},
        {0, PGC_RIGHT_DATE, u"Date", -1},
        {docs, PGC_LEFT_SIZE, u"<DIR>", -1},
        {docs, PGC_RIGHT_SIZE, u"<DIR>", -1},
        {docs, PGC_LEFT_ATTR, u"d----", -1},
        {docs, PGC_LEFT_PATH, u"docs", 0},  // expanded folder
        {docs, PGC_EXECUTION, u"prepared", 13},
        {docs, PGC_ACTION, u"", 9},
        {a, PGC_LEFT_DATE, u"2026-07-15", -1},
        {a, PGC_RIGHT_TIME, u"12:34:56.789", -1},
        {a, PGC_LEFT_SIZE, u"1.234.567", -1},
        {a, PGC_RIGHT_ATTR, u"-a---", -1},
        {a, PGC_ACTION, u"", 7},
        {a, PGC_RIGHT_PATH, u"a.txt", 2},  // a file
        {sub, PGC_LEFT_PATH, u"", -1},     // no left stamp: no name, no image
        {sub, PGC_LEFT_DATE, u"", -1},
        {sub, PGC_LEFT_SIZE, u"", -1},
        {sub, PGC_RIGHT_PATH, u"sub", 0},
        {readme, PGC_EXECUTION, u"failed", 3},
        {readme, PGC_ACTION, u"", 5},
        {readme, PGC_PROTECTION, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        CGridCellBase* cell = grid.GetCell(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(CString(cell->GetText()), CString(c.text));
        EXPECT_EQ(cell->GetImage(), c.image);
    }
    EXPECT_EQ(grid.GetItemData(readme, PGC_EXECUTION), grid.GetEntryIndex(readme));
    // Column 0 draws from the state images, its header (images 12 and 13) from the row images.
    grid.SetColumn0HeaderImage(13);
    auto* header = dynamic_cast<CImageListCell*>(grid.GetCell(0, PGC_PROTECTION));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetImage(), 13);
    EXPECT_EQ(header->GetImageList(), grid.GetImageList());
    auto* protection = dynamic_cast<CImageListCell*>(grid.GetCell(docs, PGC_PROTECTION));
    ASSERT_NE(protection, nullptr);
    EXPECT_NE(protection->GetImageList(), grid.GetImageList());
    EXPECT_EQ(grid.GetItemFormat(a, PGC_LEFT_SIZE), 0x26u);
    EXPECT_EQ(grid.GetItemFormat(a, PGC_ACTION), 0x25u);

    // A failed row is coloured from column 2 to the filler; the right side of an
    // inaccessible right folder is grey.
    EXPECT_EQ(grid.GetItemBkColour(readme, PGC_LEFT_DATE), 0x9EC4FCu);
    EXPECT_EQ(grid.GetItemBkColour(readme, PGC_FILLER), 0x9EC4FCu);
    EXPECT_NE(grid.GetItemBkColour(readme, PGC_EXECUTION), 0x9EC4FCu);
    EXPECT_EQ(grid.GetItemFgColour(readme, PGC_RIGHT_PATH), 0x7F7F7Fu);
    EXPECT_EQ(grid.GetItemFgColour(readme, PGC_RIGHT_DATE), 0x7F7F7Fu);
    EXPECT_NE(grid.GetItemFgColour(readme, PGC_LEFT_PATH), 0x7F7F7Fu);
    EXPECT_EQ(grid.GetItemBkColour(docs, PGC_LEFT_DATE), gui::CLR_DEFAULT);
    // A folder on both sides has its box on both.
    EXPECT_EQ(grid.ExpanderGlyph(docs, PGC_LEFT_PATH), kGlyphExpanded);
    EXPECT_EQ(grid.ExpanderGlyph(docs, PGC_RIGHT_PATH), kGlyphExpanded);
    EXPECT_EQ(grid.ExpanderGlyph(sub, PGC_LEFT_PATH), kGlyphNone);
}

// The images of column 0 (protection state), column 1 (status) and column 7 (action code)
// show what the entry's state means.
TEST(ProfileGrid, ImageTablesGiveEachStateItsImage) {
    Plan plan({{"f", "LR", EQUAL}});
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetProxy(&plan.proxy);
    CSyncRecord& record = plan.Node("f")->record;

    // Every action code, by what it does on the disk.
    const std::pair<ActionCode, int> actions[] = {
        {INVALID, PRI_FAILED},  // not decided: nothing can run
        {EQUAL, PRI_EQUAL},
        {AMBIGUOUS, PRI_AMBIGUOUS},
        {SKIP, PRI_SKIP},
        {DEL_D, PRI_DELETE},  // gone on both sides: the database entry is deleted
        {DEL_M, PRI_DELETE},
        {DEL_S, PRI_DELETE},
        {UPDATE_D, PRI_EQUAL},  // the sides are equal, only the database changes
        {CP_M, PRI_COPY_LEFT_TO_RIGHT},
        {CP_S, PRI_COPY_RIGHT_TO_LEFT},
    };
    ASSERT_EQ(std::size(actions), static_cast<std::size_t>(ACTION_CODE_COUNT));
    for (const auto& [code, image] : actions) {
        record.AC = code;
        EXPECT_EQ(grid.GetItemImage(1, PGC_ACTION), image) << kit::CodeName(code);
    }
    // Every status, by how far the entry's execution came.
    const std::pair<SyncStatus, int> statuses[] = {
        {CREATED, PRI_PREPARED},    {RUNNING, PRI_RUNNING}, {SKIPPED, PRI_SKIP},
        {CANCELLED, PRI_CANCELLED}, {FAILED, PRI_FAILED},   {DONE, PRI_DONE},
    };
    ASSERT_EQ(std::size(statuses), static_cast<std::size_t>(SYNC_STATUS_COUNT));
    for (const auto& [status, image] : statuses) {
        record.ST = status;
        EXPECT_EQ(grid.GetItemImage(1, PGC_EXECUTION), image) << status;
    }
    // A skipped entry shows the mark of the code SKIP, a failed one that of an undecided entry.
    record.ST = SKIPPED;
    record.AC = SKIP;
    EXPECT_EQ(grid.GetItemImage(1, PGC_EXECUTION), grid.GetItemImage(1, PGC_ACTION));
    record.ST = FAILED;
    record.AC = INVALID;
    EXPECT_EQ(grid.GetItemImage(1, PGC_EXECUTION), grid.GetItemImage(1, PGC_ACTION));

    // Every set of matching rules: of the normal rules and of the exclusions each, an active
    // one shows in full colour over an inactive one, faded; a kind without a matching rule
    // shows nothing.
    using R = ProtectionRule;
    ProtectionRule rules[4] = {R(u"a", 0), R(u"b", R::ACTIVE), R(u"c", R::EXCLUSION),
                               R(u"d", R::EXCLUSION | R::ACTIVE)};
    RecordFilterState state;
    record.filterState = &state;
    std::set<int> shown;
    for (int set = 0; set < 16; ++set) {
        state.rules.clear();
        RuleImage normal = RuleImage::None, exclusion = RuleImage::None;
        for (ProtectionRule& rule : rules) {
            if (!(set & (1 << (&rule - rules)))) continue;
            state.rules.push_back(&rule);
            RuleImage& kind = rule.IsExclusion() ? exclusion : normal;
            kind = std::max(kind, rule.IsActive() ? RuleImage::Active : RuleImage::Inactive);
        }
        ASSERT_EQ(state.GetProtectionState(), static_cast<std::uint32_t>(set));
        const int image = grid.GetItemImage(1, PGC_PROTECTION);
        EXPECT_EQ(image, PlanStateImage(normal, exclusion)) << set;
        shown.insert(image);
    }
    // The nine combinations are nine images of the strip (the tenth is empty).
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    record.filterState = nullptr;
    EXPECT_EQ(grid.GetItemImage(1, PGC_PROTECTION), PlanStateImage(RuleImage::None, RuleImage::None));
}

// Sizes are grouped by the program's thousands separator, whatever the locale gives.
TEST(ProfileGrid, SizesAreGroupedByTheThousandsSeparator) {
    struct Restore {
        ~Restore() { SetThousandsSeparator(u"."); }
    } restore;
    Plan plan({{"big", "L", CP_M, CREATED, 0, 4294967296ULL}, {"small", "L", CP_M, CREATED, 0, 999}});
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetProxy(&plan.proxy);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u",", u"4,294,967,296"}, {u"\u202F", u"4\u202F294\u202F967\u202F296"}, {u"", u"4.294.967.296"}};
    for (const auto& [separator, text] : cases) {
        SetThousandsSeparator(separator);
        EXPECT_EQ(grid.GetItemText(1, PGC_LEFT_SIZE), text);
        EXPECT_EQ(grid.GetItemText(2, PGC_LEFT_SIZE), u"999");
    }
}

TEST(ProfileGrid, RowColourFollowsTheExecutionStatus) {
    const std::pair<SyncStatus, gui::COLORREF> cases[] = {
        {CREATED, gui::CLR_DEFAULT}, {RUNNING, gui::CLR_DEFAULT}, {SKIPPED, 0xFBFCD8},
        {CANCELLED, 0x9EC4FC},       {FAILED, 0x9EC4FC},          {DONE, 0x9DFDA7},
    };
    Plan plan({{"f", "LR", EQUAL}});
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetProxy(&plan.proxy);
    for (const auto& [status, colour] : cases) {
        plan.Node("f")->record.ST = status;
        EXPECT_EQ(grid.GetItemBkColour(1, PGC_ACTION), colour) << status;
    }
}

TEST(ProfileGrid, TimesAreLocalByTheRulesOfTheirDateUnlessUtcIsShown) {
    ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    Plan plan({{"summer", "L", CP_M}, {"winter", "L", CP_M}});
    SystemTime winter{2026, 1, 4, 15, 12, 0, 0, 5};
    SystemTimeToFileTime(winter, plan.Node("winter")->record.left->lastWriteTime);
    CAppPreferences prefs;
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetPreferences(&prefs);
    grid.SetProxy(&plan.proxy);
    const int s = Row(plan, grid, "summer"), w = Row(plan, grid, "winter");
    EXPECT_EQ(grid.GetItemText(s, PGC_LEFT_TIME), u"14:34:56.789");
    EXPECT_EQ(grid.GetItemText(w, PGC_LEFT_TIME), u"13:00:00.005");
    EXPECT_EQ(grid.GetItemText(w, PGC_LEFT_DATE), u"2026-01-15");

    prefs.SetBool(PREF_SHOW_GMT, true);
    EXPECT_EQ(grid.GetItemText(s, PGC_LEFT_TIME), u"14:34:56.789");  // read again only when asked
    grid.ReloadPreferences();
    EXPECT_EQ(grid.GetItemText(s, PGC_LEFT_TIME), u"12:34:56.789");
    EXPECT_EQ(grid.GetItemText(w, PGC_LEFT_TIME), u"12:00:00.005");

    // A time beyond the calendar shows empty cells.
    plan.Node("winter")->record.left->lastWriteTime = ~FileTime{0};
    EXPECT_EQ(grid.GetItemText(w, PGC_LEFT_TIME), u"");
    EXPECT_EQ(grid.GetItemText(w, PGC_LEFT_DATE), u"");
}

// ---- Glyph records against a plain reference ------------------------------------------------

// The record as the rules say, looking at every following row.
std::string ReferenceGlyphs(const CProfileGrid& grid, const Proxy& proxy, int row, bool left, int* image) {
    const int n = grid.GetRowCount();
    auto depth = [&](int r) { return grid.GetRowDepth(r); };
    auto stamp = [&](int r) {
        const CSyncRecord& rec = proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(r))].node->record;
        return (left ? rec.left : rec.right) != nullptr;
    };
    auto shown = [&](int r) { return grid.GetRowHeight(r) != 0; };
    const int d = depth(row);
    std::string bytes(static_cast<std::size_t>(d) + 2, '0');
    const bool has = stamp(row);
    *image = -1;
    if (has) {
        bool any = false, anyShown = false;
        for (int r = row + 1; r < n && depth(r) > d; ++r)
            if (depth(r) == d + 1 && stamp(r)) any = true, anyShown = anyShown || shown(r);
        const CSyncRecord& rec = proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(row))].node->record;
        const FileStamp& s = left ? *rec.left : *rec.right;
        bytes[static_cast<std::size_t>(d) + 1] = anyShown ? '4' : any ? '5' : '6';
        *image = anyShown                          ? PRI_FOLDER_EXPANDED
                 : any                             ? PRI_FOLDER_COLLAPSED
                 : !s.IsDirectory()                ? PRI_FILE
                 : (rec.FG & (left ? 0x10 : 0x20)) ? PRI_FOLDER_UNLISTED
                                                   : PRI_FOLDER_COLLAPSED;
    }
    for (int k = d; k >= 0; --k) {
        bool later = false;
        for (int r = row + 1; r < n && depth(r) >= k; ++r)
            if (depth(r) == k && shown(r) && stamp(r)) later = true;
        bytes[static_cast<std::size_t>(k)] = static_cast<char>('0' + (has && k == d ? 1 : 0) + (later ? 2 : 0));
    }
    return bytes;
}

// A random tree: each node on the left, the right or both, some folders inaccessible, some
// entries deleted from the database only. A folder on one side mostly holds entries on that
// side alone (as one made or deleted on one side does), and some folders are wide, so long
// runs of siblings without a stamp on a side are common.
std::vector<Line> RandomTree(std::mt19937& rng) {
    std::vector<Line> lines;
    std::uniform_int_distribution<int> pick(0, 99);
    std::function<void(const std::string&, int, const std::string&)> grow = [&](const std::string& prefix, int depth,
                                                                                const std::string& inherited) {
        int children = depth == 0 ? 1 + pick(rng) % 6 : pick(rng) % (depth > 4 ? 2 : 5);
        if (depth > 0 && depth < 4 && pick(rng) < 6) children = 15 + pick(rng) % 30;
        for (int i = 0; i < children; ++i) {
            const bool folder = depth < 6 && pick(rng) < (children > 10 ? 8 : 40);
            const std::string name = prefix + "n" + std::to_string(i) + (folder ? "/" : "");
            const int sides = pick(rng);
            const std::string side = !inherited.empty() ? inherited : sides < 20 ? "L" : sides < 40 ? "R" : "LR";
            Line line{name, side, EQUAL};
            if (pick(rng) < 5 && !folder) line.action = DEL_D;
            if (folder && pick(rng) < 10) line.flags = pick(rng) < 50 ? FG_LEFT_INACCESSIBLE : FG_RIGHT_INACCESSIBLE;
            lines.push_back(line);
            if (folder) grow(name, depth + 1, !inherited.empty() || (side != "LR" && pick(rng) < 60) ? side : "");
        }
    };
    grow("", 0, "");
    return lines;
}

// Rows hidden at random, or (as hiding equal entries leaves them) every row with both stamps
// hidden and some others too.
TEST(ProfileGrid, GlyphRecordsOnRandomTreesEqualThePlainRule) {
    std::mt19937 rng(22);
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    for (int round = 0; round < 3000; ++round) {
        Plan plan(RandomTree(rng));
        grid.SetProxy(&plan.proxy);
        std::uniform_int_distribution<int> pick(0, 99);
        const int hidden = pick(rng) % 60;
        const bool bothSidesHidden = round % 3 == 0;
        for (int r = 1; r < grid.GetRowCount(); ++r) {
            const CSyncRecord& rec = plan.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(r))].node->record;
            if ((bothSidesHidden && rec.left && rec.right) || pick(rng) < hidden) grid.SetRowHeight(r, 0);
        }
        for (int r = 1; r < grid.GetRowCount(); ++r) {
            for (const bool left : {true, false}) {
                std::vector<std::uint8_t> bytes;
                const int image = grid.BuildGlyphRecord(r, left ? PGC_LEFT_PATH : PGC_RIGHT_PATH, bytes);
                std::string got;
                for (std::uint8_t b : bytes) got += static_cast<char>('0' + b);
                int wantImage = -1;
                const std::string want = ReferenceGlyphs(grid, plan.proxy, r, left, &wantImage);
                ASSERT_EQ(got, want) << "round " << round << " row " << r << (left ? " left" : " right");
                ASSERT_EQ(image, wantImage) << "round " << round << " row " << r << (left ? " left" : " right");
            }
        }
    }
}

TEST(ProfileGrid, HiddenRowsTreeCellHasNoGlyphsAndDeepEntriesKeepTheirBox) {
    std::vector<Line> lines;
    std::string path;
    for (int i = 0; i < 300; ++i) {
        path += "d/";
        lines.push_back({path, "LR", EQUAL});
    }
    lines.push_back({path + "leaf", "LR", EQUAL});
    Plan plan(lines);
    CProfileGrid grid;
    grid.Create(gui::Rect(0, 0, 600, 300), nullptr, 1);
    grid.SetProxy(&plan.proxy);
    // Depth 299 holds 301 bytes, the box "-" last, so it can be collapsed by mouse.
    const std::string deep = Glyphs(grid, 300, PGC_LEFT_PATH);
    ASSERT_EQ(deep.size(), 301u);
    EXPECT_EQ(deep.substr(299), "14");
    grid.SetRowHeight(5, 0);
    // A hidden row's tree cell gets all zero glyphs (it is only measured); the record of the
    // row as such is unaffected.
    auto* cell = dynamic_cast<CGridVTreeCell*>(grid.GetCell(5, PGC_LEFT_PATH));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::string(cell->GetGlyphs(), cell->GetGlyphs() + cell->GetGlyphCount()), std::string(6, '\0'));
    EXPECT_EQ(Glyphs(grid, 5, PGC_LEFT_PATH), "000014");
    cell = dynamic_cast<CGridVTreeCell*>(grid.GetCell(4, PGC_LEFT_PATH));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetGlyphCount(), 5u);
    EXPECT_EQ(cell->GetGlyphs()[4], kGlyphCollapsed);  // its one child hidden
}

// ---- Height operations -------------------------------------------------------------------------

const std::vector<Line> kFolders = {
    {"a/", "LR"},   {"a/b/", "LR"}, {"a/b/c/", "LR"}, {"a/b/c/f1", "LR"}, {"a/b/f2", "LR"},
    {"a/f3", "LR"}, {"z/", "LR"},   {"z/f4", "LR"},   {"z/f5", "LR"},
};

std::string Heights(const CProfileGrid& grid) {
    std::string s;
    for (int r = 1; r < grid.GetRowCount(); ++r) s += grid.GetRowHeight(r) > 0 ? '#' : '.';
    return s;
}

TEST(ProfileGrid, HeightOperationsShowAndHideSubtrees) {
    Plan plan(kFolders);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    ASSERT_EQ(Heights(grid), "#########");
    grid.CollapseAll();
    EXPECT_EQ(Heights(grid), "#.....#..");
    grid.Expand(1, false);  // a: its children b and f3
    EXPECT_EQ(Heights(grid), "##...##..");
    grid.Expand(1, true);  // a's whole subtree; z stays collapsed
    EXPECT_EQ(Heights(grid), "#######..");
    grid.Collapse(2);  // b
    EXPECT_EQ(Heights(grid), "##...##..");
    grid.Toggle(2, false);  // b's next row is hidden: its children c and f2 shown
    EXPECT_EQ(Heights(grid), "###.###..");
    grid.Toggle(2, false);
    EXPECT_EQ(Heights(grid), "##...##..");
    grid.Toggle(9, true);  // the last row: nothing
    EXPECT_EQ(Heights(grid), "##...##..");
    grid.CollapseAll();
    grid.RevealRow(4);  // f1 and its hidden ancestors c and b
    EXPECT_EQ(Heights(grid), "####..#..");
    grid.ShowFollowingHidden(4);  // f2 and f3, up to z
    EXPECT_EQ(Heights(grid), "#######..");
    grid.ShowFollowingHidden(7);  // to the end
    EXPECT_EQ(Heights(grid), "#########");
    grid.CollapseAll();
    grid.ExpandAll();
    EXPECT_EQ(Heights(grid), "#########");
    // Rows outside the data rows change nothing.
    for (int row : {-1, 0, 10}) {
        grid.Collapse(row);
        grid.Toggle(row, true, PGC_LEFT_PATH);
        EXPECT_EQ(Heights(grid), "#########");
    }
}

TEST(ProfileGrid, ScrollToRowMakesTheRowTheTopRowBothWays) {
    std::vector<Line> lines;
    for (int i = 0; i < 200; ++i) lines.push_back({"f" + std::to_string(1000 + i), "LR"});
    Plan plan(lines);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SetRowHeight(20, 0);
    for (int row : {100, 40, 41, 150, 2}) {
        grid.ScrollToRow(row);
        EXPECT_EQ(grid.GetTopleftNonFixedCell().row, row);
    }
    const int top = grid.GetTopleftNonFixedCell().row;
    grid.ScrollToRow(20);  // hidden: nothing
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, top);
}

// After each height operation the bars fit the shown rows: the top row is a shown one and
// the view is never scrolled past what there is to show.
TEST(ProfileGrid, TopRowStaysAShownRowAfterHeightOperations) {
    std::vector<Line> lines;
    for (int f = 0; f < 4; ++f) {
        lines.push_back({"d" + std::to_string(f) + "/", "LR"});
        for (int i = 0; i < 50; ++i) lines.push_back({"d" + std::to_string(f) + "/f" + std::to_string(100 + i), "LR"});
    }
    Plan plan(lines);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    auto top = [&] { return grid.GetTopleftNonFixedCell().row; };
    grid.ScrollToRow(120);  // in d2
    ASSERT_EQ(top(), 120);
    grid.CollapseAll();  // four rows left: all of them fit
    EXPECT_EQ(top(), 1);
    grid.RevealRow(120);  // d2 (row 103) was shown, row 120 is now
    EXPECT_EQ(Heights(grid).substr(102, 19), "#................#.");
    grid.ScrollToRow(120);  // five rows fit: nothing to scroll
    EXPECT_EQ(top(), 1);
    grid.ExpandAll();
    grid.ScrollToRow(120);
    EXPECT_EQ(top(), 120);
    grid.ScrollToRow(160);
    grid.Collapse(154);  // d3 collapsed: its rows, the top one among them, hidden
    EXPECT_GT(grid.GetRowHeight(top()), 0);
    EXPECT_LE(top(), 154);
    grid.Expand(154, false);
    grid.ScrollToRow(204);  // the last row: as far down as the range allows
    EXPECT_GT(grid.GetRowHeight(top()), 0);
    EXPECT_LT(top(), 204);
    const int lastPageTop = top();

    // Toggle by d3's box: collapsed, the rows left all fit above the old top row.
    grid.Toggle(154, false, PGC_LEFT_PATH);
    EXPECT_EQ(Heights(grid).substr(153), "#" + std::string(50, '.'));
    EXPECT_GT(grid.GetRowHeight(top()), 0);
    EXPECT_LE(top(), 154);
    grid.ScrollToRow(154);
    EXPECT_LT(top(), 154) << "the range ends with d3";
    // Expanded again, the range reaches d3's last page once more.
    grid.Toggle(154, false, PGC_LEFT_PATH);
    grid.ScrollToRow(204);
    EXPECT_EQ(top(), lastPageTop);

    // The rows after d3 shown by its mark: the range grows to them.
    grid.Collapse(154);
    grid.ScrollToRow(140);
    ASSERT_GT(grid.GetRowHeight(top()), 0);
    ASSERT_LT(top(), 140) << "d0 to d3 alone do not fill a page below row 140";
    grid.ShowFollowingHidden(154);
    EXPECT_EQ(Heights(grid).substr(153), std::string(51, '#'));
    EXPECT_GT(grid.GetRowHeight(top()), 0);
    grid.ScrollToRow(190);
    EXPECT_EQ(top(), std::min(190, lastPageTop));
    EXPECT_GT(top(), 154);
}

// Calls naming a row outside the data rows change nothing, and no call does anything
// without a plan or after Clear: heights, the top row, the selection and the rows stay.
TEST(ProfileGrid, RowCallsOutsideTheDataRowsOrWithoutAPlanDoNothing) {
    struct Call {
        const char* name;
        bool takesRow;  // ExpandAll and CollapseAll act on any plan
        std::function<void(CProfileGrid&, int)> run;
    };
    const Call calls[] = {
        {"Expand", true, [](CProfileGrid& g, int row) { g.Expand(row, false); }},
        {"Expand every level", true, [](CProfileGrid& g, int row) { g.Expand(row, true); }},
        {"RevealRow", true, [](CProfileGrid& g, int row) { g.RevealRow(row); }},
        {"ScrollToRow", true, [](CProfileGrid& g, int row) { g.ScrollToRow(row); }},
        {"ShowFollowingHidden", true, [](CProfileGrid& g, int row) { g.ShowFollowingHidden(row); }},
        {"SelectRow", true, [](CProfileGrid& g, int row) { g.SelectRow(row, false); }},
        {"SelectRow additive", true, [](CProfileGrid& g, int row) { g.SelectRow(row, true); }},
        {"ExpandAll", false, [](CProfileGrid& g, int) { g.ExpandAll(); }},
        {"CollapseAll", false, [](CProfileGrid& g, int) { g.CollapseAll(); }},
    };
    std::vector<Line> lines;
    for (int f = 0; f < 3; ++f) {
        lines.push_back({"d" + std::to_string(f) + "/", "LR"});
        for (int i = 0; i < 30; ++i) lines.push_back({"d" + std::to_string(f) + "/f" + std::to_string(100 + i), "LR"});
    }
    Plan plan(lines);
    auto state = [](const CProfileGrid& g) {
        return Heights(g) + " top " + std::to_string(g.GetTopleftNonFixedCell().row) + " selected " +
               std::to_string(g.GetSelector().GetSelectedCount()) + " rows " + std::to_string(g.GetRowCount()) +
               " header " + std::to_string(g.GetRowHeight(0));
    };

    enum Setup { kPlan, kNoPlan, kCleared };
    for (const Setup setup : {kPlan, kNoPlan, kCleared}) {
        SCOPED_TRACE(setup == kPlan ? "a plan" : setup == kNoPlan ? "no plan" : "after Clear");
        CProfileGrid grid;
        grid.Create(gui::Rect(0, 0, 900, 400), nullptr, 1);
        grid.show();
        QApplication::processEvents();
        if (setup != kNoPlan) grid.SetProxy(&plan.proxy);
        if (setup == kCleared) grid.Clear();
        if (setup == kPlan) {
            // d1's files hidden, a row of d2 at the top, row 5 selected: each call would change
            // one of them if it acted.
            grid.Collapse(32);
            grid.SetRowHeight(70, 0);
            grid.ScrollToRow(65);
            grid.SelectRow(5, false);
            ASSERT_EQ(grid.GetTopleftNonFixedCell().row, 65);
        }
        const std::string before = state(grid);
        const int rows = grid.GetRowCount();
        for (const Call& call : calls) {
            if (setup == kPlan && !call.takesRow) continue;
            for (const int row : {-1, 0, rows, rows + 5, 1, 2}) {
                if (setup == kPlan && row >= 1 && row < rows) continue;
                call.run(grid, row);
                EXPECT_EQ(state(grid), before) << call.name << " on row " << row;
            }
        }
    }
}

// The box of the clicked side decides, not the next row's height: a first child hidden, or a
// first child only on the other side, must not turn "+" into a collapse or "-" into an expand.
TEST(ProfileGrid, ToggleActsAsTheClickedBoxShows) {
    Plan plan({{"d/", "LR"}, {"d/a", "LR"}, {"d/b", "LR"}, {"e/", "LR"}, {"e/only-right", "R"}, {"e/x", "LR"}});
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SetRowHeight(2, 0);  // d/a hidden (as equal entries are), d/b shown
    ASSERT_EQ(grid.ExpanderGlyph(1, PGC_LEFT_PATH), kGlyphExpanded);
    grid.Toggle(1, false, PGC_LEFT_PATH);  // "-": collapses
    EXPECT_EQ(Heights(grid), "#..###");

    grid.Collapse(4);  // e collapsed on both sides
    grid.SetRowHeight(5, 0);
    grid.SetRowHeight(5, grid.ShownRowHeight());  // the right-only child shown again
    ASSERT_EQ(grid.ExpanderGlyph(4, PGC_LEFT_PATH), kGlyphCollapsed);
    ASSERT_EQ(grid.ExpanderGlyph(4, PGC_RIGHT_PATH), kGlyphExpanded);
    grid.Toggle(4, false, PGC_LEFT_PATH);  // the left "+": expands though the next row is shown
    EXPECT_EQ(Heights(grid), "#..###");
    EXPECT_EQ(grid.ExpanderGlyph(4, PGC_LEFT_PATH), kGlyphExpanded);
    grid.Toggle(4, false, PGC_RIGHT_PATH);
    EXPECT_EQ(Heights(grid), "#..#..");
}

// The mark shows where the next row is hidden, except at the start of the row's own
// collapsed subtree.
TEST(ProfileGrid, HiddenRowsMarkIsOnUnlessTheBoxesOpenTheHiddenRows) {
    Plan plan({{"d/", "LR"}, {"d/a", "LR"}, {"d/b", "LR"}, {"e", "LR"}, {"f", "LR"}});
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.Collapse(1);
    EXPECT_FALSE(grid.WantsHiddenMark(1));  // "+" on both sides opens them
    auto* cell = dynamic_cast<CImageListCell*>(grid.GetCell(1, PGC_PROTECTION));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->GetHiddenMark());
    cell = dynamic_cast<CImageListCell*>(grid.GetCell(4, PGC_PROTECTION));
    EXPECT_TRUE(cell->GetHiddenMark());
    grid.Expand(1, false);
    grid.SetRowHeight(2, 0);  // the first child hidden, the box shows "-"
    EXPECT_TRUE(grid.WantsHiddenMark(1));
    grid.SetRowHeight(5, 0);  // f after e
    EXPECT_TRUE(grid.WantsHiddenMark(4));
    grid.ShowFollowingHidden(4);
    EXPECT_EQ(Heights(grid), "#.###");
    EXPECT_FALSE(grid.WantsHiddenMark(0));
}

// ---- Auto-sizing -------------------------------------------------------------------------------

TEST(ProfileGrid, AutoSizeRefusesBadFillerAndHiddenColumnsAndKeepsItsResults) {
    FixedMeasure measure;
    std::vector<Line> lines = {{"folder/", "LR"}};
    for (int i = 0; i < 30; ++i) lines.push_back({"folder/file" + std::to_string(i), "L", CP_M, CREATED, 0, 7});
    lines.push_back({"folder/a-very-long-file-name.txt", "LR", EQUAL, CREATED, 0, 123456789});
    lines.push_back({"z", "R", CP_S, CREATED, 0, 5});
    Plan plan(lines);
    CAppPreferences prefs;
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 10);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SetPreferences(&prefs);

    for (int col : {-1, int{PGC_FILLER}, int{PGC_COUNT}}) EXPECT_FALSE(grid.AutoSizeColumn(col)) << col;
    grid.SetColumnWidth(PGC_LEFT_ATTR, 0);
    EXPECT_FALSE(grid.AutoSizeColumn(PGC_LEFT_ATTR));
    EXPECT_EQ(grid.GetColumnWidth(PGC_LEFT_ATTR), 0);

    // Above the threshold: sample texts, 7 pixels a character and four margins of 3.
    struct Case {
        int col;
        int width;
    };
    const Case cases[] = {
        {PGC_LEFT_DATE, 10 * 7 + 12},                                     // "8888-88-88"
        {PGC_RIGHT_TIME, 12 * 7 + 12},                                    // "88:88:88.888"
        {PGC_RIGHT_ATTR, 5 * 7 + 12},                                     // "xxxxx"
        {PGC_LEFT_SIZE, 11 * 7 + 12},                                     // "123.456.789"
        {PGC_RIGHT_SIZE, 11 * 7 + 12}, {PGC_EXECUTION, 9 * 7 + 12 + 17},  // "cancelled" with its 16-pixel status image
        {PGC_ACTION, 6 * 7 + 12},                                         // the title "Action" is wider than an image
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(grid.AutoSizeColumn(c.col)) << c.col;
        EXPECT_EQ(grid.GetColumnWidth(c.col), c.width) << c.col;
        EXPECT_EQ(grid.GetMeasuredWidth(c.col), c.width) << c.col;
    }
    // The name column is measured over all rows: the long name at least.
    EXPECT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));
    EXPECT_GE(grid.GetColumnWidth(PGC_LEFT_PATH), 25 * 7 + 12);  // "a-very-long-file-name.txt"

    // A kept width comes back whatever the column was sized to meanwhile.
    grid.SetColumnWidth(PGC_LEFT_DATE, 300);
    EXPECT_TRUE(grid.AutoSizeColumn(PGC_LEFT_DATE));
    EXPECT_EQ(grid.GetColumnWidth(PGC_LEFT_DATE), 82);
    grid.SwapMirrorWidths();
    EXPECT_EQ(grid.GetMeasuredWidth(PGC_RIGHT_DATE), 82);
    EXPECT_EQ(grid.GetMeasuredWidth(PGC_LEFT_DATE), -1);
    // Rebuilding the rows forgets them.
    grid.SetProxy(&plan.proxy);
    EXPECT_EQ(grid.GetMeasuredWidth(PGC_RIGHT_DATE), -1);
}

// A name column from the threshold on is measured in idle time: at once as wide as its
// header and the rows in view, then growing slice by slice while events still come in,
// ending exactly as wide as the grid's own measuring of every row makes it, and the handler
// told once.
TEST(ProfileGrid, NameColumnsAboveTheThresholdAreMeasuredInIdleTime) {
    FixedMeasure measure;
    std::vector<Line> lines = {{"folder/", "LR"}};
    for (int i = 0; i < 3000; ++i) lines.push_back({"folder/f" + std::to_string(i), "LR"});
    // Out of view, on the left side only, deep in the list.
    lines.push_back({"folder/the-longest-name-of-them-all-by-far.txt", "L", CP_M});
    lines.push_back({"z", "R", CP_S});
    Plan plan(lines);
    CAppPreferences prefs;
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 10);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SetPreferences(&prefs);
    grid.SetIdleSliceRowsForTesting(100);
    std::vector<std::pair<int, int>> told;
    grid.SetMeasuredHandler([&](int col, int width) { told.emplace_back(col, width); });

    ASSERT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));
    ASSERT_TRUE(grid.AutoSizeColumn(PGC_RIGHT_PATH));
    const int atOnce = grid.GetColumnWidth(PGC_LEFT_PATH);
    EXPECT_TRUE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    EXPECT_TRUE(grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH));
    EXPECT_EQ(grid.GetMeasuredWidth(PGC_LEFT_PATH), -1);
    EXPECT_TRUE(told.empty());
    // Events get in between the slices: a zero timer of the test runs while it measures.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(0);
    while (grid.IsMeasuringInIdleTime(PGC_LEFT_PATH) || grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH))
        QApplication::processEvents();
    tick.stop();
    EXPECT_GT(ticks, 1);

    const int left = grid.GetColumnWidth(PGC_LEFT_PATH), right = grid.GetColumnWidth(PGC_RIGHT_PATH);
    EXPECT_GT(left, atOnce) << "the long name was out of view";
    EXPECT_EQ(grid.GetMeasuredWidth(PGC_LEFT_PATH), left);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{PGC_LEFT_PATH, left}, {PGC_RIGHT_PATH, right}}));
    // Exactly what measuring every row at once gives.
    for (const auto& [col, width] : told) {
        ASSERT_TRUE(grid.CGridCtrl::AutoSizeColumn(col, GVS_BOTH, false));
        EXPECT_EQ(grid.GetColumnWidth(col), width) << col;
    }
    // A measured width is used again at once.
    EXPECT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));
    EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    EXPECT_EQ(grid.GetColumnWidth(PGC_LEFT_PATH), left);
}

// What ends a measuring in idle time before its end: a width given to the column meanwhile
// (the user's divider) stands, and new rows start anew; neither is told to the handler.
TEST(ProfileGrid, AWidthGivenMeanwhileOrNewRowsEndTheMeasuring) {
    FixedMeasure measure;
    std::vector<Line> lines;
    for (int i = 0; i < 5000; ++i) lines.push_back({"f" + std::to_string(i), "LR"});
    Plan plan(lines);
    CAppPreferences prefs;
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 10);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SetPreferences(&prefs);
    int told = 0;
    grid.SetMeasuredHandler([&](int, int) { ++told; });

    ASSERT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));
    grid.SetColumnWidth(PGC_LEFT_PATH, 123);
    ASSERT_TRUE(grid.AutoSizeColumn(PGC_RIGHT_PATH));
    grid.SetProxy(&plan.proxy);
    EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH));
    for (int i = 0; i < 200 && grid.IsMeasuringInIdleTime(PGC_LEFT_PATH); ++i) QApplication::processEvents();
    EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    EXPECT_EQ(grid.GetColumnWidth(PGC_LEFT_PATH), 123);
    EXPECT_EQ(grid.GetMeasuredWidth(PGC_LEFT_PATH), -1);
    EXPECT_EQ(told, 0);
}

// Input is answered while the names are measured, not after: a key posted to the grid is
// handled between two slices, with rows still to measure, and does what it always does.
TEST(ProfileGrid, InputIsAnsweredBetweenTheSlicesOfTheMeasuring) {
    FixedMeasure measure;
    std::vector<Line> lines;
    for (int i = 0; i < 3000; ++i) lines.push_back({"f" + std::to_string(i), "LR"});
    Plan plan(lines);
    CAppPreferences prefs;
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 10);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SetPreferences(&prefs);
    grid.SetIdleSliceRowsForTesting(50);
    grid.SetFocusCell(1, PGC_LEFT_PATH);
    ASSERT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));

    // Ctrl+End: the focus to the last row.
    struct KeySeen : QObject {
        CProfileGrid* grid = nullptr;
        int seen = 0;
        bool measuring = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) {
                ++seen;
                measuring = grid->IsMeasuringInIdleTime(PGC_LEFT_PATH);
            }
            return false;
        }
    } filter;
    filter.grid = &grid;
    grid.installEventFilter(&filter);
    QApplication::processEvents();  // one slice at least
    ASSERT_TRUE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    QCoreApplication::postEvent(&grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
    for (int i = 0; i < 100 && filter.seen == 0; ++i) QApplication::processEvents();
    grid.removeEventFilter(&filter);
    ASSERT_EQ(filter.seen, 1);
    EXPECT_TRUE(filter.measuring) << "the key waited for the measuring to end";
    EXPECT_EQ(grid.GetFocusCell().row, grid.GetRowCount() - 1);
    while (grid.IsMeasuringInIdleTime(PGC_LEFT_PATH)) QApplication::processEvents();
    const int width = grid.GetColumnWidth(PGC_LEFT_PATH);
    ASSERT_TRUE(grid.CGridCtrl::AutoSizeColumn(PGC_LEFT_PATH, GVS_BOTH, false));
    EXPECT_EQ(grid.GetColumnWidth(PGC_LEFT_PATH), width);
}

// The plan whose names are being measured is replaced by another or cleared after some
// slices ran, and the old plan is destroyed at once: no slice touches its rows again, nobody
// is told a width, and the new plan's names are measured over its own rows alone.
TEST(ProfileGrid, APlanReplacedOrClearedMidwayEndsItsMeasuring) {
    FixedMeasure measure;
    std::vector<Line> many;
    for (int i = 0; i < 4000; ++i) many.push_back({"folder-with-a-long-name/f" + std::to_string(i), "LR"});
    const std::vector<Line> few = {{"a", "LR"}, {"a/short", "L", CP_M}, {"b", "R", CP_S}};
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "replaced");
        auto first = std::make_unique<Plan>(many);
        Plan second(few);
        CAppPreferences prefs;
        prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 2);
        Shown shown(*first);
        CProfileGrid& grid = shown.grid;
        grid.SetPreferences(&prefs);
        grid.SetIdleSliceRowsForTesting(100);
        std::vector<std::pair<int, int>> told;
        grid.SetMeasuredHandler([&](int col, int width) { told.emplace_back(col, width); });
        ASSERT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));
        ASSERT_TRUE(grid.AutoSizeColumn(PGC_RIGHT_PATH));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_TRUE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH)) << "the slices are meant to be midway";

        if (clear)
            grid.Clear();
        else
            grid.SetProxy(&second.proxy);
        first.reset();
        EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
        EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH));
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(told.empty());
        if (clear) continue;

        // The new plan's three rows are at the threshold: measured in idle time too.
        ASSERT_TRUE(grid.AutoSizeColumn(PGC_LEFT_PATH));
        while (grid.IsMeasuringInIdleTime(PGC_LEFT_PATH)) QApplication::processEvents();
        ASSERT_EQ(told.size(), 1u);
        const int width = grid.GetColumnWidth(PGC_LEFT_PATH);
        EXPECT_EQ(told[0], std::make_pair(int{PGC_LEFT_PATH}, width));
        ASSERT_TRUE(grid.CGridCtrl::AutoSizeColumn(PGC_LEFT_PATH, GVS_BOTH, false));
        EXPECT_EQ(grid.GetColumnWidth(PGC_LEFT_PATH), width) << "as wide as the new plan's names, no wider";
    }
}

TEST(ProfileGrid, SelectionOperationsCoverTheNonFixedCellsOfDataRows) {
    Plan plan(kFolders);
    Shown shown(plan);
    CProfileGrid& grid = shown.grid;
    grid.SelectRow(2, false);
    grid.SelectRow(4, true);
    EXPECT_TRUE(grid.IsCellSelected(2, PGC_LEFT_DATE));
    EXPECT_TRUE(grid.IsCellSelected(4, PGC_FILLER));
    EXPECT_FALSE(grid.IsCellSelected(4, PGC_EXECUTION));
    grid.SelectRow(6, false);
    EXPECT_FALSE(grid.IsCellSelected(2, PGC_LEFT_DATE));
    EXPECT_EQ(grid.GetSelector().GetSelectedCount(), 12);
    grid.ToggleAllSelection();
    EXPECT_FALSE(grid.IsCellSelected(6, PGC_ACTION));
    EXPECT_TRUE(grid.IsCellSelected(1, PGC_ACTION));
    grid.SelectAll();
    EXPECT_EQ(grid.GetSelector().GetSelectedCount(), 9 * 12);
}

}  // namespace

// ---- Clicks on the cells, as Qt mouse events on the shown grid ---------------------------------

struct ProfileGridClicks : testing::Test {
    Plan plan{kFolders};
    Shown shown{plan};
    CProfileGrid& grid = shown.grid;

    void SetUp() override {
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The middle of the expander box of the row's left name cell.
    QPoint Box(int row) const {
        gui::Rect r;
        EXPECT_TRUE(grid.GetCellRect(row, PGC_LEFT_PATH, &r));
        const int level = grid.GetRowDepth(row) + 1;  // the expander's level column
        return {r.left + 3 + level * 11 + 6, (r.top + r.bottom) / 2};
    }
    void Click(QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, p);
    }
};

TEST_F(ProfileGridClicks, ABoxClickTogglesWithoutSelectingAndShiftOpensEveryLevel) {
    Click(Box(1));  // "a" expanded: collapsed
    EXPECT_EQ(Heights(grid), "#.....###");
    EXPECT_EQ(grid.GetSelector().GetSelectedCount(), 0);
    Click(Box(1));  // one level
    EXPECT_EQ(Heights(grid), "##...####");
    Click(Box(1));
    Click(Box(1), Qt::ShiftModifier);  // every level
    EXPECT_EQ(Heights(grid), "#########");
    EXPECT_EQ(grid.GetSelector().GetSelectedCount(), 0);
}

TEST_F(ProfileGridClicks, AClickWhereAFileHasNoBoxSelectsTheRow) {
    ASSERT_EQ(grid.ExpanderGlyph(6, PGC_LEFT_PATH), kGlyphNoBox);
    Click(Box(6));
    EXPECT_EQ(Heights(grid), "#########");
    EXPECT_TRUE(grid.IsCellSelected(6, PGC_LEFT_PATH));
}

TEST_F(ProfileGridClicks, AClickOnTheHiddenRowsMarkShowsTheRowsAfterIt) {
    grid.SetRowHeight(9, 0);  // f5 after f4
    gui::Rect r;
    ASSERT_TRUE(grid.GetCellRect(8, PGC_PROTECTION, &r));
    Click({r.left + 6, r.bottom - 2});
    EXPECT_EQ(Heights(grid), "#########");
    EXPECT_EQ(grid.GetSelector().GetSelectedCount(), 0);
}
