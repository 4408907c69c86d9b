#!/usr/bin/env bash
# Checks that every file of src/ includes only from its own layer and the layers below it, and that JSON
# stays at the edge: no file of assignment/, weather/ or the apply step (batch/Import.*, batch/EditText.*)
# includes the JSON library or the JSON codec's headers:
#   check_layers.sh SRC          exits 1, naming each file and include against the layering
#   check_layers.sh --self-test SRC
#                                plants a wrong include in a copy of SRC and exits 0 only when the check
#                                refuses it (and passes the unchanged copy)
set -uo pipefail

declare -A allowed=(
    [system]=""
    [console]="system"
    [assignment]="system"
    [repair]="system assignment"
    [environment]="assignment console system"
    [weather]="system"
    [batch]="system assignment repair weather"
    [program]="system console assignment repair environment weather batch"
)

check() {
    local src=$1 failures=0 file layer include target
    for dir in "$src"/*/; do
        layer=$(basename "$dir")
        if [ -z "${allowed[$layer]+set}" ]; then
            echo "$src/$layer: a folder that is not a layer"
            failures=$((failures + 1))
        fi
    done
    while IFS= read -r file; do
        layer=$(basename "$(dirname "$file")")
        [ -n "${allowed[$layer]+set}" ] || continue
        while IFS= read -r include; do
            target=${include%%/*}
            [ "$include" = "$target" ] && continue # a header beside the file, not a layer
            if [ "$target" != "$layer" ] && [[ " ${allowed[$layer]} " != *" $target "* ]]; then
                echo "$file: includes \"$include\", but $layer may include only from: ${allowed[$layer]:-nothing else}"
                failures=$((failures + 1))
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
    while IFS= read -r file; do
        while IFS= read -r include; do
            echo "$file: includes $include, but JSON stays at the edge (the codec, the commands)"
            failures=$((failures + 1))
        done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](nlohmann/[^>"]*|batch/EditCodec\.h|batch/Export\.h)[>"]' "$file" |
                 sed 's/^[^<"]*//')
    done < <(find "$src/assignment" "$src/weather" "$src"/batch/Import.* "$src"/batch/EditText.* -type f \
                 \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
    [ "$failures" -eq 0 ]
}

# Plants `include` (spelt with its quotes or angle brackets) into `file` of a fresh copy of the sources and
# exits 1 unless the check refuses it there.
expect_refused() {
    local src=$1 copy=$2 file=$3 include=$4 report
    rm -rf "${copy:?}"/* && cp -r "$src"/. "$copy"/ || exit 2
    echo "#include $include" >> "$copy/$file"
    report=$(check "$copy")
    if [ $? -eq 0 ] || [[ "$report" != *"$file: includes $include"* ]]; then
        echo "a planted include of $include in $file was not refused: $report"
        exit 1
    fi
    echo "refused as it should be: $report"
}

if [ "${1:-}" = "--self-test" ]; then
    copy=$(mktemp -d) || exit 2
    trap 'rm -rf "$copy"' EXIT
    cp -r "$2"/. "$copy"/ || exit 2
    if ! check "$copy" >/dev/null; then
        echo "the unchanged sources do not pass"
        exit 1
    fi
    expect_refused "$2" "$copy" repair/RouteLength.h '"program/ProgramState.h"'
    # The weather layer is pure: text and numbers in, values out, never the console.
    expect_refused "$2" "$copy" weather/MetarReport.h '"console/Console.h"'
    # The batch commands draw nothing: no console header either.
    expect_refused "$2" "$copy" batch/Import.h '"console/Console.h"'
    # JSON is the codec's: the apply step and the layers below it never see it.
    expect_refused "$2" "$copy" batch/Import.cpp '<nlohmann/json.hpp>'
    expect_refused "$2" "$copy" batch/EditText.h '"batch/EditCodec.h"'
    expect_refused "$2" "$copy" assignment/AssignmentEdit.h '<nlohmann/json_fwd.hpp>'
    exit 0
fi
check "$1"
