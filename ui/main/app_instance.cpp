#include "ui/main/app_instance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "app/application.h"
#include "app/file_paths.h"
#include "app/language_library.h"
#include "app/registry_profile.h"
#include "app/stream_log_view.h"
#include "app/unattended_start.h"
#include "controls/msgbox/answer_memo.h"
#include "controls/text_progress_ctrl.h"
#include "platform/core/settings_store.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/help_hook.h"
#include "platform/gui/launcher.h"
#include "platform/gui/locale_numbers.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/termination_notifier.h"
#include "platform/gui/unattended_prompt_runner.h"
#include "resources/captions.h"
#include "resources/command_ids.h"
#include "resources/menu_resource.h"
#include "resources/message_type.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/help_file_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/main/mdi_client.h"
#include "ui/main/tray_icon.h"
#include "ui/prefs/show_preferences.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_view.h"
#include "ui/project/proj_doc.h"

namespace {

constexpr char16_t kPlacementSection[] = u"Appearance\\MainWnd";

bool EndsWithNoCase(const CString& text, const CString& tail) {
    if (tail.IsEmpty() || text.GetLength() < tail.GetLength()) return false;
    return CString::ToUpper(text.Right(tail.GetLength()).view()) == CString::ToUpper(tail.view());
}

// A name to open as a file: quotes taken off where they wrap the whole name (a quote inside
// or at one end only belongs to the name), made a full path.
CString NormalizeCommandPath(const CString& path) {
    const CString name = UnquoteWholeName(path);
    char16_t buffer[4096];
    const std::size_t n = NormalizePathByShell(name, buffer, sizeof buffer / sizeof buffer[0]);
    return n > 0 ? CString(buffer, n) : name;
}

}  // namespace

CAppInstance::CAppInstance()
    : dataFolder_(GetProgramDataFolder()), makeView_([] { return static_cast<CDocView*>(new CAppView); }) {}

CAppInstance::~CAppInstance() {
    if (qApp) qApp->removeEventFilter(this);
    if (logStreamView_) GetApp().Logger().RemoveView(logStreamView_.get());
    GetApp().SetEnding(false);
    if (hooksInstalled_) {
        gui::SetHelpHook(nullptr);
        CEcxMsgBox::SetBringToFrontHook(nullptr);
    }
    CApp& app = GetApp();
    // The documents go before the frame whose MDI area holds their windows, the project (with
    // its members) first.
    project_.reset();
    documents_.reset();
    profiles_.reset();
    if (frame_ && app.TrayHost() == frame_.get()) app.SetTrayHost(nullptr);
    frame_.reset();
    if (settings_ && app.Settings() == settings_.get()) app.SetSettings(nullptr);
}

