// Which pre- and post-processing commands count as confirmed: exactly the command texts this
// user agreed to for this project file and stage, and the question that asks for it.
#include "app/pre_post_confirm.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

namespace {

// Every case below starts from this command. Each text field is set to a known non-empty value, so
// a change to one field can be told apart from the others. The command text holds a quoted
// argument with a space in it.
PrePostCommand Command() {
    PrePostCommand c;
    c.enable = true;
    c.title = u"Mount the share";
    c.command = u"mount-share \"/mnt/backup disk\"";
    c.directory = u"scripts";
    c.acceptedExitCode = u"0";
    return c;
}

class PrePostConfirmTest : public testing::Test {
protected:
    // Each test gets its own fresh in-memory store, so no confirmation carries over from one test
    // to the next.
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    // This member must be declared after store: members are built in declaration order, and this
    // one binds to *store.
    RegistryProfile settings{*store};
    const CString project = u"/data/Backup.rvo";
};

TEST_F(PrePostConfirmTest, OnlyTheConfirmedTextsForThatProjectAndStageCount) {
    const PrePostCommand confirmed = Command();
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, confirmed));
    // ASSERT rather than EXPECT, because every check after this one only means something once the
    // confirmation has been written.
    ASSERT_TRUE(ConfirmPrePostCommand(settings, project, PrePostStage::Pre, confirmed));
    EXPECT_TRUE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, confirmed));

    struct Case {
        const char* what;
        std::function<void(PrePostCommand&)> change;
        bool stillConfirmed;
    };
    // Each case changes one copy of the confirmed command. Only the title and the enable flag
    // leave it confirmed, so every other field is part of what was agreed to.
    const Case cases[] = {
        {"the title only names it", [](PrePostCommand& c) { c.title = u"Another title"; }, true},
        {"the enable flag is no text", [](PrePostCommand& c) { c.enable = false; }, true},
        {"another command", [](PrePostCommand& c) { c.command += u";rm -rf ~"; }, false},
        {"a blank more", [](PrePostCommand& c) { c.command += u" "; }, false},
        {"another directory", [](PrePostCommand& c) { c.directory = u"/tmp"; }, false},
        {"don't wait", [](PrePostCommand& c) { c.noWait = true; }, false},
        {"another accepted exit code", [](PrePostCommand& c) { c.acceptedExitCode = u""; }, false},
        // The texts are kept field by field: the same characters split otherwise are another command.
        {"a text moved to the next field",
         [](PrePostCommand& c) {
             // These are the same characters as the command followed by the directory, with the
             // directory emptied. Joined end to end, the texts are equal, yet the command is not
             // confirmed.
             c.command = u"mount-share \"/mnt/backup disk\"scripts";
             c.directory = u"";
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so each change is judged alone against the confirmed
        // original.
        PrePostCommand changed = confirmed;
        c.change(changed);
        EXPECT_EQ(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, changed), c.stillConfirmed) << c.what;
    }
    // Another stage, another project, a path that differs in case only: asked again.
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Post, confirmed));
    // The confirmation is tied to the project path, so another project file is asked again.
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, u"/data/Other.rvo", PrePostStage::Pre, confirmed));
    // The path is compared exactly: a difference in case alone is not the same project.
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, u"/data/backup.rvo", PrePostStage::Pre, confirmed));

    // A changed command confirmed replaces the earlier confirmation.
    PrePostCommand changed = confirmed;
    changed.command = u"mount-share /mnt/other";
    // Confirming a changed command for the same project and stage writes over the one confirmation
    // held for that pair.
    ASSERT_TRUE(ConfirmPrePostCommand(settings, project, PrePostStage::Pre, changed));
    EXPECT_TRUE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, changed));
    // The earlier command is no longer confirmed, so only one confirmation is held per project and
    // stage.
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, confirmed));
}

// A value somebody wrote by hand that is not what the confirmation writes confirms nothing.
TEST_F(PrePostConfirmTest, AValueOfAnotherShapeConfirmsNothing) {
    const PrePostCommand c = Command();
    for (const char16_t* kept : {u"", u"yes", u"1", u"mount-share \"/mnt/backup disk\""}) {
        // This value is written by hand in the ConfirmedCommands section, under a name made of the
        // stage and the project path. None of these texts counts as a confirmation, not even the
        // bare command text.
        settings.WriteProfileString(u"ConfirmedCommands", u"Pre:/data/Backup.rvo", kept);
        EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, c)) << CString(kept).ToUtf8();
    }
    // An integer stored under the same name confirms nothing either.
    settings.WriteProfileInt(u"ConfirmedCommands", u"Pre:/data/Backup.rvo", 1);
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, c));
}

TEST_F(PrePostConfirmTest, TheQuestionShowsTheProjectEachArgumentOnItsLineAndTheFolder) {
    // The list holds an empty argument and an argument with a line break, to check how each one is
    // shown.
    const std::vector<CString> args = {u"/usr/bin/mount-share", u"/mnt/backup disk", u"", u"two\nlines"};
    EXPECT_EQ(PrePostQuestionText(PrePostStage::Pre, u"/data/Backup.rvo", args, u"/data/scripts"),
              CString(u"The project\n/data/Backup.rvo\nwants to run this program before it opens:\n\n"
                      u"/usr/bin/mount-share\n/mnt/backup disk\n\"\"\ntwo\u240Alines\n\n"
                      u"in the folder\n/data/scripts\n\n"
                      u"Yes runs it, now and whenever the project asks for this same command again.\n"
                      u"No opens the project without it.\nCancel does not open the project."));
    // For the post stage, the wording becomes "as it closes" and Cancel keeps the project open.
    // Only these parts are checked, and the whole text is printed on failure.
    const CString post = PrePostQuestionText(PrePostStage::Post, u"/data/Backup.rvo", {u"sync"}, u"/data");
    EXPECT_NE(post.Find(u"as it closes:\n\nsync\n\nin the folder\n/data\n"), CString::npos) << post.ToUtf8();
    EXPECT_NE(post.Find(u"Cancel keeps the project open."), CString::npos);
}

}  // namespace
