#!/usr/bin/env bash
# Runs scripts/check-layers.sh against small trees made here: a tree whose includes all point down
# passes silently, and each include that crosses a forbidden edge fails with its file and line.
set -euo pipefail

check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One header per layer (and one in engine/modules), each including what it may.
make_tree() {
    local tree="$1"
    mkdir -p "$tree"/src/{parameters,engine/modules,processor,ui,canvas,overlays,editor,plugin}
    printf '#pragma once\n#include <array>\n' > "$tree/src/parameters/Table.h"
    printf '#pragma once\n#include "parameters/Table.h"\n' > "$tree/src/engine/modules/Kernel.h"
    printf '#pragma once\n#include "modules/Kernel.h"\n#include "Other.h"\n' > "$tree/src/engine/Engine.h"
    printf '#pragma once\n' > "$tree/src/engine/Other.h"
    printf '#include "Engine.h"\n#include "../parameters/Table.h"\n' > "$tree/src/engine/Engine.cpp"
    printf '#pragma once\n#include "engine/Engine.h"\n#include <juce_core/juce_core.h>\n' > "$tree/src/processor/Processor.h"
    printf '#pragma once\n#include "parameters/Table.h"\n#include "GeneratedData.h"\n' > "$tree/src/ui/Theme.h"
    printf '#pragma once\n#include "ui/Theme.h"\n#include "processor/Processor.h"\n#include "engine/modules/Kernel.h"\n' \
        > "$tree/src/canvas/Canvas.h"
    printf '#pragma once\n#include "../ui/Theme.h"\n#include "processor/Processor.h"\n' > "$tree/src/overlays/Overlay.h"
    printf '#pragma once\n#include "canvas/Canvas.h"\n#include "overlays/Overlay.h"\n' > "$tree/src/editor/Window.h"
    printf '#include "editor/Window.h"\n' > "$tree/src/plugin/Entry.cpp"
}

make_tree "$work/clean"
if ! output="$("$check" "$work/clean" 2>&1)"; then
    fail "a tree whose includes point down fails: $output"
elif [ -n "$output" ]; then
    fail "a passing tree prints: $output"
fi

# file (under src/) | include line appended to it | what the check must print for it
cases=(
    'engine/Engine.cpp|#include "processor/Processor.h"|engine may not include processor'
    'engine/modules/Kernel.h|#include "../../ui/Theme.h"|engine may not include ui'
    'engine/Engine.h|#include "editor/Window.h"|engine may not include editor'
    'parameters/Table.h|#include "engine/Engine.h"|parameters may not include engine'
    'processor/Processor.h|#include "ui/Theme.h"|processor may not include ui'
    'processor/Processor.h|#include "canvas/Canvas.h"|processor may not include canvas'
    'processor/Processor.h|#include "overlays/Overlay.h"|processor may not include overlays'
    'processor/Processor.h|#include "editor/Window.h"|processor may not include editor'
    'ui/Theme.h|#include "processor/Processor.h"|ui may not include processor'
    'ui/Theme.h|#include "engine/modules/Kernel.h"|ui may not include engine'
    'ui/Theme.h|#include "canvas/Canvas.h"|ui may not include canvas'
    'ui/Theme.h|#include "overlays/Overlay.h"|ui may not include overlays'
    'ui/Theme.h|#include "editor/Window.h"|ui may not include editor'
    'canvas/Canvas.h|#include "overlays/Overlay.h"|canvas may not include overlays'
    'canvas/Canvas.h|#include <editor/Window.h>|canvas may not include editor'
    'overlays/Overlay.h|#include "../canvas/Canvas.h"|overlays may not include canvas'
    'overlays/Overlay.h|  #  include "editor/Window.h"|overlays may not include editor'
    'editor/Window.h|#include "plugin/Entry.cpp"|editor may not include plugin'
    'canvas/Canvas.h|#include "editor/NotWrittenYet.h"|canvas may not include editor'
)

marker="may not include"

# Each case adds its include to the clean tree, runs the check and takes the include back out.
tree="$work/clean"
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<< "$entry"
    path="$tree/src/$file"
    original="$(< "$path")"
    printf '%s\n%s\n' "$original" "$include" > "$path"
    mapfile -t lines < "$path"
    line="${#lines[@]}"
    status=0
    output="$("$check" "$tree" 2>&1)" || status=$?
    printf '%s\n' "$original" > "$path"
    others="${output//"$marker"/}"
    reports=$(( (${#output} - ${#others}) / ${#marker} ))
    if [ "$status" -ne 1 ]; then
        fail "src/$file with '$include' exits $status, not 1"
    elif [[ "$output" != *"src/$file:$line: $expected"* ]]; then
        fail "src/$file with '$include' does not report 'src/$file:$line: $expected'; it prints: $output"
    elif [ "$reports" -ne 1 ]; then
        fail "src/$file with '$include' reports more than the one include: $output"
    fi
done

# A folder that has no place in the picture fails until it is given one.
mkdir -p "$tree/src/extras"
printf '#pragma once\n' > "$tree/src/extras/Helper.h"
status=0
output="$("$check" "$tree" 2>&1)" || status=$?
if [ "$status" -ne 1 ] || [[ "$output" != *"src/extras/Helper.h: not in a folder of the layer table"* ]]; then
    fail "a folder outside the table passes (exit $status): $output"
fi

if [ "$failures" -gt 0 ]; then
    echo "check-layers self-test: $failures case(s) failed"
    exit 1
fi
echo "check-layers self-test: all cases behave"
