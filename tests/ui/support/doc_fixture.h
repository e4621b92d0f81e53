#pragma once
// What the profile document's tests share: a profile over two real temporary roots behind the
// fault injector, the application log recorded, a recording view, the scripted prompt runner
// and the application's settings put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/progress_fixture.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/doc_view.h"

namespace doc_test {

// Records the document's updates ("hint N") and the column widths it is sent ("widths"),
// in order.
class RecordingView : public CDocView {
public:
    std::vector<std::string> events;
    void OnUpdate(CDocView* sender, std::int32_t hint, CProxy* hintObject) override;
    void SetColumnWidths(const CGridOutline& outline) override;
};

class DocFixture : public testing::Test {
public:
    DocFixture();
    ~DocFixture() override;

    // A document on the fault injector (its view not attached).
    std::unique_ptr<CAppDoc> MakeDoc();
    // A document over <tmp>/left/ and <tmp>/right/.
    std::unique_ptr<CAppDoc> MakeProfile();
    // A scan without dialog; the plan ends in the document's selection.
    static void ScanNow(CAppDoc& doc);
    // The plan carried out without dialog.
    static void SyncNow(CAppDoc& doc);
    // The next prompt is the progress dialog of that template: it runs until it ends itself.
    void ExpectProgressDialog(std::uint32_t dialogId);

    // "code kind text" for every entry the application log got since the last call; records
    // of errors as "error category/code text".
    std::vector<std::string> TakeLog();
    // The lines of TakeLog whose code is one of codes.
    std::vector<std::string> TakeLog(const std::vector<std::uint32_t>& codes);

    CString Path(const std::string& relative) const { return dir.CPath(relative); }
    std::string ProfilePath() const { return dir.Path("work.kem").string(); }

    TempDir dir;
    plat::FaultFileSystem fs{plat::PosixFs()};
    gui::ScriptedPromptRunner prompts;
    kit::LogCollector log;
    std::size_t logTaken = 0;
};

}  // namespace doc_test