bool CAppInstance::InitInstance(const std::vector<CString>& args) {
    CApp& app = GetApp();
    if (app.IsHeadless()) BeginHeadless();
    // The settings (below "Software\Quillon\Wendelkast\V8.00"), the preferences and the
    // recent lists. What opening the store found is told once the log is set up.
    plat::SettingsStore* store = externalStore_;
    if (!store) {
        store_ = OpenApplicationSettings(nullptr, storeStatus_);
        store = store_.get();
    }
    if (store) {
        settings_ = std::make_unique<RegistryProfile>(*store);
        app.SetSettings(settings_.get());
    }
    app.LoadSettings();
    // The language before the first window: every menu, dialog and text is looked up in it.
    const std::vector<LanguageWarning> languageWarnings = LoadLanguageLibrary(app.Preferences(), dataFolder_);
    app.SetHelpPath(app.Preferences().GetText(PREF_HELP_FILE));

    gui::InstallDialogTemplateBuilder();
    RegisterTextProgressControlClass();
    gui::UseLocaleThousandsSeparator();

    frame_ = std::make_unique<CMainFrame>(settings_.get(), std::move(tray_));
    if (!frame_->Create()) return false;
    frame_->SetFrameOwner(this);
    // The profile documents: one template, its windows in the frame's MDI area.
    documents_ = std::make_unique<CAppDocManager>();
    if (makeView_) {
        profiles_ = std::make_unique<CAppDocTemplate>(frame_->MdiArea(), makeView_);
        documents_->AddDocTemplate(profiles_.get());
    }
    frame_->SetAppTarget(this);
    app.SetTrayHost(frame_.get());
    connect(frame_.get(), &CMainFrame::FrameClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    qApp->installEventFilter(this);
    // Help asked in any window (F1) opens the application's help; a message box first brings
    // the main window back from the notification area.
    gui::SetHelpHook([this](std::uint32_t context) { WinHelp(context); });
    CEcxMsgBox::SetBringToFrontHook([] { GetApp().RestoreFromTray(); });
    hooksInstalled_ = true;

    app.ConfigureFileLogging();
    app.Logger().LogStart(IDS_APP_TITLE);
    app.LogUserLevel();
    for (const LanguageWarning& warning : languageWarnings) app.Logger().LogWarning(warning.id, warning.text);

    commandLine_.ParseCommandLine(args);
    plan_ = DecideStartup(commandLine_, app.UserLevel(), app.Preferences().GetBool(PREF_AUTO_SYNC_ENABLE));
    // An unattended run needs the user's settings: a store that is busy or cannot be had
    // would run it on defaults (the normal level among them), and its changes would be lost.
    if (commandLine_.autoSync && !commandLine_.fileName.IsEmpty() &&
        (storeStatus_.kind == plat::SettingsOpenStatus::Busy ||
         storeStatus_.kind == plat::SettingsOpenStatus::NotKept)) {
        plan_.autoSync = false;
        plan_.refusal = AutoSyncRefusal::Settings;
    }
    if (plan_.backgroundIgnored) app.Logger().LogInfo(IDS_BACKGROUND_IGNORED);

    // A start nobody can see: only an accepted unattended run goes on.
    if (app.IsHeadless() && !plan_.autoSync) {
        RefuseHeadlessStart(AsksForUnattendedRun(args));
        return false;
    }

    const auto started = [this] {
        // Once the event loop runs, the end without questions may complete.
        QTimer::singleShot(0, this, [this] {
            started_ = true;
            if (GetApp().IsEnding()) TryToEnd();
        });
        return true;
    };
    if (plan_.autoSync) {
        // Nobody may be there to answer an unattended run: what the store found is a line on
        // standard error (and in the log), never a box.
        TellSettingsStatus(false);
        frame_->ShowWithPlacement(plan_.showCommand);
        if (plan_.showCommand == SW_HIDE) app.HideToTray();
        // The run ends the program unless it asks to stay: exit as a command to the frame,
        // or, where nobody can answer what closing might ask, the end without questions.
        if (!RunAutoSync(commandLine_.fileName, true)) {
            if (app.IsHeadless() || app.IsEnding())
                EndWithoutQuestions();
            else
                frame_->RouteCommand(ID_APP_EXIT);
        }
        return started();
    }
    frame_->ShowWithPlacement(plan_.showCommand);
    // Told once, over the main window now that it shows.
    TellSettingsStatus(true);
    if (plan_.refusal == AutoSyncRefusal::Level)
        ShowMessageById(frame_.get(), IDS_AUTOSYNC_LEVEL, MB_ICONEXCLAMATION);
    else if (plan_.refusal == AutoSyncRefusal::Disabled)
        ShowMessageById(frame_.get(), IDS_AUTOSYNC_DISABLED, MB_ICONEXCLAMATION);
    if (!commandLine_.fileName.IsEmpty() && !OpenDocumentFile(commandLine_.fileName)) return false;
    app.RestoreFromTray();
    if (commandLine_.fileName.IsEmpty()) frame_->RouteCommand(ID_QUICKSTART);
    return started();
}

int CAppInstance::ExitInstance() {
    CApp& app = GetApp();
    // An open project closes first (its changes were asked for when the window closed).
    if (project_) project_->OnCloseDocument();
    if (!refusedStart_) SaveSettingsAtEnd();
    if (frame_) frame_->hide();
    app.Logger().Log(IDS_APP_TITLE, LOG_KIND_FINISHED);
    app.Logger().Close();
    return app.ExitCode();
}

bool CAppInstance::OpenDocumentFile(const CString& path) { return OpenNamedFile(NormalizeCommandPath(path)); }

CAppDoc* CAppInstance::OpenDocument(const CString& path) { return OpenNamedDocument(NormalizeCommandPath(path)); }

bool CAppInstance::IsProjectFileName(const CString& name) {
    return EndsWithNoCase(name, DocumentStringField(IDS_PROJECT_DOC_STRING, 4));
}

bool CAppInstance::OpenNamedFile(const CString& name) {
    if (IsProjectFileName(name)) return OpenProject(name) != nullptr;
    return OpenNamedDocument(name) != nullptr;
}

CAppDoc* CAppInstance::OpenNamedDocument(const CString& name) {
    // A project is no profile: it opens by its own name (OpenNamedFile).
    if (IsProjectFileName(name) || !profiles_) {
        ShowMessageById(frame_.get(), IDS_FAILED_TO_OPEN_DOCUMENT, MB_ICONEXCLAMATION);
        return nullptr;
    }
    // A member of the open project opens as that member.
    if (project_ && project_->IsMemberOpen(name)) return project_->OpenMemberDocument(name);
    CAppDoc* document = documents_->OpenDocumentFile(name, /*unquote=*/false);
    if (!document) return nullptr;
    GetApp().RecentFiles().Add(name);
    return document;
}

std::size_t CAppInstance::DocumentCount() const {
    return (profiles_ ? profiles_->Documents().size() : 0) +
           (project_ ? project_->MemberTemplate().Documents().size() : 0);
}

bool CAppInstance::HasBusyDocuments() const {
    std::vector<CAppDoc*> documents = profiles_ ? profiles_->Documents() : std::vector<CAppDoc*>();
    if (project_) {
        if (project_->IsBusy()) return true;
        for (CAppDoc* member : project_->MemberTemplate().Documents()) documents.push_back(member);
    }
    return std::any_of(documents.begin(), documents.end(), [](const CAppDoc* d) { return d->IsBusy(); });
}

bool CAppInstance::HasModifiedDocuments() const {
    std::vector<CAppDoc*> documents = profiles_ ? profiles_->Documents() : std::vector<CAppDoc*>();
    if (project_) {
        if (project_->IsModified()) return true;
        for (CAppDoc* member : project_->MemberTemplate().Documents()) documents.push_back(member);
    }
    return std::any_of(documents.begin(), documents.end(), [](const CAppDoc* d) { return d->IsModified(); });
}

bool CAppInstance::SaveAllModified() {
    // With several documents one "Save all" or "Discard all" answers every question.
    CAnswerMemoScope memo(DocumentCount() + (project_ ? 1 : 0) > 1);
    // The project (with its members) first, then the profiles; the project's post-processing
    // runs only once every one of them agreed, so a Cancel leaves everything as it was.
    if (project_ && !project_->SaveModified()) return false;
    if (!documents_->SaveAllModified()) return false;
    return !project_ || project_->RunPostProcessing();
}

void CAppInstance::CloseAllDocuments() {
    documents_->CloseAllDocuments();
    if (project_) project_->OnCloseDocument();
}

bool CAppInstance::DoPromptFileName(CString& fileName, bool open, bool profile, std::uint32_t flags) {
    return PromptDocumentFileName(fileName, open, profile, flags, frame_.get(), settings_.get());
}

void CAppInstance::WinHelp(std::uint32_t context) {
    CApp& app = GetApp();
    if (app.IsHelpInProgress()) return;
    CPreferences& preferences = app.Preferences();
    if (!FileExists(app.HelpPath()) && FileExists(preferences.GetText(PREF_HELP_FILE)))
        app.SetHelpPath(preferences.GetText(PREF_HELP_FILE));
    if (!FileExists(app.HelpPath())) {
        app.SetHelpInProgress(true);
        const auto clear = qScopeGuard([&app] { app.SetHelpInProgress(false); });
        CString candidate = dataFolder_ + GetHelpFileName(preferences.GetText(PREF_LANGUAGE));
        if (!FileExists(candidate)) {
            candidate.Empty();
            const int answer =
                ShowMessageById(frame_.get(), IDS_NO_HELP_FOR_LANGUAGE, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == gui::IDCANCEL) return;
            if (answer == gui::IDYES && !ChooseHelpFile(candidate, frame_.get(), dataFolder_)) return;
        }
        if (!candidate.IsEmpty()) {
            app.SetHelpPath(candidate);
            preferences.SetText(PREF_HELP_FILE, candidate.view());
        }
    }
    if (!FileExists(app.HelpPath())) return;
    const HelpTopic topic = FindHelpTopic(app.HelpPath(), context);
    gui::CurrentLauncher().OpenWithDesktop(gui::FileUrl(topic.page, topic.anchor));
}

int CAppInstance::ShowPreferencesSheet(int mode) {
    CApp& app = GetApp();
    PreferenceStores stores;
    stores.application = &app.Preferences();
    stores.newProfileDefaults = &app.NewProfileDefaults();
    stores.dataFolder = dataFolder_;
    stores.settings = settings_.get();
    if (profiles_) {
        for (CAppDoc* document : profiles_->Documents())
            stores.profiles.push_back(
                {document->GetTitle(), &document->ProfilePreferences(), [document] { document->RefreshViews(); }});
    }
    // The open project's pre- and post-processing, and each member's settings (a member that
    // is not loaded has none to show).
    if (project_) {
        PreferenceStores::Project project;
        project.title = project_->GetTitle();
        project.path = project_->GetPathName();
        project.store = &project_->Preferences();
        for (const auto& member : project_->Members()) {
            CAppDoc* document = member->document;
            project.members.push_back({member->title, document ? &document->ProfilePreferences() : nullptr, [document] {
                                           if (document) document->RefreshViews();
                                       }});
        }
        stores.project = std::move(project);
    }
    // The sheet holds the project's and its members' stores: they stay while it runs.
    std::optional<CProjDoc::OperationScope> busy;
    if (project_) busy.emplace(*project_);
    return ShowPreferences(frame_.get(), mode, stores);
}

void CAppInstance::OnUserLevelNormal() { GetApp().SetUserLevel(0); }

void CAppInstance::OnUserLevelExpert() {
    CApp& app = GetApp();
    if (app.UserLevel() == 1) return;
    const int answer = ShowMessageBox(
        [](CEcxMsgBox& box, void*) {
            box.SetHelpID(IDS_HELP_EXPERT_LEVEL);
            return box.DoModal();
        },
        nullptr, frame_.get(), IDS_ENTER_EXPERT_LEVEL, MB_OKCANCEL | MB_ICONQUESTION);
    if (answer == gui::IDOK) app.SetUserLevel(1);
}

void CAppInstance::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, true, true, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT)) return;
    // The chosen files in the dialog's order, each taken as the dialog names it (a quote is
    // part of a name there), until one fails to open.
    for (const CString& file : SplitMultiString(name.view()))
        if (!OpenNamedFile(file)) break;
}

