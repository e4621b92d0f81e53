// The profile document's files over real temporary files behind the fault injector: loading
// with its questions, every kind of bad file, the widths of older formats; saving that fails
// at each step and leaves the old file, Retry, the unattended failure; asking to save; a
// read-only profile and folder; Save As over an existing file; Close; a profile another
// running program has open.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "controls/msgbox/answer_memo.h"
#include "engine/format/signed_stream.h"
#include "platform/core/child_process.h"
#include "platform/core/win_error.h"
#include "platform/gui/prompt_runner.h"
#include "resources/command_ids.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/dialogs/prompt_file_name.h"

using namespace doc_test;

namespace {

// The answer id that the close question's "Save all" reply is scripted with; inside a
// CAnswerMemoScope batch, one such answer is expected to stand for every later save question of
// that batch.
constexpr int kSaveAll = 4102;

// Answers every prompt with 0, as a box does that nobody can answer.
class NoAnswerRunner : public gui::PromptRunner {
public:
    // Shows nothing and returns a default-constructed answer, which matches none of the button
    // ids. The count lets a test prove that the document asked once and gave up, rather than
    // looping on an answer it cannot act on.
    gui::PromptAnswer Run(const gui::PromptRequest&, gui::PromptHost&) override {
        ++asked;
        return {};
    }
    // Number of prompts Run has received since this runner was made.
    int asked = 0;
};

// Builds on DocFixture's temporary folder, fault-injecting file system, scripted prompts and log,
// and adds a saved sample profile and a way to write re-signed bytes.
class AppDocFileTest : public DocFixture {
public:
    // A profile saved by a document: roots, two widths and a preference.
    void SaveSample() {
        // MakeProfile gives a document whose roots are the folder's left/ and right/ subfolders;
        // the first test expects exactly these after a reload.
        auto doc = MakeProfile();
        // Sets the first and last of the thirteen columns. Every other column keeps -1, the value
        // for "no stored width", which the load test checks at index 5.
        doc->SetColumnWidth(0, 17);
        doc->SetColumnWidth(12, 90);
        doc->ProfilePreferences().SetNumber(PREF_COPY_BUFFER_SIZE, 4096);
        // The sample is written by the real save path, so its bytes are exactly what the current
        // format produces, signature included; later tests damage copies of it.
        ASSERT_TRUE(doc->OnSaveDocument(Path("work.kem")));
        // Kept so tests can compare the file against it after a failed save or load.
        sample = dir.ReadFile("work.kem");
    }

    // Writes bytes signed as a profile file is.
    void WriteSigned(const std::string& bytes) {
        // The builder adds a valid signature, so the reader gets past the signature check and
        // meets whatever fault lies in the content itself.
        dir.WriteFile("work.kem", kit::ByteBuilder().Raw(bytes).Sign().str());
    }

    std::string sample;
};

TEST_F(AppDocFileTest, AProfileSavedByTheDocumentLoadsWithItsWidthsAndPreferencesUnmodified) {
    SaveSample();
    // Drops the save's log lines so the checks below see only what the load logs.
    TakeLog();
    // A temporary file an interrupted save left behind goes once the profile is loaded.
    dir.WriteFile(".work.kem.wk~a1b2c3d4", "half");
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(Path("work.kem")));
    EXPECT_EQ(doc->Database().leftRoot, dir.Root() + u"left/");
    EXPECT_EQ(doc->Database().rightRoot, dir.Root() + u"right/");
    EXPECT_EQ(doc->Outline().widths[0], 17);
    EXPECT_EQ(doc->Outline().widths[12], 90);
    // Index 5 was never set, so it must still hold -1 and not a width read from a neighbouring
    // field.
    EXPECT_EQ(doc->Outline().widths[5], -1);
    EXPECT_EQ(doc->ProfilePreferences().GetNumber(PREF_COPY_BUFFER_SIZE), 4096);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(dir.Exists(".work.kem.wk~a1b2c3d4"));
    const std::vector<std::string> lines = TakeLog();
    ASSERT_FALSE(lines.empty());
    // The load's first log record names the profile path; the remaining lines are not checked.
    EXPECT_EQ(lines.front(), "1020 -2 " + ProfilePath());
    // A good file is loaded without a single question.
    EXPECT_TRUE(prompts.Requests().empty());
}

