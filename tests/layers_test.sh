#!/usr/bin/env bash
# The include rules that keep the layers apart. Every folder under src/ is one layer, and the
# table below lists, top layer first, the folders each one's files include; an include that the
# table does not list fails, and so does a line of the table that no include uses, so that the
# table is the tree as it is. README.md draws the same table ("How the tree is laid out"), and
# the two must agree. Three rules stand out: logic/ includes only logic/; a window never includes
# another window; only the shell includes windows/.
#   layers_test.sh SOURCE_FOLDER README
# After the tree, the test plants a forbidden include of each kind in a copy of it and fails if
# any of them passes.
set -euo pipefail

# FOLDER -> FOLDERS ITS FILES INCLUDE (besides their own)
allowed='
src/main.cpp  -> ui/shell ui/session ui/services
ui/shell      -> ui/session ui/windows ui/widgets ui/services ui/files ui/style logic/signs logic/site
ui/session    -> ui/files logic/storage
ui/windows    -> ui/widgets ui/services ui/files ui/style logic/signs logic/report logic/storage logic/site
ui/widgets    -> ui/services ui/style logic/report logic/storage logic/site
ui/services   -> ui/files ui/printing ui/style logic/site
ui/files      -> logic/storage
ui/printing   ->
ui/style      ->
logic/report  -> logic/signs logic/site
logic/storage -> logic/signs
logic/signs   ->
logic/site    ->
'
table=$(sed '/^$/d; s/  */ /g; s/ $//' <<<"$allowed")

# Prints one line for each include that crosses a layer in the source tree $1.
faults() (
    cd "$1"
    declare -A may used
    while read -r from _ to; do
        may[$from]=" $to "
    done <<<"$table"
    while IFS=: read -r file line include; do
        include=${include#*\"}
        include=${include%%\"*}
        [[ $include != *.moc ]] || continue # moc's output for the file itself
        from=${file%/*}
        to=${include%/*}
        [ "$file" != main.cpp ] || from=src/main.cpp
        where="$file:$line: includes $include"
        if [ "$from" = "$to" ]; then
            if [ "$from" = ui/windows ] && [ "${include%.h}" != "${file%.*}" ]; then
                echo "$where: a window includes another window"
            fi
            continue
        fi
        if [ -z "${may[$from]+set}" ]; then
            echo "$where: $from is a folder the table does not name"
        elif [[ ${may[$from]} != *" $to "* ]]; then
            case $from:$to in
            logic/*:logic/*) echo "$where: the table has no edge $from -> $to" ;;
            logic/*:*) echo "$where: logic/ includes only logic/" ;;
            *:ui/windows) echo "$where: only the shell includes windows/" ;;
            *) echo "$where: the table has no edge $from -> $to" ;;
            esac
        fi
        used[$from:$to]=1
    done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
        . | sed 's|^\./||')
    while read -r from _ to; do
        for target in $to; do
            [ -n "${used[$from:$target]+set}" ] || echo "table: no include uses $from -> $target"
        done
    done <<<"$table"
)

readme_table=$(grep -E '^[a-z][a-z/.]* +-> ?' "$2" | sed 's/  */ /g; s/ $//' || true)
if [ "$readme_table" != "$table" ]; then
    echo "FAIL: README.md draws other layers than this test's table:"
    diff <(echo "$readme_table") <(echo "$table") || true
    exit 1
fi

found=$(faults "$1")
if [ -n "$found" ]; then
    echo "FAIL: an include crosses a layer:"
    echo "$found"
    exit 1
fi

# A forbidden include of each kind, planted in a copy of the tree, must be found, and so must a
# line of the table that no include uses any more.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
expect() { # WHAT EXPECTED: the faults in the copy hold EXPECTED
    local found
    found=$(faults "$copy/src")
    if ! grep -qF -- "$2" <<<"$found"; then
        echo "FAIL: $1 passed, or failed for another reason than \"$2\":"
        echo "$found"
        exit 1
    fi
}
plants=(
    'logic/signs/sun_sign.cpp|#include "ui/style/window_style.h"|logic/ includes only logic/'
    'ui/windows/about_window.cpp|#include "ui/windows/main_window.h"|a window includes another window'
    'ui/widgets/link_label.cpp|#include "ui/windows/main_window.h"|only the shell includes windows/'
    'main.cpp|#include "ui/windows/main_window.h"|only the shell includes windows/'
    'ui/services/services.h|#include "ui/widgets/link_label.h"|the table has no edge ui/services -> ui/widgets'
    'ui/windows/main_window.cpp|#include "ui/session/session.h"|the table has no edge ui/windows -> ui/session'
    'ui/style/window_style.h|  #  include "ui/files/whole_file.h"|the table has no edge ui/style -> ui/files'
    'ui/shell/shell.cpp|#include "tools/fake.h"|the table has no edge ui/shell -> tools'
    'ui/extra/extra.cpp|#include "ui/style/window_style.h"|ui/extra is a folder the table does not name'
    'extra/extra.cpp|#include "logic/site/site.h"|extra is a folder the table does not name'
)
for plant in "${plants[@]}"; do
    IFS='|' read -r file include expected <<<"$plant"
    rm -rf "$copy/src" && cp -r "$1" "$copy/src"
    mkdir -p "$(dirname "$copy/src/$file")"
    echo "$include" >>"$copy/src/$file"
    line=$(wc -l <"$copy/src/$file")
    expect "$include in $file" "$file:$line: includes $(cut -d'"' -f2 <<<"$include"): $expected"
done
rm -rf "$copy/src" && cp -r "$1" "$copy/src"
sed -i '/#include "logic\/signs\//d' "$copy/src/logic/storage/saved_reading.cpp"
expect "a table line that no include uses" "no include uses logic/storage -> logic/signs"
echo "PASS: every include keeps to the table of layers, and each planted fault is found"
