/*
 * Builds plan trees for the grid tests straight from table lines, without a scan. Each line's path
 * is split on '/' and its node is found or inserted. The node's record then gets stamps for the
 * listed sides, plus the line's action, status and flags. After all lines, the proxy is built over
 * the tree and both roots. Node walks the same components, so it returns the node a line created.
 */
#include "tests/ui/support/plan_fixture.h"

namespace plan_test {

FileTime StampTime() {
    SystemTime t{2026, 7, 3, 15, 12, 34, 56, 789};
    FileTime ft = 0;
    SystemTimeToFileTime(t, ft);
    return ft;
}

namespace {

// Empty components are dropped, so "docs//a.txt/" and "docs/a.txt" give the same two parts.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

Plan::Plan(const std::vector<Line>& lines) {
    tree.Init();
    for (const Line& line : lines) {
        FSTreeNode* node = Node(line.path);
        // A trailing '/' makes a folder: it gets no size, and its name is the last component
        // without the slash.
        const bool folder = !line.path.empty() && line.path.back() == '/';
        plat::FindData data;
        data.name = CString::FromUtf8(Components(line.path).back());
        data.attributes = folder ? 0x10 : 0x20;
        data.creationTime = data.lastWriteTime = data.lastAccessTime = StampTime();
        if (!folder) data.SetSize(line.size);
        CSyncRecord& record = node->record;
        if (line.sides.find('L') != std::string::npos) record.SetLeftStamp(data);
        if (line.sides.find('R') != std::string::npos) record.SetRightStamp(data);
        record.SetPath(FSTree::GetNodePath(node).view());
        record.PA = record.AC = line.action;
        record.ST = line.status;
        record.FG = line.flags;
    }
    proxy.Build(tree, &leftRoot, &rightRoot, nullptr);
}

FSTreeNode* Plan::Node(const std::string& path) const {
    FSTreeNode* node = tree.GetRoot();
    for (const std::string& part : Components(path))
        node = FSTree::FindOrInsertChild(node, CString::FromUtf8(part).view());
    return node;
}

}  // namespace plan_test