TEST_F(AppDocFileTest, ASignatureMismatchIsAskedAgainOnRetryAndAbortLeavesAnEmptyDocument) {
    SaveSample();
    std::string damaged = sample;
    // Flipping one bit in the middle byte keeps the length unchanged, so the load fails at the
    // signature check and not as a truncated file.
    damaged[damaged.size() / 2] ^= 0x40;
    dir.WriteFile("work.kem", damaged);
    TakeLog();
    // Retry rereads the still-damaged file and so is asked again, and Abort ends the load. A third
    // question would find no scripted answer.
    prompts.Answer(gui::IDRETRY).Answer(gui::IDABORT);
    auto doc = MakeDoc();
    EXPECT_FALSE(doc->OnOpenDocument(Path("work.kem")));
    ASSERT_EQ(prompts.Requests().size(), 2u);
    for (const gui::PromptRequest& request : prompts.Requests()) {
        EXPECT_NE(request.title.find(u"Load synchronization profile"), std::u16string::npos);
        // Abort is the default button, so pressing Enter does not loop on Retry.
        EXPECT_EQ(request.defaultId, gui::IDABORT);
    }
    // After the failure the document is empty: no roots, roots marked invalid, and nothing
    // modified.
    EXPECT_TRUE(doc->Database().leftRoot.IsEmpty());
    EXPECT_FALSE(doc->Database().rootsValid);
    EXPECT_FALSE(doc->IsModified());
    // Keeps only the error lines. Exactly two are expected, one per attempt, each naming the
    // profile.
    const std::vector<std::string> errors = [&] {
        std::vector<std::string> found;
        for (const std::string& line : TakeLog())
            if (line.rfind("error 2/4 ", 0) == 0) found.push_back(line);
        return found;
    }();
    EXPECT_EQ(errors, std::vector<std::string>(2, "error 2/4 " + ProfilePath()));
    EXPECT_EQ(dir.ReadFile("work.kem"), damaged) << "a failed load writes nothing";
}

TEST_F(AppDocFileTest, RetryLoadsTheFileAgainFromTheStart) {
    SaveSample();
    std::string damaged = sample;
    // One flipped bit is enough to make the signature check fail on the first read.
    damaged[20] ^= 0x01;
    dir.WriteFile("work.kem", damaged);
    // Runs while the question is shown: it restores the good bytes, then answers Retry. Success
    // therefore proves that Retry reopens and rereads the file instead of reusing the bytes read
    // the first time.
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        dir.WriteFile("work.kem", sample);  // repaired while the question is open
        host.EndModal(gui::IDRETRY);
    });
    auto doc = MakeDoc();
    EXPECT_TRUE(doc->OnOpenDocument(Path("work.kem")));
    // 90 can only come from the repaired file, so the width shows that the second read was used.
    EXPECT_EQ(doc->Outline().widths[12], 90);
}

TEST_F(AppDocFileTest, IgnoreAndAnUnansweredBoxEndTheLoadAtOnce) {
    SaveSample();
    // Cutting the last three bytes gives a file that fails to load, which makes the question
    // appear.
    dir.WriteFile("work.kem", sample.substr(0, sample.size() - 3));
    {
        // Ignore ends the load at once with failure; no second question is scripted.
        prompts.Answer(gui::IDIGNORE);
        auto doc = MakeDoc();
        EXPECT_FALSE(doc->OnOpenDocument(Path("work.kem")));
        EXPECT_FALSE(doc->Database().rootsValid);
    }
    {
        // ScopedPromptRunner puts this runner in place of the scripted prompts for the block's
        // lifetime; its 0 answer must end the load after a single question.
        NoAnswerRunner none;
        gui::ScopedPromptRunner installed(none);
        auto doc = MakeDoc();
        EXPECT_FALSE(doc->OnOpenDocument(Path("work.kem")));
        EXPECT_EQ(none.asked, 1) << "a box without an answer must not repeat the step";
    }
}

