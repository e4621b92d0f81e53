// The application object's Quickstart: the dialog and what its choice then does.
#include "app/application.h"
#include "resources/command_ids.h"
#include "ui/main/app_instance.h"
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
