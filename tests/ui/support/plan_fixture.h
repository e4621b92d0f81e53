#pragma once
// Small plans for the plan grid's tests, written as tables: one line an entry in tree order,
// its path with '/' between components (a trailing '/' makes it a folder), the sides it
// exists on, its action code, status and flags. The tree is built directly (no scan) and
// indexed by a Proxy with both roots.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "platform/core/cstring.h"

namespace plan_test {

struct Line {
    std::string path;   // "docs/", "docs/a.txt"
    std::string sides;  // "LR", "L", "R" or "" (in the database only)
    ActionCode action = EQUAL;
    SyncStatus status = CREATED;
    std::uint8_t flags = 0;
    std::uint64_t size = 0;  // both sides' file size
};

// The stamps' times: 2026-07-15 12:34:56.789 UTC for every entry.
FileTime StampTime();

class Plan {
public:
    explicit Plan(const std::vector<Line>& lines);
    // The node of a path as the table wrote it.
    FSTreeNode* Node(const std::string& path) const;

    FSTree tree;
    CString leftRoot{u"/data/left/"};
    CString rightRoot{u"/data/right/"};
    Proxy proxy;
};

}  // namespace plan_test