TEST_F(AppDocFileTest, BadFilesAreAskedAboutAndLeaveAnEmptyDocumentAndTheFileAsItWas) {
    SaveSample();
    // Cases built from body are signed again by WriteSigned, so their errors come from the content
    // and not from the signature.
    std::string body = sample.substr(0, sample.size() - 16);
    std::string foreign = body;
    // Replaces the first 11 bytes with another header text, so the file reads as a different kind
    // of file.
    foreign.replace(0, 11, "obn project");
    std::string tooNew = body;
    // Setting byte 16 to 4 produces the case that is expected to be logged as "too new".
    tooNew[16] = 4;
    struct Case {
        const char* name;
        std::string bytes;  // signed unless raw
        bool sign;
        const char* error;
    };
    // Each case pairs its bytes with the log prefix that must appear. "missing" writes nothing and
    // opens none.kem; "empty" and "shorter than its signature" are written unsigned.
    const Case cases[] = {
        {"missing", "", false, "error 1/2"},
        {"empty", "", false, "error 2/4"},
        {"shorter than its signature", "abc", false, "error 2/4"},
        {"truncated", body.substr(0, body.size() / 2), true, "error 2/6"},
        {"foreign", foreign, true, "error 2/7"},
        {"too new", tooNew, true, "error 2/5"},
        {"damaged", sample.substr(0, sample.size() - 1) + "x", false, "error 2/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the missing case, the previous case's work.kem stays in place but is never opened.
        if (std::string(c.name) != "missing") {
            if (c.sign)
                WriteSigned(c.bytes);
            else
                dir.WriteFile("work.kem", c.bytes);
        }
        // Taken before the load so the file can be shown to be unchanged. It stays empty for the
        // empty and missing cases, and the byte comparison below is skipped for them.
        const std::string before = dir.Exists("work.kem") ? dir.ReadFile("work.kem") : std::string();
        TakeLog();
        prompts.Answer(gui::IDABORT);
        auto doc = MakeDoc();
        // A width set before the load must read -1 afterwards. This proves that a failed load
        // resets the document to empty instead of keeping its earlier state.
        doc->SetColumnWidth(3, 50);
        EXPECT_FALSE(doc->OnOpenDocument(Path(c.name == std::string("missing") ? "none.kem" : "work.kem")));
        EXPECT_FALSE(doc->Database().rootsValid);
        EXPECT_EQ(doc->Outline().widths[3], -1) << "an empty document";
        bool reported = false;
        // Any log line starting with the expected prefix counts; other lines may come before or
        // after it.
        for (const std::string& line : TakeLog()) reported |= line.rfind(c.error, 0) == 0;
        EXPECT_TRUE(reported) << c.error;
        if (!before.empty()) {
            EXPECT_EQ(dir.ReadFile("work.kem"), before);
        }
        // A failed open of a file that does not exist must not create it.
        EXPECT_FALSE(dir.Exists("none.kem"));
    }
}

TEST_F(AppDocFileTest, OlderFormatsReadTheirWidthsFrom8BitTextAndRejectedTextsKeepTheDefaults) {
    // A format-2 profile: its widths and preferences are 8-bit text.
    auto version2 = [](std::string_view widths, std::string_view preferences) {
        kit::ByteBuilder b;
        // Format 2 stores the roots as fixed-size 8-bit fields, unlike format 3's wide strings.
        b.Header("obn database", 2, 0, 0, 0).U32(1).Fixed("/l/", 260).Fixed("/r/", 260);
        b.U32(0).U32(0).U32(0);  // no entries, no protection or selection rules
        std::string pref(preferences);
        // The width record's length counts the terminating NUL, so the text "1,2" is stored as 4
        // bytes.
        b.U32(2).U32(2).U32(std::uint32_t(widths.size() + 1)).Raw(widths).Raw(std::string(1, '\0'));
        // The preference block is written with exactly its own length, embedded NULs included.
        b.U32(3).U32(std::uint32_t(pref.size())).Raw(pref);
        return b.str();
    };
    // The explicit length keeps the embedded NULs: 15 bytes for the name and its NUL plus 6 for
    // "8192" and two NULs gives 21. Without it, the string would stop at the first NUL.
    const std::string prefs(
        "CopyBufferSize\0"
        "8192\0\0",
        21);
    WriteSigned(version2("1,2,3,4,5,6,7,8,9,10,11,12,13", prefs));
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(Path("work.kem")));
    EXPECT_EQ(doc->Outline().widths[0], 1);
    EXPECT_EQ(doc->Outline().widths[12], 13);
    EXPECT_EQ(doc->ProfilePreferences().GetNumber(PREF_COPY_BUFFER_SIZE), 8192);

    // Only exactly thirteen comma-separated integers without blanks are accepted. An empty list, 3
    // values, 14 values or an embedded space each leave all widths at -1, never a partial set, and
    // the file still loads.
    for (const char* widths : {"", "1,2,3", "1,2,3,4,5,6,7,8,9,10,11,12,13,14", "1, 2,3,4,5,6,7,8,9,10,11,12,13"}) {
        SCOPED_TRACE(widths);
        WriteSigned(version2(widths, prefs));
        auto other = MakeDoc();
        ASSERT_TRUE(other->OnOpenDocument(Path("work.kem")));
        for (int width : other->Outline().widths) EXPECT_EQ(width, -1);
    }
}

