#pragma once
// The message that tells the user how a run ended, through the message-box front end
// (ui/message_box.h). User-interface thread only.
#include <cstdint>

#include "engine/run_result.h"

namespace gui {
class Window;
}

// outcome is a run's RunResult. Shows "Successful finished." (type 80) for RUN_FINISHED,
// "Procedure was cancelled." for RUN_CANCELLED and "Finished with errors." for
// RUN_FINISHED_WITH_ERRORS and any other outcome (both type
// 48, a warning), titled like every box with caption (null: the application title alone).
// helpId, when not 0, is the box's help id; otherwise the text's id is. Returns the box's
// answer.
int ShowRunResult(gui::Window* parent, int outcome, std::uint32_t helpId, const char16_t* caption);
