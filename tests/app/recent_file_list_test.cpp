// The recent-file lists: order, size, the menu texts and the settings they are kept in.
#include "app/recent_file_list.h"

#include <gtest/gtest.h>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

namespace {

TEST(RecentFileList, NewestFirstWithoutDuplicatesAndAtMostItsSize) {
    RecentFileList list(u"Recent File List", u"File%d", 3);
    list.Add(u"/a.kem");
    list.Add(u"/b.kem");
    list.Add(u"/a.kem");
    EXPECT_EQ(list.Entries(), (std::vector<CString>{u"/a.kem", u"/b.kem"}));
    list.Add(u"/c.kem");
    list.Add(u"/d.kem");
    EXPECT_EQ(list.Entries(), (std::vector<CString>{u"/d.kem", u"/c.kem", u"/a.kem"}));
    list.Remove(1);
    list.Remove(7);
    EXPECT_EQ(list.Entries(), (std::vector<CString>{u"/d.kem", u"/a.kem"}));
}

TEST(RecentFileList, MenuTextsNumberFromOneModuloTenDoubleAmpersandsAndShortenNames) {
    RecentFileList list(u"Recent File List", u"File%d", 12, 40);
    for (int i = 12; i >= 1; --i) list.Add(CString::Format(u"/data/p%i.kem", i));
    EXPECT_EQ(list.MenuText(0, u"/elsewhere"), CString(u"&1 /data/p1.kem"));
    EXPECT_EQ(list.MenuText(9, u"/elsewhere"), CString(u"&0 /data/p10.kem"));
    EXPECT_EQ(list.MenuText(10, u"/elsewhere"), CString(u"&1 /data/p11.kem"));
    // In the current folder: the name relative to it.
    EXPECT_EQ(list.MenuText(1, u"/data"), CString(u"&2 p2.kem"));
    list.Add(u"/home/me/Tom & Jerry.kem");
    EXPECT_EQ(list.MenuText(0, u"/"), CString(u"&1 home/me/Tom && Jerry.kem"));
    // A long path keeps its start and its name, cut in the middle to the display length.
    list.Add(u"/very/long/folder/names/that/go/on/and/on/for/ever/profile.kem");
    const CString text = list.MenuText(0, u"/x");
    EXPECT_EQ(text, CString(u"&1 /very/long/folder/names/t.../profile.kem"));
    EXPECT_EQ(text.GetLength(), 3u + 40u);
}

TEST(RecentFileList, TheSettingsKeepTheListAndGarbageInThemIsLeftOut) {
    auto store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*store);
    RecentFileList list(u"Recent Project List", u"Project%d", 4);
    list.Add(u"/b.rvo");
    list.Add(u"/a.rvo");
    ASSERT_TRUE(list.WriteList(settings));
    EXPECT_EQ(settings.GetProfileString(u"Recent Project List", u"Project1"), CString(u"/a.rvo"));
    RecentFileList again(u"Recent Project List", u"Project%d", 4);
    again.ReadList(settings);
    EXPECT_EQ(again.Entries(), list.Entries());

    // A number where a text belongs, an empty slot, a path given twice.
    settings.WriteProfileInt(u"Recent Project List", u"Project1", 7);
    settings.WriteProfileString(u"Recent Project List", u"Project2", u"");
    settings.WriteProfileString(u"Recent Project List", u"Project3", u"/c.rvo");
    settings.WriteProfileString(u"Recent Project List", u"Project4", u"/c.rvo");
    again.ReadList(settings);
    EXPECT_EQ(again.Entries(), (std::vector<CString>{u"/c.rvo"}));
}

}  // namespace