TEST_F(AppDocFileTest, TheCurrentFormatReadsItsWidthsFromUtf16TextAndRejectedTextsKeepTheDefaults) {
    // A format-3 profile holding only the widths' record, whose bytes are given.
    auto version3 = [](const std::string& record) {
        kit::ByteBuilder b;
        // Format 3 stores the roots as wide strings.
        b.Header("obn database", 3, 0, 0, 0).Wide(u"/l/").Wide(u"/r/");
        b.U32(0).U32(0).U32(0);  // no entries, no protection or selection rules
        // A single record of the same kind the format-2 builder uses for widths, with its byte
        // count taken from the record given.
        b.U32(1).U32(2).U32(std::uint32_t(record.size())).Raw(record);
        return b.str();
    };
    auto utf16 = [](std::u16string_view text) {
        std::string bytes;
        // Each UTF-16 unit is written low byte first, and the text ends with two NUL bytes. For
        // example, u"1" becomes 31 00 00 00.
        for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
        return bytes + std::string(2, '\0');
    };
    WriteSigned(version3(utf16(u"1,2,3,4,5,6,7,8,9,10,11,12,13")));
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(Path("work.kem")));
    EXPECT_EQ(doc->Outline().widths[0], 1);
    EXPECT_EQ(doc->Outline().widths[12], 13);

    struct Case {
        const char* name;
        std::string record;
    };
    const Case cases[] = {
        {"empty text", utf16(u"")},
        {"no bytes at all", ""},
        {"too few", utf16(u"1,2,3")},
        {"too many", utf16(u"1,2,3,4,5,6,7,8,9,10,11,12,13,14")},
        {"a blank", utf16(u"1, 2,3,4,5,6,7,8,9,10,11,12,13")},
        {"a letter", utf16(u"1,2,3,4,5,6,7,8,9,10,11,12,x")},
        {"beyond int", utf16(u"1,2,3,4,5,6,7,8,9,10,11,12,99999999999")},
        {"8-bit text", std::string("1,2,3,4,5,6,7,8,9,10,11,12,13") + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSigned(version3(c.record));
        auto other = MakeDoc();
        ASSERT_TRUE(other->OnOpenDocument(Path("work.kem")));
        for (int width : other->Outline().widths) EXPECT_EQ(width, -1);
        // Rejected widths are dropped silently; they do not mark the document modified.
        EXPECT_FALSE(other->IsModified());
    }
}

// --- Saving ---

struct SaveFault {
    // Label shown in SCOPED_TRACE.
    const char* name;
    // The file-system operation that is made to fail.
    plat::FsOp op;
    // True when the step fails before the new file replaces the old one, so the old bytes must
    // survive. The directory flush comes after the rename, so for it only the result and the
    // leftover files are checked.
    bool beforeRename;
};

class AppDocSaveTest : public AppDocFileTest {
public:
    // A write fault starts after 40 bytes written for the target. A directory-sync fault matches
    // anything under the folder by prefix. Any other operation matches the profile path exactly.
    void Arm(const SaveFault& fault, plat::Repeat repeat) {
        const CString target = Path("work.kem");
        if (fault.op == plat::FsOp::FileWrite)
            fs.FailWriteAfter(target, 40);
        else if (fault.op == plat::FsOp::SyncDirectory)
            fs.FailOn(fault.op, dir.CPath(), 5, plat::PathMatch::Prefix, repeat);
        else
            fs.FailOn(fault.op, target, 5, plat::PathMatch::Exact, repeat);
    }
};

const SaveFault kSaveFaults[] = {
    {"open", plat::FsOp::CreateTemporaryBeside, true},
    {"a write after 40 bytes", plat::FsOp::FileWrite, true},
    {"rename", plat::FsOp::MoveFile, true},
    {"directory flush", plat::FsOp::SyncDirectory, false},
};

// Every fault is tried twice: once with a change to the document itself, and once with a change to
// the profile's preferences only.
TEST_F(AppDocSaveTest, AFailureAtAnyStepReturnsFalseKeepsTheOldFileAndLeavesTheDocumentModified) {
    SaveSample();
    // A change of the document's own, and one made only to the profile's preferences.
    for (const bool preferenceOnly : {false, true})
        for (const SaveFault& fault : kSaveFaults) {
            SCOPED_TRACE(std::string(fault.name) + (preferenceOnly ? ", a preference changed" : ", a width changed"));
            dir.WriteFile("work.kem", sample);
            auto doc = MakeProfile();
            if (preferenceOnly) {
                // Clearing the document's own flag first leaves only the preference change, so
                // IsModified must turn true through the preferences alone.
                doc->SetModifiedFlag(false);
                doc->ProfilePreferences().SetNumber(PREF_COPY_BUFFER_SIZE, 8192);
            } else {
                doc->SetColumnWidth(4, 33);
            }
            ASSERT_TRUE(doc->IsModified());
            // With Always the fault repeats, so every attempt fails until the faults are cleared.
            Arm(fault, plat::Repeat::Always);
            prompts.Answer(gui::IDABORT);
            EXPECT_FALSE(doc->OnSaveDocument(Path("work.kem")));
            EXPECT_TRUE(doc->IsModified());
            // After a failed save, the preferences' own modified flag is still set exactly when
            // the preferences held the change.
            EXPECT_EQ(doc->ProfilePreferences().IsModified(), preferenceOnly);
            EXPECT_NE(prompts.Requests().back().title.find(u"Save synchronization profile"), std::u16string::npos);
            if (fault.beforeRename) {
                EXPECT_EQ(dir.ReadFile("work.kem"), sample);
            }
            // Cleared before the listing and before the next iteration, which writes the sample
            // again.
            fs.ClearFaults();
            // No temporary file is left beside it.
            std::size_t files = 0;
            // Only regular files are counted; exactly one means the temporary file was removed
            // after the failure.
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
            EXPECT_EQ(files, 1u);
        }
}