void CAppInstance::RestoreAfterOpening() {
    // A command that opens something brings the window back from the notification area, unless
    // an unattended run is going on.
    CApp& app = GetApp();
    if (!app.IsAutoSyncRunning()) app.RestoreFromTray();
}

std::span<const CAppInstance::Row> CAppInstance::CommandTable() const {
    using A = CAppInstance;
    using UI = gui::CmdUI;
    static constexpr Row table[] = {
        {ID_FILE_NEW,
         [](A& a, int) {
             a.profiles_->OpenDocumentFile(CString());
             a.RestoreAfterOpening();
         },
         [](A& a, UI& ui) { ui.Enable(a.profiles_ != nullptr); }},
        {ID_FILE_OPEN,
         [](A& a, int) {
             a.OnFileOpen();
             a.RestoreAfterOpening();
         }},
        // A file that fails to open leaves the list.
        {ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST,
         [](A& a, int id) {
             RecentFileList& recent = GetApp().RecentFiles();
             const std::size_t index = static_cast<std::size_t>(id - ID_FILE_MRU_FIRST);
             if (!a.OpenDocumentFile(recent[index])) recent.Remove(index);
             a.RestoreAfterOpening();
         },
         [](A&, UI& ui) {
             ui.Enable(static_cast<std::size_t>(ui.id - ID_FILE_MRU_FIRST) < GetApp().RecentFiles().GetCount());
         }},
        // Every document saved in order, stopping at the first that fails; then the project.
        {ID_FILE_SAVE_ALL, [](A& a, int) { a.OnSaveAll(); },
         [](A& a, UI& ui) { ui.Enable(a.DocumentCount() > 0 || a.project_); }},
        {ID_USER_LEVEL_NORMAL, [](A& a, int) { a.OnUserLevelNormal(); },
         [](A&, UI& ui) { ui.SetCheck(GetApp().UserLevel() == 0); }},
        {ID_USER_LEVEL_EXPERT, [](A& a, int) { a.OnUserLevelExpert(); },
         [](A&, UI& ui) { ui.SetCheck(GetApp().UserLevel() == 1); }},
        {ID_MAINTENANCE_KEYS, [](A&, int) { GetApp().ArmMaintenanceKeys(); }},
        {ID_APP_ABOUT,
         [](A& a, int) {
             CAboutDlg about(a.frame_.get());
             about.DoModal();
         }},
        {ID_HELP_TOPICS, [](A& a, int) { a.WinHelp(); }},
        // The help on the command itself, asked through the help hook like F1 anywhere.
        {ID_HELP_SHORTCUTS, [](A&, int id) { gui::AskHelp(gui::CommandHelpContext(id)); }},
        {ID_QUICKSTART,
         [](A& a, int) {
             a.OnQuickstart();
             a.RestoreAfterOpening();
         }},
        {ID_PROJECT_NEW, [](A& a, int) { a.OpenProject(CString()); }},
        {ID_PROJECT_OPEN, [](A& a, int) { a.OnProjectOpen(); }},
        {ID_PROJECT_CLOSE, [](A& a, int) { a.CloseProject(); }, [](A& a, UI& ui) { ui.Enable(a.project_ != nullptr); }},
        // A project that fails to open leaves the list.
        {ID_PROJECT_MRU_FIRST, ID_PROJECT_MRU_LAST, [](A& a, int id) { a.OnRecentProject(id); },
         [](A&, UI& ui) {
             ui.Enable(static_cast<std::size_t>(ui.id - ID_PROJECT_MRU_FIRST) < GetApp().RecentProjects().GetCount());
         }},
        {ID_PREFERENCES, [](A& a, int) { a.ShowPreferencesSheet(GetApp().UserLevel()); }},
        {ID_MAINTENANCE_SETTINGS, [](A& a, int) { a.ShowPreferencesSheet(2); }},
    };
    return table;
}

