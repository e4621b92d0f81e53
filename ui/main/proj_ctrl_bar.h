#pragma once
// CProjCtrlBar: the project window, a sizing bar with a gripper at the left of the main
// window. It stays empty until projects can be opened; the main frame creates, docks, shows
// and hides it and keeps its state with the other bars. User-interface thread only.
#include "controls/sizing_bar/sizing_control_bar_g.h"

class CProjCtrlBar : public sizing_bar::CSizingControlBarG {
    Q_OBJECT

public:
    CProjCtrlBar();
    // The tree of the open project again (hint 10 refreshes all); nothing while empty.
    void RefreshProjectTree(int hint);
};