TEST_F(AppDocSaveTest, RetrySavesOnceTheFaultClears) {
    for (const SaveFault& fault : kSaveFaults) {
        SCOPED_TRACE(fault.name);
        auto doc = MakeProfile();
        doc->SetColumnWidth(4, 33);
        doc->ProfilePreferences().SetNumber(PREF_COPY_BUFFER_SIZE, 8192);
        // Once fails a single time. The callback also clears all faults before answering Retry, so
        // the second attempt must succeed.
        Arm(fault, plat::Repeat::Once);
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            fs.ClearFaults();
            host.EndModal(gui::IDRETRY);
        });
        EXPECT_TRUE(doc->OnSaveDocument(Path("work.kem")));
        // A successful save also clears the preferences' flag; otherwise the document would still
        // count as modified.
        EXPECT_FALSE(doc->IsModified());  // the preference's change included, once it is saved
        auto loaded = MakeDoc();
        ASSERT_TRUE(loaded->OnOpenDocument(Path("work.kem")));
        EXPECT_EQ(loaded->Outline().widths[4], 33);
        EXPECT_EQ(loaded->ProfilePreferences().GetNumber(PREF_COPY_BUFFER_SIZE), 8192);
    }
}

TEST_F(AppDocSaveTest, IgnoreAndTheUnattendedIgnoreDoNotReportAFailedSaveAsDone) {
    SaveSample();
    auto doc = MakeProfile();
    doc->SetPathName(Path("work.kem"));
    doc->SetColumnWidth(4, 33);
    // Every rename onto the profile fails, whatever the answer.
    fs.FailOn(plat::FsOp::MoveFile, Path("work.kem"), 112, plat::PathMatch::Exact, plat::Repeat::Always);
    prompts.Answer(gui::IDIGNORE);
    EXPECT_FALSE(doc->OnSaveDocument(Path("work.kem")));
    EXPECT_TRUE(doc->IsModified());

    // In an unattended run with this on-error setting, no box is shown, yet the save must still
    // return false.
    GetApp().SetAutoSyncRunning(true);
    GetApp().SetAutoSyncOnError(1);
    TakeLog();
    EXPECT_FALSE(doc->OnSaveDocument(Path("work.kem")));  // no box: nothing is scripted
    EXPECT_TRUE(doc->IsModified());
    // Closing unattended saves first: the failed save keeps the document open.
    EXPECT_FALSE(doc->SaveModified());
    bool logged = false;
    // The log line carries the failure's code that was injected at the rename.
    for (const std::string& line : TakeLog()) logged |= line.rfind("error 1/112 ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(dir.ReadFile("work.kem"), sample);
}

// A save that fails for lack of space (or on a read-only file system) says why: the box
// and the log carry the system's reason, not "Failure on read/write operation.".
TEST_F(AppDocSaveTest, AFailedWriteShowsAndLogsTheSystemsReason) {
    struct Case {
        const char* what;
        std::uint32_t code;
        const char16_t* reason;
    } const cases[] = {
        {"a full disk or a quota", win32::ERROR_DISK_FULL, u"There is not enough space on the disk."},
        {"a read-only file system", win32::ERROR_WRITE_PROTECT, u"The media is write protected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = MakeProfile();
        doc->SetColumnWidth(4, 33);
        // Matching by prefix makes the writes to the temporary file beside work.kem fail too, with
        // the system code given.
        fs.FailWriteAfter(dir.CPath(), 40, c.code, plat::PathMatch::Prefix);
        TakeLog();
        prompts.Answer(gui::IDABORT);
        EXPECT_FALSE(doc->OnSaveDocument(Path("work.kem")));
        fs.ClearFaults();
        EXPECT_TRUE(doc->IsModified());
        const std::u16string& text = prompts.Requests().back().text;
        EXPECT_NE(text.find(c.reason), std::u16string::npos) << CString(text).ToUtf8();
        EXPECT_EQ(text.find(u"Failure on read/write operation."), std::u16string::npos) << CString(text).ToUtf8();
        bool logged = false;
        for (const std::string& line : TakeLog())
            logged |= line.rfind("error 1/" + std::to_string(c.code) + " ", 0) == 0;
        EXPECT_TRUE(logged);
        // The profile never had a file, and the failed save must not leave a partial one.
        EXPECT_FALSE(dir.Exists("work.kem"));
    }
}

TEST_F(AppDocSaveTest, SaveModifiedAsksByFileNameAndYesSavesNoDropsCancelKeeps) {
    struct Case {
        int answer;
        bool result;
        bool saved;
    };
    const Case cases[] = {{gui::IDYES, true, true}, {gui::IDNO, true, false}, {gui::IDCANCEL, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Removes the file an earlier case may have saved, so Exists reflects only this answer.
        std::filesystem::remove(dir.Path("work.kem"));
        auto doc = MakeProfile();
        doc->SetPathName(Path("work.kem"));
        doc->SetModifiedFlag(true);
        prompts.Answer(c.answer);
        EXPECT_EQ(doc->SaveModified(), c.result);
        EXPECT_EQ(dir.Exists("work.kem"), c.saved);
        const gui::PromptRequest& request = prompts.Requests().back();
        EXPECT_EQ(request.text, u"Save profile changes to work.kem?");
        EXPECT_NE(request.title.find(u"Save synchronization profile"), std::u16string::npos);
        // Only Yes, which saved, clears the modified flag; No and Cancel leave it set.
        EXPECT_EQ(doc->IsModified(), !c.saved);
    }
    auto unchanged = MakeProfile();
    // An unmodified document closes without asking.
    EXPECT_TRUE(unchanged->SaveModified()) << "nothing to ask";
}

TEST_F(AppDocSaveTest, OneSaveAllAnswersEveryModifiedDocumentOfTheBatchAndNoOtherQuestion) {
    auto first = MakeProfile();
    first->SetPathName(Path("a.kem"));
    first->SetModifiedFlag(true);
    auto second = MakeProfile();
    second->SetPathName(Path("b.kem"));
    second->SetModifiedFlag(true);
    {
        // Opens a batch in which answers are remembered by question id until the scope ends.
        CAnswerMemoScope batch(true);
        // A single scripted answer must serve both documents' close questions.
        prompts.Answer(kSaveAll);
        EXPECT_TRUE(first->SaveModified());
        EXPECT_TRUE(second->SaveModified());
        EXPECT_EQ(prompts.Requests().size(), 1u);
        // A question of another id in the same batch is asked.
        second->Database().scanValid = 1;
        second->Database().leftBias = POS_BIAS;
        prompts.Answer(gui::IDNO);
        second->CompensateDst();
        EXPECT_EQ(prompts.Requests().size(), 2u);
    }
    EXPECT_TRUE(dir.Exists("a.kem"));
    EXPECT_TRUE(dir.Exists("b.kem"));
}

TEST_F(AppDocSaveTest, SavingProposesTheProfilesFileOrElseItsTitleAndTakesTheChosenName) {
    auto doc = MakeProfile();
    doc->SetTitle(u"Profile3 copy");
    doc->SetModifiedFlag(true);
    // Yes answers the close question; OK with a path answers the save dialog that follows.
    prompts.Answer(gui::IDYES).Answer(gui::IDOK, Path("chosen.kem").str());
    EXPECT_TRUE(doc->SaveModified());
    const gui::PromptRequest& file = prompts.Requests().back();
    EXPECT_EQ(file.kind, gui::PromptKind::SaveFile);
    // The title "Profile3 copy" yields the proposed name Profile3.kem.
    EXPECT_NE(file.text.find(u"Profile3.kem"), std::u16string::npos);
    EXPECT_EQ(prompts.Requests().front().text, u"Save profile changes to Profile3 copy?");
    EXPECT_EQ(doc->GetPathName(), Path("chosen.kem"));
    // After the save, the title becomes the chosen file's name.
    EXPECT_EQ(doc->GetTitle(), CString(u"chosen.kem"));
    EXPECT_TRUE(dir.Exists("chosen.kem"));

    auto cancelled = MakeProfile();
    prompts.Answer(gui::IDCANCEL);
    // With no name, DoSave opens the dialog; Cancel there makes it return false without writing
    // anything.
    EXPECT_FALSE(cancelled->DoSave(CString()));

    // A profile with a file proposes that file, whatever its title says.
    auto named = MakeProfile();
    named->SetPathName(Path("kept name.kem"));
    named->SetTitle(u"Other title");
    prompts.Answer(gui::IDCANCEL);
    EXPECT_FALSE(named->DoSave(CString()));
    EXPECT_EQ(prompts.Requests().back().kind, gui::PromptKind::SaveFile);
    // The dialog proposes the profile's own full path, not its title.
    EXPECT_EQ(CString(prompts.Requests().back().text), Path("kept name.kem"));
    EXPECT_FALSE(dir.Exists("kept name.kem"));
}

// A profile whose file is read-only (mode 0444, in a folder that may be written) is never
// replaced, by any road: Save asks for another name; the close question's Yes, Save all and an
// unattended close each fail with the system's reason ("Access is denied.") and leave the
// profile modified; the file keeps its bytes and its mode.
TEST_F(AppDocSaveTest, AReadOnlyProfileIsNeverReplacedAndSaysWhy) {
    SaveSample();
    // Read-only for everyone, while the folder stays writable.
    std::filesystem::permissions(dir.Path("work.kem"), std::filesystem::perms(0444));
    auto doc = MakeProfile();
    doc->SetPathName(Path("work.kem"));
    doc->SetColumnWidth(4, 33);
    // The expected box text: the path, a blank line, then the system's reason.
    const std::u16string reason = Path("work.kem").str() + u"\n\nAccess is denied.";
    struct Case {
        const char* name;
        std::function<bool()> save;
        std::vector<int> answers;
        gui::PromptKind asked;  // the last prompt
    };
    const Case cases[] = {
        {"File > Save asks for another name",
         [&] { return doc->OnCmdMsg(ID_FILE_SAVE) && !doc->IsModified(); },
         {gui::IDCANCEL},
         gui::PromptKind::SaveFile},
        {"the close question's Yes",
         [&] { return doc->SaveModified(); },
         {gui::IDYES, gui::IDABORT},
         gui::PromptKind::MessageBox},
        {"Save all", [&] { return doc->DoFileSave(); }, {gui::IDIGNORE}, gui::PromptKind::MessageBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int answer : c.answers) prompts.Answer(answer);
        EXPECT_FALSE(c.save());
        // No scripted answer may be left over, so each road asked exactly the questions listed.
        EXPECT_EQ(prompts.PendingSteps(), 0u);
        const gui::PromptRequest& last = prompts.Requests().back();
        EXPECT_EQ(last.kind, c.asked);
        if (c.asked == gui::PromptKind::SaveFile)
            EXPECT_EQ(CString(last.text), Path("work.kem"));  // proposed, to be saved elsewhere
        else
            EXPECT_EQ(last.text, reason);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(dir.ReadFile("work.kem"), sample);
        // The failed save leaves the file's mode as it was.
        EXPECT_EQ(std::filesystem::status(dir.Path("work.kem")).permissions(), std::filesystem::perms(0444));
    }
    GetApp().SetAutoSyncRunning(true);
    GetApp().SetAutoSyncOnError(1);
    TakeLog();
    // Unattended, no box is shown and closing is refused; the log line is checked below.
    EXPECT_FALSE(doc->SaveModified());  // nothing scripted: no box
    bool logged = false;
    for (const std::string& line : TakeLog()) logged |= line.rfind("error 1/5 ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(dir.ReadFile("work.kem"), sample);
}

// A folder the profile's file cannot be made in (read-only for the user): the error box gives
// the system's reason, the profile stays modified, nothing is reported saved.
TEST_F(AppDocSaveTest, AReadOnlyFolderIsSaidWithTheSystemsReasonAndNothingCountsAsSaved) {
    auto doc = MakeProfile();
    doc->SetPathName(Path("work.kem"));
    doc->SetModifiedFlag(true);
    // Creating the temporary file fails with access denied for any path under the folder.
    fs.FailOn(plat::FsOp::CreateTemporaryBeside, dir.CPath(), win32::ERROR_ACCESS_DENIED, plat::PathMatch::Prefix,
              plat::Repeat::Always);
    // Neither Abort nor Ignore may let the save count as done.
    for (int answer : {gui::IDABORT, gui::IDIGNORE}) {
        prompts.Answer(answer);
        EXPECT_FALSE(doc->OnCmdMsg(ID_FILE_SAVE) && !doc->IsModified());
        EXPECT_EQ(prompts.Requests().back().text, Path("work.kem").str() + u"\n\nAccess is denied.");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(dir.Exists("work.kem"));
    }
}

// Save As over a file that exists asks first: No goes back to the dialog with that name, Yes
// replaces the file and the profile takes its name.
TEST_F(AppDocSaveTest, SaveAsAsksBeforeReplacingAFileThatExists) {
    dir.WriteFile("other.kem", "another profile");
    auto doc = MakeProfile();
    doc->SetPathName(Path("work.kem"));
    doc->SetModifiedFlag(true);
    const std::u16string other = Path("other.kem").str();
    // OK with the existing name, No to the replace question, then Cancel in the dialog that
    // reopens.
    prompts.Answer(gui::IDOK, other).Answer(gui::IDNO).Answer(gui::IDCANCEL);
    // The command reports handled even though nothing was saved.
    EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_SAVE_AS));
    ASSERT_EQ(prompts.Requests().size(), 3u);
    EXPECT_NE(prompts.Requests()[0].flags & OFN_OVERWRITEPROMPT, 0u);
    const gui::PromptRequest& question = prompts.Requests()[1];
    EXPECT_EQ(question.kind, gui::PromptKind::MessageBox);
    EXPECT_EQ(question.text, other + u" already exists.\nDo you want to replace it?");
    EXPECT_EQ(question.title, u"Wendelkast 8.00 - Save As");
    EXPECT_EQ(prompts.Requests()[2].kind, gui::PromptKind::SaveFile);
    // The reopened dialog proposes the name just refused.
    EXPECT_EQ(prompts.Requests()[2].text, other);
    EXPECT_EQ(dir.ReadFile("other.kem"), "another profile");
    // Refusing the replacement leaves the profile's name unchanged.
    EXPECT_EQ(doc->GetPathName(), Path("work.kem"));
    EXPECT_TRUE(doc->IsModified());

    // This time Yes to the replace question: the file is overwritten and the profile takes its
    // name.
    prompts.Answer(gui::IDOK, other).Answer(gui::IDYES);
    EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_SAVE_AS));
    EXPECT_NE(dir.ReadFile("other.kem"), "another profile");
    EXPECT_EQ(doc->GetPathName(), Path("other.kem"));
    EXPECT_FALSE(doc->IsModified());
    auto loaded = MakeDoc();
    // The replaced file loads as a profile.
    EXPECT_TRUE(loaded->OnOpenDocument(Path("other.kem")));
}

