#pragma once
// CWindowDlg: the window list (dialog 188 "Windows"), the MDI client's children in a list of
// several selections with their icons, and the buttons that act on the selected ones:
// Activate (also a double click: exactly one selected), Ok (ends the dialog), Save, Close
// Window(s), Cascade, Tile Horizontally, Tile Vertically and Minimize. Activate ends the
// dialog; the others refresh the list (Save, Close, Minimize) or arrange the children and
// leave the dialog open.
//
// The buttons are the dialog's commands (ID_WINDOWS_..., resources/command_ids.h), in its
// command table with what enables them, by the number of selected items: Activate with exactly
// one, Save, Close and Minimize with at least one, the three arrangements with at least two; Ok
// always.
//
// Closing goes from the last selected item to the first and stops at the first child that
// is still there afterwards (its closing was refused, as when a document asks to save and
// the user cancels). Arranging first restores every selected child and minimises every other
// one, from the last item to the first.
//
// The dialog is resizable (the buttons keep to the top right corner, the list grows) and keeps
// its placement under "Appearance\WindowDlg" of the application's settings.
//
// User-interface thread only. The MDI client must outlive the dialog.
#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

#include "controls/resizable_dialog.h"
#include "platform/gui/command_target.h"
#include "resources/command_ids.h"
#include "ui/main/mdi_client.h"

class QListWidget;

class CWindowDlg : public CResizableDialog, public gui::CommandRows<CWindowDlg> {
    Q_OBJECT

public:
    static constexpr std::uint32_t kTemplateId = 188;
    static constexpr int kIdList = 1000;

    explicit CWindowDlg(CMDIClient& client, gui::Window* owner = nullptr);
    ~CWindowDlg() override;

    // The children the list shows, in its order (after the dialog was made).
    std::vector<QMdiSubWindow*> ListedWindows() const;
    // Rows of the selected items, in list order.
    std::vector<int> SelectedRows() const;

protected:
    std::span<const Row> CommandTable() const override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    void FillList();
    void SelectActive();
    void EnableButtons();
    void Refresh();
    std::vector<QMdiSubWindow*> SelectedWindows() const;
    void Activate();
    void SaveSelected();
    void CloseSelected();
    void MinimizeSelected();
    void Arrange(int command);

    CMDIClient& client_;
    QListWidget* list_ = nullptr;
    std::vector<QPointer<QMdiSubWindow>> windows_;  // by row
};
