// The application object's projects: opening, making and closing the one open project, the
// recent projects, Save all, and the project as the last target of the command chain.
#include "app/application.h"
#include "app/file_paths.h"
#include "resources/command_ids.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/project/proj_doc.h"

gui::CommandTarget* CAppInstance::NextCommandTarget() const { return project_.get(); }

bool CAppInstance::CloseProject() {
    if (!project_) return true;
    // A project whose operation is on the stack (a batch, a question) cannot go now.
    if (project_->IsBusy()) return false;
    if (!project_->SaveModified() || !project_->RunPostProcessing()) return false;
    project_->OnCloseDocument();  // its close handler deletes it
    return project_ == nullptr;
}

CProjDoc* CAppInstance::OpenProject(const CString& path) {
    CString name;
    if (!path.IsEmpty()) {
        name = UnquoteWholeName(path);
        char16_t buffer[4096];
        const std::size_t n = NormalizePathByShell(name, buffer, std::size(buffer));
        if (n > 0) name = CString(std::u16string_view(buffer, n));
        // The open project's own file: nothing to do.
        if (project_ && !project_->GetPathName().IsEmpty() && IsSameFile(project_->GetPathName(), name))
            return project_.get();
    }
    if (!CloseProject()) return nullptr;
    project_ = std::make_unique<CProjDoc>(frame_.get(), profiles_.get(), makeView_);
    CProjDoc* project = project_.get();
    project->SetCloseHandler([this, project] {
        if (project_.get() == project) project_.reset();
    });
    if (name.IsEmpty()) {
        project->InitNewProject(++untitledProjects_);
        return project;
    }
    if (!project->OnOpenDocument(name)) {
        // The empty project keeps nothing worth a question: it goes at once.
        project->OnCloseDocument();
        return nullptr;
    }
    project->SetPathName(name, true);
    return project;
}

void CAppInstance::OnProjectOpen() {
    CString name;
    if (DoPromptFileName(name, true, false, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY)) OpenProject(name);
    RestoreAfterOpening();
}

void CAppInstance::OnRecentProject(int id) {
    RecentFileList& recent = GetApp().RecentProjects();
    const std::size_t index = static_cast<std::size_t>(id - ID_PROJECT_MRU_FIRST);
    if (index >= recent.GetCount()) return;
    const CString path = recent[index];
    // Only a file that fails to open leaves the list, not one kept from opening by the open
    // project's refusal to close.
    const bool sameAsOpen = project_ && IsSameFile(project_->GetPathName(), path);
    if ((sameAsOpen || CloseProject()) && !OpenProject(path)) recent.Remove(index);
    RestoreAfterOpening();
}

void CAppInstance::OnSaveAll() {
    if (profiles_) {
        for (CAppDoc* document : profiles_->Documents())
            if (!document->DoFileSave()) return;
    }
    if (project_) project_->SaveAll();
}
