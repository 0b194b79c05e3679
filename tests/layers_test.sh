#!/usr/bin/env bash
# The include rules that keep the layers apart: logic/ includes only logic/; a window never
# includes another window; only the shell includes windows/.
#   layers_test.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"
faults=$(
    grep -rn '#include "' logic | grep -v '#include "logic/' || true
    for file in ui/windows/*; do
        own="ui/windows/$(basename "${file%.*}").h"
        grep -Hn '#include "ui/windows/' "$file" | grep -v "\"$own\"" || true
    done
    grep -rln '#include "ui/windows/' ui main.cpp | grep -v '^ui/windows/\|^ui/shell/shell.cpp$' |
        sed 's/$/: includes a window, which only the shell does/' || true
)
if [ -n "$faults" ]; then
    echo "FAIL: an include crosses a layer:"
    echo "$faults"
    exit 1
fi
echo "PASS: every include keeps to its layer"
