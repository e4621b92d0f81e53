#include "tests/ui/support/project_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "app/application.h"
#include "app/registry_profile.h"
#include "engine/format/profile_file.h"
#include "engine/sync_database.h"
#include "platform/core/posix_file_system.h"
#include "platform/gui/qt_convert.h"
#include "tests/ui/support/progress_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "ui/dialogs/file_new_dlg.h"
#include "ui/profile/app_doc.h"

namespace project_test {

void RecordingTree::RefreshProjectTree(int hint, const ProjectTreeData& data) {
    std::string line = std::to_string(hint);
    if (data.member) line += " " + data.member->title.ToUtf8();
    if (!data.text.IsEmpty()) line += " " + data.text.ToUtf8();
    hints.push_back(line);
}

std::vector<std::string> RecordingTree::TakeHints() {
    std::vector<std::string> taken;
    taken.swap(hints);
    return taken;
}

ProjectFixture::ProjectFixture() {
    progress_test::PrepareDialogs();
    ResetWorstSeverity();
    store = plat::SettingsStore::OpenInMemory();
    GetApp().Logger().AddView(&log);
}

ProjectFixture::~ProjectFixture() {
    GetApp().Logger().RemoveView(&log);
    CApp& app = GetApp();
    app.SetAutoSyncRunning(false);
    app.Preferences().ResetToDefaults();
    app.Preferences().ClearModified();
    ResetWorstSeverity();
}

CString ProjectFixture::MakeProfile(const std::string& name) {
    dir.MakeDirectory(name + "/left");
    dir.MakeDirectory(name + "/right");
    CSyncDataBase database(&GetApp().Logger());
    ErrorInfo error;
    EXPECT_EQ(database.Create(dir.CPath(name + "/left") + u"/", dir.CPath(name + "/right") + u"/", error), 0);
    const CString path = dir.CPath(name + ".kem");
    EXPECT_TRUE(SaveProfileFile(path, database, {}, error));
    return path;
}

void ProjectFixture::WriteSide(const std::string& profile, const std::string& side, const std::string& relative,
                               const std::string& content) {
    dir.WriteFile(profile + "/" + side + "/" + relative, content);
}

std::string ProjectFixture::ReadSide(const std::string& profile, const std::string& side,
                                     const std::string& relative) const {
    return dir.ReadFile(profile + "/" + side + "/" + relative);
}

CString ProjectFixture::WriteProject(const std::string& name, const std::vector<ProjectFileMember>& members,
                                     const CProjectPreferences* preferences) {
    ProjectFileContent content;
    content.members = members;
    CProjectPreferences defaults;
    const CString path = dir.CPath(name + ".rvo");
    ErrorInfo error;
    EXPECT_TRUE(
        SaveProjectFile(plat::PosixFs(), path, content, preferences ? *preferences : defaults, {8, 0, 0}, error));
    return path;
}

std::unique_ptr<CAppInstance> ProjectFixture::Start(const std::vector<CString>& args) {
    RegistryProfile settings(*store);
    settings.WriteProfileInt(u"Settings", u"UserLevel", 1);
    settings.WriteProfileInt(u"Settings", u"AutoSyncEnable", 1);
    settings.WriteProfileInt(u"Settings", u"OpenProjectUserSelect", openProjectUserSelect);
    settings.WriteProfileInt(u"Settings", u"AutoSyncOnProjectOpen", autoSyncOnProjectOpen);
    settings.WriteProfileInt(u"Settings", u"BatchErrorRepRate", batchErrorRate);
    auto instance = std::make_unique<CAppInstance>();
    instance->UseSettingsStore(store.get());
    instance->UseTrayIcon(std::make_unique<StandInTray>(tray));
    SkipQuickstart skip;
    EXPECT_TRUE(instance->InitInstance(args));
    return instance;
}

void ProjectFixture::ExpectProgress(std::uint32_t dialogId, std::function<void()> check) {
    prompts.Inspect([this, dialogId, check](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, dialogId) << gui::DescribeRequest(request);
        if (QWidget* widget = host.Widget()) progressTitles.push_back(widget->windowTitle().toStdString());
        if (check) check();
        if (!progress_test::WaitUntil([&] { return !host.IsModalRunning(); })) {
            ADD_FAILURE() << "the progress dialog did not end by itself";
            host.EndModal(gui::IDCANCEL);
        }
    });
}

void ProjectFixture::ExpectNewProfile(const std::string& left, const std::string& right) {
    dir.MakeDirectory(left);
    dir.MakeDirectory(right);
    prompts.Inspect([this, left, right](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, FileNewDlg::kDialogId);
        auto* dialog = qobject_cast<FileNewDlg*>(host.Widget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kLeftEdit))
            ->setText(gui::ToQString(dir.CPath(left).view()));
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kRightEdit))
            ->setText(gui::ToQString(dir.CPath(right).view()));
        qobject_cast<QPushButton*>(dialog->GetDlgItem(gui::IDOK))->click();
    });
}

std::vector<std::string> ProjectFixture::TakeLog(const std::vector<std::uint32_t>& codes) {
    const std::vector<ErrorInfo> entries = log.Entries();
    std::vector<std::string> lines;
    for (std::size_t i = logTaken; i < entries.size(); ++i) {
        const ErrorInfo& e = entries[i];
        if (e.category != 0 || std::find(codes.begin(), codes.end(), e.code) == codes.end()) continue;
        const std::string text = e.GetText() ? CString(e.GetText()).ToUtf8() : std::string();
        lines.push_back(std::to_string(e.code) + " " + std::to_string(std::int32_t(e.extra)) + " " + text);
    }
    logTaken = entries.size();
    return lines;
}

std::string MemberList(const CProjDoc& project) {
    std::string text;
    for (const auto& member : project.Members()) {
        if (!text.empty()) text += " ";
        const std::string title = member->title.ToUtf8();
        text += member->document ? title : "(" + title + ")";
    }
    return text;
}

}  // namespace project_test
