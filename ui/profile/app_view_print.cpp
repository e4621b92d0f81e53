// The profile view's printing: the grid prints itself, page by page, on the printer the print
// dialog set up.
#include <QPrinter>

#include "controls/grid/grid_print.h"
#include "platform/gui/window_messages.h"
#include "ui/dialogs/print_dialog_host.h"
#include "ui/profile/app_view.h"

int CAppView::Print(QPrinter& printer, bool withDialog) {
    if (withDialog) {
        PrintDialogHost host(printer, this);
        if (gui::RunPrompt(PrintDialogHost::Request(), host).id != gui::IDOK) return 0;
    }
    return PrintGrid(grid_, printer, printer.colorMode() == QPrinter::GrayScale);
}
