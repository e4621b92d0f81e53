// The settings store's keys and values: created or opened, names without ASCII case,
// enumeration orders, deleting trees, the bytes of each type, limits and failure codes,
// and Transaction scopes.
#include "platform/core/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "tests/support/temp_dir.h"

namespace {

using plat::SettingsKey;
using plat::SettingsStore;
using plat::SettingsValue;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Called before each test, so every test starts with a store opened on registry.db in the
    // fixture's own dir_.
    void SetUp() override { Reopen(); }
    void Reopen() {
        // The old store is destroyed before the same file is opened again, so two instances never
        // hold registry.db at the same time.
        store_.reset();
        plat::SettingsOpenStatus status;
        store_ = SettingsStore::Open(dir_.CPath("registry.db"), status);
        // An ASSERT in this void helper only returns from Reopen; a test that calls it after setup
        // keeps running unless it checks for a fatal failure.
        ASSERT_TRUE(status.IsKept());
    }
    SettingsStore& S() { return *store_; }
    // Creates or opens path under the root and passes created through. On failure it records a
    // non-fatal failure with the last error and returns the key as default-constructed.
    SettingsKey Create(std::u16string_view path, bool* created = nullptr) {
        SettingsKey key;
        EXPECT_TRUE(S().CreateKey(S().Root(), path, key, created)) << GetLastError();
        return key;
    }
    // Asks for indexes 0, 1, 2, … until EnumKey fails. It then requires that failure to be
    // ERROR_NO_MORE_ITEMS, so a walk that stops early for another reason fails the test.
    std::vector<CString> Subkeys(const SettingsKey& key) {
        std::vector<CString> names;
        CString name;
        for (std::uint32_t i = 0; S().EnumKey(key, i, name); ++i) names.push_back(name);
        EXPECT_EQ(GetLastError(), win32::ERROR_NO_MORE_ITEMS);
        return names;
    }
    // Same walk as Subkeys, over value names through EnumValue.
    std::vector<CString> Values(const SettingsKey& key) {
        std::vector<CString> names;
        CString name;
        for (std::uint32_t i = 0; S().EnumValue(key, i, name); ++i) names.push_back(name);
        EXPECT_EQ(GetLastError(), win32::ERROR_NO_MORE_ITEMS);
        return names;
    }
    void SetString(const SettingsKey& key, std::u16string_view name, std::u16string_view text) {
        ASSERT_TRUE(S().SetValue(key, name, plat::MakeStringValue(text))) << GetLastError();
    }
    CString GetString(const SettingsKey& key, std::u16string_view name) {
        SettingsValue value;
        CString text;
        if (!S().QueryValue(key, name, value) || !plat::ReadStringValue(value, text)) return u"<none>";
        return text;
    }
    // The last error set by OpenKey is left for the caller, which reads it after a false result.
    bool HasKey(std::u16string_view path) {
        SettingsKey key;
        return S().OpenKey(S().Root(), path, key);
    }

    TempDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

TEST_F(SettingsStoreTest, CreateKeyTellsCreatedOnlyForTheCallThatMadeTheKey) {
    struct Case {
        const char16_t* path;
        bool created;
    };
    const Case cases[] = {
        {u"Software\\Quillon", true},
        {u"Software\\Quillon", false},                    // opened existing
        {u"SOFTWARE\\quillon", false},                    // the same key in other ASCII case
        {u"Software\\Quillon\\Wendelkast\\V8.00", true},  // every missing key on the way
        {u"Software", false},
        {u"Software\\\u00C4rger", true},
        {u"Software\\\u00E4rger", true},  // non-ASCII letters differ by case
        {u"", false},                     // the parent itself
    };
    // The flag starts as the opposite of the expected answer, so a CreateKey that never writes it
    // fails the check.
    for (const Case& c : cases) {
        bool created = !c.created;
        Create(c.path, &created);
        EXPECT_EQ(created, c.created) << CString(c.path).ToUtf8();
    }
    // Names keep the spelling they were created with.
    EXPECT_EQ(Subkeys(Create(u"software")), (std::vector<CString>{u"Quillon", u"\u00C4rger", u"\u00E4rger"}));
}

TEST_F(SettingsStoreTest, OpenKeyFindsOnlyExistingKeysInAnyAsciiCase) {
    const SettingsKey made = Create(u"Software\\Quillon\\Wendelkast");
    SettingsKey opened;
    // Every component matches in any ASCII case, and the handle compares equal to the one
    // CreateKey returned.
    ASSERT_TRUE(S().OpenKey(S().Root(), u"SOFTWARE\\QUILLON\\wendelkast", opened));
    EXPECT_EQ(opened, made);
    SettingsKey parent;
    ASSERT_TRUE(S().OpenKey(S().Root(), u"Software", parent));
    // Paths are relative to the parent handle given, not only to the root.
    ASSERT_TRUE(S().OpenKey(parent, u"quillon\\Wendelkast", opened));
    EXPECT_EQ(opened, made);
    // Only the last component is missing here, while in the next check a middle one is; both give
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(S().OpenKey(S().Root(), u"Software\\Quillon\\Other", opened));
    EXPECT_EQ(GetLastError(), win32::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(HasKey(u"Software\\Other\\Wendelkast"));
    EXPECT_EQ(GetLastError(), win32::ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsStoreTest, SubkeysComeInFoldedNameOrderAndValuesInCreationOrder) {
    const SettingsKey key = Create(u"Order");
    // Letters fold to upper case, so '_' (after 'Z') sorts after every letter.
    for (const char16_t* name : {u"b", u"_x", u"C", u"a1", u"A", u"B2"}) Create(CString(u"Order\\") + name);
    // Worked order with folded names A, A1, B, B2, C, _X: "A" is a prefix of "A1" and so comes
    // first, and the same goes for "B" before "B2".
    EXPECT_EQ(Subkeys(key), (std::vector<CString>{u"A", u"a1", u"b", u"B2", u"C", u"_x"}));

    // The empty string is a distinct value name and takes its own place in creation order.
    for (const char16_t* name : {u"zeta", u"Alpha", u"", u"mid"}) SetString(key, name, u"1");
    SetString(key, u"ALPHA", u"2");  // set again: keeps its place and its spelling
    EXPECT_EQ(Values(key), (std::vector<CString>{u"zeta", u"Alpha", u"", u"mid"}));
    EXPECT_EQ(GetString(key, u"alpha"), CString(u"2"));
    // Deleting matches "ZETA" to "zeta" in any ASCII case.
    ASSERT_TRUE(S().DeleteValue(key, u"ZETA"));
    SetString(key, u"zeta", u"3");  // made again: now the newest
    EXPECT_EQ(Values(key), (std::vector<CString>{u"Alpha", u"", u"mid", u"zeta"}));
}

TEST_F(SettingsStoreTest, ValuesKeepTheirTypeAndBytes) {
    const SettingsKey key = Create(u"Bytes");
    struct Case {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"string", 1, plat::MakeStringValue(u"A\u00E9\xDC80").data},
        {"binary with NULs", 3, {0, 1, 0, 0xFF, 0}},
        {"dword", 4, {0x78, 0x56, 0x34, 0x12}},
        {"empty binary", 3, {}},
        {"multi-string type", 7, {'a', 0, 0, 0, 0, 0}},
        {"unknown type", 0x12345, {9, 8, 7}},
        {"dword of a wrong size", 4, {1, 2}},
    };
    for (const Case& c : cases) {
        const CString name = CString::FromUtf8(c.name);
        // The raw overload stores type and bytes as given: an unknown type and a 2-byte dword are
        // both accepted, and empty data has size 0.
        ASSERT_TRUE(S().SetValue(key, name, c.type, c.data.data(), c.data.size())) << c.name;
    }
    // Reopening makes the checks below read the values from the reopened file.
    Reopen();
    SettingsKey again;
    ASSERT_TRUE(S().OpenKey(S().Root(), u"Bytes", again));
    for (const Case& c : cases) {
        SettingsValue value;
        ASSERT_TRUE(S().QueryValue(again, CString::FromUtf8(c.name), value)) << c.name;
        EXPECT_EQ(value.type, c.type) << c.name;
        EXPECT_EQ(value.data, c.data) << c.name;
    }
    // The string's bytes: UTF-16LE, a lone surrogate kept, one NUL.
    EXPECT_EQ(plat::MakeStringValue(u"A\xDC80").data, (std::vector<std::uint8_t>{0x41, 0, 0x80, 0xDC, 0, 0}));
    std::uint32_t number = 0;
    EXPECT_TRUE(plat::ReadDwordValue(plat::MakeDwordValue(0x12345678), number));
    EXPECT_EQ(number, 0x12345678u);
    // A type-4 value of 2 bytes is refused by the reader even though the store kept it.
    EXPECT_FALSE(plat::ReadDwordValue(SettingsValue{4, {1, 2}}, number));
    CString text;
    // Reading stops at the first 16-bit NUL, so the 'c' after it is dropped.
    EXPECT_TRUE(plat::ReadStringValue(SettingsValue{1, {'a', 0, 'b', 0, 0, 0, 'c', 0}}, text));
    EXPECT_EQ(text, CString(u"ab"));  // up to the first NUL
    // Three bytes give one whole code unit, 'a'; the single 'b' byte cannot form one.
    EXPECT_TRUE(plat::ReadStringValue(SettingsValue{1, {'a', 0, 'b'}}, text));
    EXPECT_EQ(text, CString(u"a"));  // an odd last byte ignored
    // Type 3 is refused even though its bytes would read as the text "a".
    EXPECT_FALSE(plat::ReadStringValue(SettingsValue{3, {'a', 0}}, text));
}

TEST_F(SettingsStoreTest, DeleteKeyTreeRemovesTheKeyWithEverythingBelowAndNothingElse) {
    Create(u"A\\B\\C\\D");
    Create(u"A\\B2");
    Create(u"AB");
    SetString(Create(u"A\\B\\C"), u"v", u"x");
    // The path to delete also matches in any ASCII case.
    ASSERT_TRUE(S().DeleteKeyTree(S().Root(), u"a\\b"));
    EXPECT_FALSE(HasKey(u"A\\B"));
    EXPECT_FALSE(HasKey(u"A\\B\\C\\D"));
    // A\B2 and AB begin with the same characters as the deleted A\B but are not below it, so they
    // must survive.
    EXPECT_TRUE(HasKey(u"A\\B2"));
    EXPECT_TRUE(HasKey(u"AB"));
    // A key made again under the old name is new and empty.
    EXPECT_EQ(GetString(Create(u"A\\B\\C"), u"v"), CString(u"<none>"));

    // A very deep tree goes in one call.
    CString deep = u"Deep";
    // Gives one path of 1501 components, made by a single Create call and removed by a single
    // DeleteKeyTree call.
    for (int i = 0; i < 1500; ++i) deep += u"\\k";
    Create(deep);
    ASSERT_TRUE(S().DeleteKeyTree(S().Root(), u"Deep"));
    EXPECT_FALSE(HasKey(u"Deep"));
}

TEST_F(SettingsStoreTest, EachFailureHasItsCodeAndChangesNothing) {
    const SettingsKey key = Create(u"K");
    SetString(key, u"v", u"1");
    SettingsValue value;
    CString name;
    SettingsKey out;
    // One byte over the data limit, all zero.
    const std::vector<std::uint8_t> big(plat::kSettingsDataMax + 1);
    struct Case {
        const char* what;
        std::function<bool()> call;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"missing key", [&] { return S().OpenKey(S().Root(), u"K\\none", out); }, win32::ERROR_FILE_NOT_FOUND},
        {"missing value", [&] { return S().QueryValue(key, u"none", value); }, win32::ERROR_FILE_NOT_FOUND},
        {"delete missing value", [&] { return S().DeleteValue(key, u"none"); }, win32::ERROR_FILE_NOT_FOUND},
        {"delete missing tree", [&] { return S().DeleteKeyTree(S().Root(), u"K\\none"); }, win32::ERROR_FILE_NOT_FOUND},
        {"subkey past the end", [&] { return S().EnumKey(key, 0, name); }, win32::ERROR_NO_MORE_ITEMS},
        {"value past the end", [&] { return S().EnumValue(key, 1, name); }, win32::ERROR_NO_MORE_ITEMS},
        {"key name of 256", [&] { return S().CreateKey(key, CString(256, u'k'), out); },
         win32::ERROR_INVALID_PARAMETER},
        {"value name of 16384", [&] { return S().SetValue(key, CString(16384, u'v'), plat::MakeDwordValue(1)); },
         win32::ERROR_INVALID_PARAMETER},
        {"data over 1 MiB", [&] { return S().SetValue(key, u"big", 3, big.data(), big.size()); },
         win32::ERROR_INVALID_PARAMETER},
        {"empty component", [&] { return S().CreateKey(S().Root(), u"K\\\\x", out); }, win32::ERROR_INVALID_PARAMETER},
        {"leading separator", [&] { return S().CreateKey(S().Root(), u"\\K\\x", out); },
         win32::ERROR_INVALID_PARAMETER},
        {"trailing separator", [&] { return S().CreateKey(S().Root(), u"K\\x\\", out); },
         win32::ERROR_INVALID_PARAMETER},
        {"the root", [&] { return S().DeleteKeyTree(S().Root(), u""); }, win32::ERROR_INVALID_PARAMETER},
    };
    // Clearing the code first stops a code left over from an earlier case from passing the check.
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.code) << c.what;
    }
    // None of the failed calls left anything behind: for example, "K\\\\x" and "K\\x\\" did not
    // create K\x.
    EXPECT_EQ(Values(key), std::vector<CString>{u"v"});
    EXPECT_TRUE(Subkeys(key).empty());
    // At the limits themselves.
    EXPECT_TRUE(S().CreateKey(key, CString(255, u'k'), out));
    EXPECT_TRUE(S().SetValue(key, CString(16383, u'v'), 3, big.data(), plat::kSettingsDataMax));
}