// File > Close asks to save a modified profile: Cancel keeps it, No closes it.
TEST_F(AppDocSaveTest, CloseAsksToSaveAndClosesUnlessCancelled) {
    auto doc = MakeProfile();
    doc->SetPathName(Path("work.kem"));
    doc->SetModifiedFlag(true);
    // Closing detaches views, so the view list shows whether the document closed.
    RecordingView view;
    doc->AddView(&view);
    TakeLog();
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_CLOSE));
    EXPECT_EQ(prompts.Requests().back().text, u"Save profile changes to work.kem?");
    EXPECT_EQ(doc->Views().size(), 1u);
    // Cancel closes nothing and logs nothing.
    EXPECT_TRUE(TakeLog().empty());
    prompts.Answer(gui::IDNO);
    EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_CLOSE));
    EXPECT_TRUE(doc->Views().empty());
    // Only records with id 1049 are taken, and exactly one is expected, naming the profile.
    EXPECT_EQ(TakeLog({1049}), std::vector<std::string>{"1049 -2 " + ProfilePath()});
    EXPECT_FALSE(dir.Exists("work.kem"));
}

TEST_F(AppDocSaveTest, ColumnWidthsOutsideTheThirteenColumnsAreIgnored) {
    auto doc = MakeProfile();
    // Indexes outside 0 to 12, negatives included, are dropped without marking the document
    // modified.
    for (int index : {13, -1, 100}) doc->SetColumnWidth(index, 40);
    EXPECT_FALSE(doc->IsModified());
    for (int width : doc->Outline().widths) EXPECT_EQ(width, -1);
    doc->SetColumnWidth(12, 40);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Outline().widths[12], 40);
}

