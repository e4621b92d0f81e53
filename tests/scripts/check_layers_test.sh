#!/usr/bin/env bash
# The layer check passes on the checkout and fails, naming file and line, on each kind of
# wrong include in a small tree of its own.
set -uo pipefail
check="$1/scripts/check-layers"
failures=0
expect() {  # expect pass|fail DESCRIPTION FILE TEXT [MESSAGE [OTHER FILE]]
    local want="$1" what="$2" file="$3" text="$4" message="${5:-}" other="${6:-}"
    local tree; tree=$(mktemp -d)
    mkdir -p "$tree/$(dirname "$file")"
    if [ -n "$other" ]; then mkdir -p "$tree/$(dirname "$other")"; : > "$tree/$other"; fi
    printf '%s\n' '// a comment line first' "$text" > "$tree/$file"
    local out; out=$("$check" "$tree" 2>&1); local rc=$?
    rm -rf "$tree"
    if [ "$want" = pass ] && [ $rc -ne 0 ]; then echo "FAIL ($what): refused: $out"; failures=$((failures+1)); fi
    if [ "$want" = fail ]; then
        if [ $rc -eq 0 ]; then echo "FAIL ($what): accepted"; failures=$((failures+1));
        elif [[ "$out" != *"$file:2:"*"$message"* ]]; then echo "FAIL ($what): message: $out"; failures=$((failures+1)); fi
    fi
}

