/*
 * Gives the project bar an empty child widget painted in the base colour, which the bar sizes to
 * fit itself; refreshing the tree does nothing.
 */
#include "ui/main/proj_ctrl_bar.h"

#include <QWidget>

CProjCtrlBar::CProjCtrlBar() {
    SetSCBStyle(GetSCBStyle() | sizing_bar::SCBS_SIZECHILD);
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Base);
    SetChild(client);
}

void CProjCtrlBar::RefreshProjectTree(int) {}
