// Every id the resource texts use has its name, and only one: the commands of the menus,
// accelerators and toolbars and the menus, accelerator table and toolbars themselves
// (resources/command_ids.h), every string a menu or dialog text takes from the string table
// (resources/string_ids.h). The names are read from the headers' text, one "NAME = number," a
// line inside an enum, so a name added there is checked without a change here.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resource_set.h"

namespace {

struct Name {
    std::string name;
    std::string group;  // the enum, or "string" for every enum of the string ids
    std::uint32_t value = 0;
};

// "enum GROUP ..." starts a group; an entry is "<blanks>NAME = digits," with NAME of capitals,
// digits and '_' starting with a capital.
std::vector<Name> ParseNames(const std::string& text) {
    auto isNameChar = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::vector<Name> names;
    std::string group;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("enum ", 0) == 0) {
            std::size_t end = 5;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                ++end;
            group = line.substr(5, end - 5);
            // Every enum of string ids (StringId, AppStringId, ...) is one group.
            if (group.ends_with("StringId")) group = "string";
            continue;
        }
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == 0 || i >= line.size() || line[i] < 'A' || line[i] > 'Z') continue;
        const std::size_t nameStart = i;
        while (i < line.size() && isNameChar(line[i])) ++i;
        const std::string name = line.substr(nameStart, i - nameStart);
        if (line.compare(i, 3, " = ") != 0) continue;
        i += 3;
        const std::size_t digits = i;
        while (i < line.size() && isDigit(line[i])) ++i;
        if (i == digits || i >= line.size() || line[i] != ',') continue;
        names.push_back({name, group, static_cast<std::uint32_t>(std::stoul(line.substr(digits, i - digits)))});
    }
    return names;
}

std::vector<Name> ReadNames() {
    std::vector<Name> names;
    for (const char* header : {"/resources/command_ids.h", "/resources/string_ids.h"}) {
        std::ifstream in(std::string(WK_SOURCE_DIR) + header, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<Name> more = ParseNames(text.str());
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

// "NAME defined twice", "GROUP id N named A and B".
std::vector<std::string> Duplicates(const std::vector<Name>& names) {
    std::vector<std::string> faults;
    std::set<std::string> seen;
    std::map<std::pair<std::string, std::uint32_t>, std::string> byValue;
    for (const Name& n : names) {
        if (!seen.insert(n.name).second) faults.push_back(n.name + " defined twice");
        auto [it, added] = byValue.emplace(std::make_pair(n.group, n.value), n.name);
        if (!added)
            faults.push_back(n.group + " id " + std::to_string(n.value) + " named " + it->second + " and " + n.name);
    }
    return faults;
}

// What the resources use that has no name: "menu 129: command 32822", "dialog 188: string 1001".
std::vector<std::string> Unnamed(const ResourceSet& set, const std::vector<Name>& names) {
    auto named = [&](const char* group, std::uint32_t value) {
        for (const Name& n : names)
            if (n.group == group && n.value == value) return true;
        return false;
    };
    std::vector<std::string> faults;
    auto need = [&](const char* group, std::uint32_t value, const std::string& where, const char* what) {
        if (!named(group, value)) faults.push_back(where + ": " + what + " " + std::to_string(value));
    };
    auto text = [&](const ResourceText& t, const std::string& where) {
        if (t.fromTable) need("string", t.stringId, where, "string");
    };
    for (const auto& [id, menu] : set.Menus()) {
        const std::string where = "menu " + std::to_string(id);
        need("MenuResourceId", id, where, "menu");
        auto walk = [&](const std::vector<MenuItem>& items, auto& self) -> void {
            for (const MenuItem& item : items) {
                text(item.text, where);
                if (item.kind == MenuItem::Kind::Command) need("CommandId", item.command, where, "command");
                self(item.items, self);
            }
        };
        walk(menu.items, walk);
    }
    for (const auto& [id, table] : set.AcceleratorTables()) {
        const std::string where = "accelerators " + std::to_string(id);
        need("AcceleratorResourceId", id, where, "table");
        for (const Accelerator& key : table.entries) need("CommandId", key.command, where, "command");
    }
    for (const auto& [id, toolbar] : set.Toolbars()) {
        const std::string where = "toolbar " + std::to_string(id);
        need("ToolbarResourceId", id, where, "toolbar");
        for (std::uint32_t command : toolbar.commands)
            if (command != Toolbar::kSeparator) need("CommandId", command, where, "command");
    }
    for (const auto& [id, dialog] : set.Dialogs()) {
        const std::string where = "dialog " + std::to_string(id);
        text(dialog.caption, where);
        for (const DialogControl& control : dialog.controls) text(control.text, where);
    }
    return faults;
}

TEST(ResourceIds, EveryIdTheResourceTextsUseHasItsNameAndEveryStringNameItsString) {
    const std::vector<Name> names = ReadNames();
    ASSERT_GT(names.size(), 100u) << "the headers were not read";
    EXPECT_EQ(Unnamed(BuiltinResources(), names), std::vector<std::string>{});
    // A name of a string the table does not have names nothing.
    for (const Name& n : names) {
        if (n.group != "string") continue;
        EXPECT_FALSE(LoadString(n.value).IsEmpty()) << n.name;
    }
}

TEST(ResourceIds, NoNameIsDefinedTwiceAndNoIdHasTwoNames) {
    EXPECT_EQ(Duplicates(ReadNames()), std::vector<std::string>{});
}

// The checks themselves: each kind of fault is found and said where it is.
TEST(ResourceIds, TheChecksFindAnUnnamedIdAndASecondName) {
    const std::vector<Name> names = ParseNames(R"(
enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_NEW_AGAIN = 57600,
};
enum MenuResourceId : std::uint32_t {
    IDR_MAIN_MENU = 128,
};
enum StringId : std::uint32_t {
    IDS_SCAN_DIRECTORIES = 1000,
};
enum AppStringId : std::uint32_t {
    IDS_FILE_NEW = 57600,
    IDS_SCAN_DIRECTORIES = 1001,
};
)");
    EXPECT_EQ(Duplicates(names), (std::vector<std::string>{"CommandId id 57600 named ID_FILE_NEW and ID_NEW_AGAIN",
                                                           "IDS_SCAN_DIRECTORIES defined twice"}));
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(R"(
1000	"Scan directories"
1002	"New profile"
menu 128
popup "&File"
  item 57600 "&New"
  item 57601 @1002
end
end
menu 130
popup @1000
  item 57600 "&New"
end
end
accelerators 128
  Ctrl+N 57600
  Ctrl+O 57601
end
dialog 132 @1002 100 50
    button 1 @1000 10 10 40 14
end
)",
                          "", nullptr, error))
        << error;
    EXPECT_EQ(Unnamed(set, names),
              (std::vector<std::string>{"menu 128: string 1002", "menu 128: command 57601", "menu 130: menu 130",
                                        "accelerators 128: table 128", "accelerators 128: command 57601",
                                        "dialog 132: string 1002"}));
}

}  // namespace
