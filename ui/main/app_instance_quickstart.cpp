// The application object's Quickstart: the dialog and what its choice then does.
#include "app/application.h"
#include "app/file_paths.h"
#include "resources/command_ids.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/main/app_instance.h"
#include "ui/project/proj_doc.h"
#include "ui/quickstart/start_dlg.h"

void CAppInstance::OnQuickstart() {
    CApp& app = GetApp();
    CStartDlg dialog(frame_.get(), &app.RecentProjects(), &app.RecentFiles());
    if (dialog.DoModal() != gui::IDOK) return;
    switch (dialog.ResultCode()) {
        case CStartDlg::kNewProject:
            frame_->RouteCommand(ID_PROJECT_NEW);
            break;
        case CStartDlg::kNewProfile:
            frame_->RouteCommand(ID_FILE_NEW);
            break;
        case CStartDlg::kOpenProject:
            frame_->RouteCommand(ID_PROJECT_OPEN);
            break;
        case CStartDlg::kOpenProfile:
            frame_->RouteCommand(ID_FILE_OPEN);
            break;
        case CStartDlg::kRecentProject:
            // The open project runs as it is: it is not opened again, so its unloaded members
            // stay out of the run; the user agrees first.
            if (dialog.IsAutoSync() && project_ && !project_->GetPathName().IsEmpty() &&
                IsSameFile(project_->GetPathName(), dialog.ResultPath()) &&
                ShowMessageById(frame_.get(), IDS_PROJECT_ALREADY_OPEN, MB_OKCANCEL | MB_ICONASTERISK) != gui::IDOK)
                break;
            [[fallthrough]];
        case CStartDlg::kRecentProfile:
            // A recent file opens as any file does (a project by its extension); chosen with
            // AutoSync it runs unattended, and the program stays afterwards.
            if (dialog.IsAutoSync())
                RunAutoSync(dialog.ResultPath(), false);
            else
                OpenDocumentFile(dialog.ResultPath());
            break;
        default:
            break;
    }
}