TEST_F(SettingsStoreTest, HandlesOfADeletedKeyFailWithKeyDeleted) {
    const SettingsKey key = Create(u"Gone\\Below");
    const SettingsKey below = Create(u"Gone\\Below\\Deeper");
    ASSERT_TRUE(S().DeleteKeyTree(S().Root(), u"Gone"));
    SettingsValue value;
    CString name;
    SettingsKey out;
    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    // Both key and below are dead: below's key was deleted with its ancestor. Opening the empty
    // path through a dead handle fails too.
    const Case cases[] = {
        {"set", [&] { return S().SetValue(key, u"v", plat::MakeDwordValue(1)); }},
        {"query", [&] { return S().QueryValue(key, u"v", value); }},
        {"delete value", [&] { return S().DeleteValue(key, u"v"); }},
        {"enumerate keys", [&] { return S().EnumKey(key, 0, name); }},
        {"enumerate values", [&] { return S().EnumValue(below, 0, name); }},
        {"create below", [&] { return S().CreateKey(key, u"New", out); }},
        {"open below", [&] { return S().OpenKey(below, u"", out); }},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), win32::ERROR_KEY_DELETED) << c.what;
    }
    // A key made again under the same path is a new key; the old handle stays dead.
    EXPECT_NE(Create(u"Gone\\Below"), key);
    EXPECT_FALSE(S().QueryValue(key, u"v", value));
    EXPECT_EQ(GetLastError(), win32::ERROR_KEY_DELETED);
}