TEST_F(AppDocSaveTest, ClosingLogsTheCloseAndAWarningOnlyForUnsavedChanges) {
    for (bool modified : {false, true}) {
        auto doc = MakeProfile();
        doc->SetPathName(Path("work.kem"));
        doc->SetModifiedFlag(modified);
        TakeLog();
        doc->OnCloseDocument();
        // Each close logs the close record; an unsaved change adds one more record after it.
        std::vector<std::string> expected{"1049 -2 " + ProfilePath()};
        if (modified) expected.push_back("1318 -3 " + ProfilePath());
        EXPECT_EQ(TakeLog(), expected);
    }
}

}  // namespace

namespace {

// A profile another running program has open (in_use_child holds its lock): a window does
// not open it and says why, nor saves over it; once that program is gone it opens.
TEST_F(AppDocFileTest, AProfileAnotherProgramHasOpenIsNeitherOpenedNorSavedOver) {
    SaveSample();
    const CString path = Path("work.kem");
    // The child receives the profile path and a path to create once it holds the profile's lock.
    auto other = plat::ChildProcess::Start(WK_IN_USE_CHILD, {path.ToUtf8(), dir.Path("ready").string()});
    ASSERT_TRUE(other);
    // Waits up to 2000 times 5 ms, 10 s in all, for the ready file before giving up.
    for (int i = 0; i < 2000 && !dir.Exists("ready"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(dir.Exists("ready"));

    auto doc = MakeDoc();
    prompts.Answer(gui::IDABORT);
    EXPECT_FALSE(doc->OnOpenDocument(path));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_NE(prompts.Requests()[0].text.find(u"in use by another running program"), std::u16string::npos)
        << gui::DescribeRequest(prompts.Requests()[0]);
    // The refusal is logged exactly once under its own error code.
    EXPECT_EQ(log.CountRecords(ERROR_CATEGORY_PROGRAM, ERRCODE_PROFILE_IN_USE), 1);
    auto fresh = MakeProfile();
    prompts.Answer(gui::IDABORT);
    // A new profile saved to that path is refused too, and the bytes on disk stay the sample's.
    EXPECT_FALSE(fresh->OnSaveDocument(path));
    EXPECT_EQ(dir.ReadFile("work.kem"), sample);

    // Destroying the handle ends the child and releases its lock, so the next open succeeds.
    other.reset();  // that program ended (killed): the profile is free
    EXPECT_TRUE(doc->OnOpenDocument(path));
    // A second window of this program shares the lock; another program would be refused.
    auto second = MakeDoc();
    // A second window of this program opens the same profile without conflict.
    EXPECT_TRUE(second->OnOpenDocument(path));
    // A new child cannot take the lock held by this program and must exit with code 3.
    auto refused = plat::ChildProcess::Start(WK_IN_USE_CHILD, {path.ToUtf8(), dir.Path("ready2").string()});
    plat::ChildExit end;
    ASSERT_TRUE(refused && refused->Wait(end));
    EXPECT_EQ(end.code, 3);
}

}  // namespace