bool CAppInstance::PreTranslateKeyDown(std::uint32_t virtualKey, bool systemKey) {
    if (!GetApp().MaintenanceKeyDown(virtualKey, systemKey, 0)) return false;
    if (!frame_ || !frame_->isVisible()) return true;
    const auto resource = FindResource<Menu>(IDR_MAINTENANCE_MENU);
    if (!resource || resource->items.empty()) return true;
    auto* menu = new QMenu(frame_.get());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : resource->items.front().items) {
        if (item.kind != MenuItem::Kind::Command) continue;
        QAction* action = menu->addAction(gui::ToQString(item.text.Resolve()));
        const int id = static_cast<int>(item.command);
        action->setEnabled(frame_->QueryCommand(id).enabled);
        connect(action, &QAction::triggered, frame_.get(), [this, id] { frame_->RouteCommand(id); });
    }
    const QRect rect = frame_->geometry();
    menu->popup(rect.center() - QPoint(menu->sizeHint().width() / 2, menu->sizeHint().height() / 2));
    return true;
}

bool CAppInstance::eventFilter(QObject* watched, QEvent* event) {
    // Each key reaches the window first: seen there once.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && GetApp().MaintenanceKeyIndex() >= 0) {
            const int qtKey = key->key();
            const std::uint32_t vk = (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) ? static_cast<std::uint32_t>(qtKey) : 0;
            if (PreTranslateKeyDown(vk, (key->modifiers() & Qt::AltModifier) != 0)) return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