TEST_F(SettingsStoreTest, TransactionKeepsAllOrNothing) {
    {
        // The transaction covers the store for its scope; leaving the scope without Commit rolls
        // back every change made in it.
        SettingsStore::Transaction t(S());
        ASSERT_TRUE(t.IsActive());
        SetString(Create(u"Copy\\A"), u"v", u"1");
        SetString(Create(u"Copy\\B"), u"v", u"2");
        // A call that fails inside the scope undoes only itself.
        EXPECT_FALSE(S().DeleteValue(Create(u"Copy\\A"), u"none"));
        EXPECT_TRUE(HasKey(u"Copy\\B"));  // the scope's own changes are visible to it
    }                                     // left without Commit
    // Copy itself, made implicitly by creating Copy\A, is gone as well.
    EXPECT_FALSE(HasKey(u"Copy"));

    {
        SettingsStore::Transaction t(S());
        SetString(Create(u"Copy\\A"), u"v", u"1");
        {
            // A nested scope left without Commit rolls back only its own Copy\Inner; the outer
            // scope's Copy\A remains.
            SettingsStore::Transaction inner(S());
            ASSERT_TRUE(inner.IsActive());
            Create(u"Copy\\Inner");
        }  // only the inner scope's change is undone
        {
            SettingsStore::Transaction inner(S());
            Create(u"Copy\\Kept");
            // The committed inner change is kept when the outer scope commits below.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(t.Commit());
        // A second Commit returns false.
        EXPECT_FALSE(t.Commit());  // once only
    }
    // Reopening shows that the committed changes reached the file.
    Reopen();
    EXPECT_EQ(GetString(Create(u"Copy\\A"), u"v"), CString(u"1"));
    EXPECT_FALSE(HasKey(u"Copy\\Inner"));
    EXPECT_TRUE(HasKey(u"Copy\\Kept"));
}

TEST_F(SettingsStoreTest, EnumerationInsideATransactionFollowsEveryChange) {
    // Inside a transaction the store continues a walk through the indexes from where the
    // last step stood. Walks through two keys' subkeys and values are interleaved with
    // changes to the same keys (values set anew and again, deleted, subkeys made and
    // deleted; also inside inner scopes that are undone), and every step must give what
    // the current state has at that index, as a model of the keys says.
    struct Model {
        std::vector<std::u16string> values[2];
        std::vector<std::u16string> subkeys[2];  // in the store's order
    };
    // Folds only ASCII a–z, as the store does; other characters stay as they are, matching the
    // non-ASCII case in the first test.
    auto upper = [](std::u16string text) {
        for (char16_t& c : text) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        }
        return text;
    };
    // Returns the index of the name that is equal ignoring ASCII case, or -1 when there is none.
    auto find = [&](const std::vector<std::u16string>& names, const std::u16string& name) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (upper(names[i]) == upper(name)) return static_cast<int>(i);
        }
        return -1;
    };
    const SettingsKey keys[2] = {Create(u"A"), Create(u"B")};
    // The fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 rng(42);
    auto someName = [&] {
        // 12 letters × letter case × "x"/"X" give 4 spellings of each of 12 folded names, for
        // example "bX" and "Bx" both fold to "BX". Names therefore often hit existing entries in
        // another case.
        std::u16string name(1, static_cast<char16_t>(u'a' + rng() % 12));
        if (rng() % 2) name = upper(name);
        return name + (rng() % 2 ? u"x" : u"X");
    };
    Model model;
    // The walk most steps continue (a key, values or subkeys), and each walk's next index.
    int walkKey = 0, walkKind = 0;
    // next[key][kind] is each walk's next index; kind 0 is values and kind 1 is subkeys.
    std::uint32_t next[2][2] = {};
    int step = 0;
    // A jump sets the index to a random 0–7 instead of continuing. A hit must match the model and
    // advance the index; past the end the walk must fail with ERROR_NO_MORE_ITEMS and restart at
    // 0.
    auto walk = [&](bool jump) {
        std::uint32_t& index = next[walkKey][walkKind];
        if (jump) index = static_cast<std::uint32_t>(rng() % 8);
        const auto& names = walkKind == 0 ? model.values[walkKey] : model.subkeys[walkKey];
        CString name;
        const bool found =
            walkKind == 0 ? S().EnumValue(keys[walkKey], index, name) : S().EnumKey(keys[walkKey], index, name);
        if (index < names.size()) {
            ASSERT_TRUE(found) << "step " << step << " index " << index;
            ASSERT_EQ(name.str(), names[index]) << "step " << step << " index " << index;
            ++index;
        } else {
            ASSERT_FALSE(found) << "step " << step;
            ASSERT_EQ(GetLastError(), win32::ERROR_NO_MORE_ITEMS);
            index = 0;
        }
    };
    auto change = [&] {
        // One change in four goes to the key the current walk is not on.
        const int k = static_cast<int>(rng() % 4 == 0 ? 1 - walkKey : walkKey);
        const std::u16string name = someName();
        switch (rng() % 4) {
            case 0:
                ASSERT_TRUE(S().SetValue(keys[k], name, plat::MakeDwordValue(static_cast<std::uint32_t>(step))));
                // Setting an existing name again leaves its place in the model unchanged, as the
                // store keeps it.
                if (find(model.values[k], name) < 0) model.values[k].push_back(name);
                break;
            case 1: {
                const int at = find(model.values[k], name);
                // The delete must succeed exactly when the model holds the name in some ASCII
                // case.
                EXPECT_EQ(S().DeleteValue(keys[k], name), at >= 0);
                if (at >= 0) model.values[k].erase(model.values[k].begin() + at);
                break;
            }
            case 2: {
                SettingsKey sub;
                ASSERT_TRUE(S().CreateKey(keys[k], name, sub));
                auto& subs = model.subkeys[k];
                if (find(subs, name) < 0) {
                    // find has just shown that the name is absent, so upper_bound gives its place
                    // in order of folded code units.
                    subs.insert(std::upper_bound(subs.begin(), subs.end(), name,
                                                 [&](const std::u16string& a, const std::u16string& b) {
                                                     return upper(a) < upper(b);
                                                 }),
                                name);
                }
                break;
            }
            default: {
                const int at = find(model.subkeys[k], name);
                // The name is one component, relative to keys[k], so only that subkey's tree goes.
                EXPECT_EQ(S().DeleteKeyTree(keys[k], name), at >= 0);
                if (at >= 0) model.subkeys[k].erase(model.subkeys[k].begin() + at);
                break;
            }
        }
    };
    SettingsStore::Transaction t(S());
    ASSERT_TRUE(t.IsActive());
    // ASSERTs inside the lambdas return only from the lambda, so HasFatalFailure is what ends the
    // loop at the first one.
    for (step = 0; step < 20000 && !HasFatalFailure(); ++step) {
        // Out of 16: 0 switches the walk (1/16), 1–8 walk with 1 a jump (8/16), 9–14 change
        // (6/16), and 15 runs an undone inner scope (1/16).
        const unsigned op = rng() % 16;
        if (op == 0) {
            walkKey = static_cast<int>(rng() % 2);
            walkKind = static_cast<int>(rng() % 2);
        } else if (op < 9) {
            walk(op == 1);
        } else if (op < 15) {
            change();
        } else {
            // Steps and changes inside an inner scope that is undone.
            const Model before = model;
            {
                SettingsStore::Transaction inner(S());
                ASSERT_TRUE(inner.IsActive());
                for (int i = 0; i < 6; ++i) {
                    if (rng() % 2) {
                        walk(false);
                    } else {
                        change();
                    }
                }
            }
            model = before;
        }
    }
}

TEST(SettingsStoreMemory, AStoreInMemoryWorksLikeAFile) {
    // Needs no fixture or file.
    auto store = SettingsStore::OpenInMemory();
    SettingsKey key;
    bool created = false;
    ASSERT_TRUE(store->CreateKey(store->Root(), u"Software\\Quillon", key, &created));
    EXPECT_TRUE(created);
    ASSERT_TRUE(store->SetValue(key, u"n", plat::MakeDwordValue(7)));
    SettingsValue value;
    std::uint32_t n = 0;
    // "N" finds the value set as "n".
    ASSERT_TRUE(store->QueryValue(key, u"N", value));
    EXPECT_TRUE(plat::ReadDwordValue(value, n));
    EXPECT_EQ(n, 7u);
}

}  // namespace
