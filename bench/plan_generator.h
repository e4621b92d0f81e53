#pragma once
// A generated plan for the benchmarks of the profile window: folders up to 8 levels deep, 16
// files and 6 folders to a folder, both sides' stamps equal; every fifth file changed on the
// left (CP_M), one file in a hundred a conflict (AMBIGUOUS with the right side as its best
// choice), the rest EQUAL. Grow adds entries until its budget is spent.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/tree/fs_tree.h"

struct Generator {
    std::uint32_t made = 0;
    std::uint32_t files = 0;
    FileTime time = 133549796967891234ULL;

    FSTreeNode* Add(FSTreeNode* parent, const std::string& name, bool folder) {
        FSTreeNode* node = FSTree::FindOrInsertChild(parent, CString::FromUtf8(name).view());
        plat::FindData d;
        d.attributes = folder ? 0x10 : 0x20;
        d.creationTime = d.lastAccessTime = d.lastWriteTime = time + made;
        if (!folder) d.SetSize(made * 7919ULL % 50000000ULL);
        d.name = CString::FromUtf8(name);
        node->record.SetLeftStamp(d);
        node->record.SetRightStamp(d);
        node->record.SetPath(FSTree::GetNodePath(node).view());
        ActionCode code = EQUAL, best = EQUAL;
        if (!folder) {
            if (files % 100 == 98) {
                code = AMBIGUOUS;
                best = CP_S;
            } else if (files % 5 == 4) {
                code = best = CP_M;
            }
            ++files;
        }
        node->record.PA = node->record.AC = code;
        node->record.BC = best;
        ++made;
        return node;
    }
    void Grow(FSTreeNode* folder, int depth, std::uint32_t& budget) {
        char name[32];
        for (int i = 0; i < 16 && budget > 0; ++i, --budget) {
            std::snprintf(name, sizeof name, "file-%07u.dat", made);
            Add(folder, name, false);
        }
        if (depth + 1 >= 8) return;
        for (int i = 0; i < 6 && budget > 0; ++i) {
            --budget;
            std::snprintf(name, sizeof name, "folder-%07u", made);
            Grow(Add(folder, name, true), depth + 1, budget);
        }
    }
};