expect pass "engine uses the platform" engine/a.cpp '#include "platform/core/cstring.h"'
expect pass "ui uses controls" ui/a.cpp '#include "controls/grid/grid_ctrl.h"'
expect pass "Qt in the windowing layer" platform/gui/a.cpp '#include <QWidget>'
expect pass "OS header in the platform" platform/core/a.cpp '#include <sys/stat.h>'
expect pass "a file beside this one" engine/a.cpp '#include "local.h"' "" engine/local.h
expect pass "the windowing layer uses resources" platform/gui/a.cpp '#include "resources/string_table.h"'
expect pass "controls use app" controls/a.cpp '#include "app/registry_profile.h"'
expect pass "a standard header" engine/a.cpp '#include <semaphore>'
expect pass "third-party header in its owner" platform/core/md5.cpp '#include <openssl/evp.h>'
expect pass "Boost in the protection rules" engine/filters/protection_rule.cpp '#include <boost/regex/icu.hpp>'
expect pass "SQLite in the settings store's test" tests/platform/settings_store_open_test.cpp '#include <sqlite3.h>'
expect pass "GoogleTest in a test" tests/engine/a_test.cpp '#include <gtest/gtest.h>'
expect pass "OS header staging a test" tests/engine/a_test.cpp '#include <sched.h>'
expect pass "the face uses a component" engine/a.cpp '#include "engine/commands/command.h"'
expect pass "format uses the face" engine/format/a.cpp '#include "engine/sync_database.h"'
expect pass "log uses the error record" engine/log/a.cpp '#include "engine/error_info.h"'
expect pass "decision uses the watcher" engine/decision/a.cpp '#include "engine/watcher.h"'
expect pass "commands use decision" engine/commands/a.cpp '#include "engine/decision/best_choice.h"'
expect fail "engine reaches up to app" engine/tree/a.cpp '#include "app/file_logger.h"' "header of app"
expect fail "engine reaches the windowing layer" engine/a.h '#include "platform/gui/window.h"' "header of platform/gui"
expect fail "app reaches controls" app/a.cpp '#include "controls/msgbox.h"' "header of controls"
expect fail "app reaches ui" app/a.cpp '  #  include "ui/main/main_frame.h"' "header of ui"
expect fail "Qt in app" app/a.cpp '#include <QString>' "Qt header"
expect fail "Qt in the engine" engine/a.cpp '#include <QtCore/qstring.h>' "Qt header"
expect fail "OS header in the engine" engine/a.cpp '#include <unistd.h>' "operating-system header"
expect fail "OS header in app" app/a.cpp '#include <linux/fs.h>' "operating-system header"
expect fail "migration tool uses the engine" migrate-settings/a.cpp '#include "engine/watcher.h"' "header of engine"
expect fail "platform uses the engine" platform/core/a.cpp '#include "engine/error_info.h"' "header of engine"
expect fail "engine test reaches ui" tests/engine/a_test.cpp '#include "ui/app.h"' "header of ui"
expect fail "a relative path" engine/log/a.cpp '#include "../tree/fs_tree.h"' "relative path"
expect fail "a relative path inside a project path" ui/a.cpp '#include "ui/main/../dialogs/about_dlg.h"' "relative path"
expect fail "a relative system path" platform/core/a.cpp '#include <../include/stdio.h>' "relative path"
expect fail "the windowing layer reaches app" platform/gui/a.cpp '#include "app/registry_profile.h"' "header of app"
expect fail "the windowing layer reaches the engine" platform/gui/a.h '#include "engine/log/logger.h"' "header of engine"
expect fail "the windowing layer's test reaches app" tests/platform/gui/a_test.cpp '#include "app/text_helpers.h"' "header of app"
expect fail "a project header in angle brackets" platform/core/a.cpp '#include <engine/proxy.h>' "header of engine"
expect fail "SQLite outside the settings store" engine/a.cpp '#include <sqlite3.h>' "SQLite"
expect fail "OpenSSL outside MD5" platform/core/a.cpp '#include <openssl/sha.h>' "OpenSSL"
expect fail "ICU outside the text conversions" ui/a.cpp '#include <unicode/ustring.h>' "ICU"
expect fail "Boost outside its owners" engine/tree/a.cpp '#include <boost/regex.hpp>' "Boost"
expect fail "Boost quoted" app/a.cpp '#include "boost/regex.hpp"' "Boost"
expect fail "SQLite in another test" tests/app/a_test.cpp '#include <sqlite3.h>' "SQLite"
expect fail "GoogleTest in a library" engine/a.cpp '#include <gtest/gtest.h>' "GoogleTest"
expect fail "group database in the engine" engine/a.cpp '#include <grp.h>' "operating-system header"
expect fail "POSIX semaphores in app" app/a.cpp '#include <semaphore.h>' "operating-system header"
expect fail "scheduling in ui" ui/a.cpp '#include <sched.h>' "operating-system header"
expect fail "the C library's POSIX form" resources/a.cpp '#include <stdlib.h>' "operating-system header"
expect fail "an OS header quoted" engine/a.cpp '#include "unistd.h"' "operating-system header"
expect fail "OS header in a benchmark" bench/a_bench.cpp '#include <sys/mman.h>' "operating-system header"
expect fail "tree uses log" engine/tree/a.cpp '#include "engine/log/logger.h"' "component tree"
expect fail "tree uses the face" engine/tree/a.cpp '#include "engine/proxy.h"' "component tree"
expect fail "tree uses resources" engine/tree/a.cpp '#include "resources/string_ids.h"' "header of resources"
expect fail "filters use decision" engine/filters/a.cpp '#include "engine/decision/decision.h"' "component filters"
expect fail "filters use the face" engine/filters/a.h '#include "engine/sync_database.h"' "component filters"
expect fail "decision uses the database" engine/decision/a.cpp '#include "engine/sync_database.h"' "component decision"
expect fail "decision uses execute" engine/decision/a.cpp '#include "engine/execute/sync_executor.h"' "component decision"
expect fail "scan uses decision" engine/scan/a.cpp '#include "engine/decision/decision.h"' "component scan"
expect fail "execute uses commands" engine/execute/a.cpp '#include "engine/commands/command.h"' "component execute"
expect fail "commands use execute" engine/commands/a.cpp '#include "engine/execute/sync_statistics.h"' "component commands"
expect fail "log uses the proxy" engine/log/a.cpp '#include "engine/proxy.h"' "component log"
expect fail "log uses tree" engine/log/a.cpp '#include "engine/tree/fs_tree.h"' "component log"
expect fail "a component the table does not name" engine/newpart/a.cpp '#include "engine/tree/fs_tree.h"' "does not name"

out=$("$check" "$1" 2>&1) || { echo "FAIL (the checkout): $out"; failures=$((failures+1)); }
[ $failures -eq 0 ] && echo "check-layers: all cases behave"
exit $failures
