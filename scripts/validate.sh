#!/usr/bin/env bash
# Runs the standard plug-in validators on the built VST3 bundle, when they are there:
#   - pluginval at strictness 5 with its editor tests (on a virtual display when there is none);
#   - Steinberg's vst3-validator, whose one accepted failure is the empty name of the plug-in's
#     single program, which the plug-in keeps on purpose. Any other failure fails this step.
# The validators are looked for in $THUDVANE_VALIDATORS, in ../shared/tools/validators beside the
# repository, then on PATH. Says so and succeeds when neither is found.
set -euo pipefail
cd "$(dirname "$0")/.."

bundle="${1:-build/Thudvane_artefacts/Release/VST3/Thudvane.vst3}"
logs="build/validators"

find_validator() {
    local name="$1" dir
    for dir in "${THUDVANE_VALIDATORS:-}" "../shared/tools/validators"; do
        if [ -n "$dir" ] && [ -x "$dir/$name" ]; then
            echo "$dir/$name"
            return
        fi
    done
    command -v "$name" || true
}

pluginval="$(find_validator pluginval)"
vst3validator="$(find_validator vst3-validator)"

if [ -z "$pluginval" ] && [ -z "$vst3validator" ]; then
    echo "Validators: neither pluginval nor vst3-validator found (../shared/tools/validators, PATH); not run."
    exit 0
fi

if [ ! -d "$bundle" ]; then
    echo "Validators: no bundle at $bundle" >&2
    exit 1
fi

mkdir -p "$logs"
# The plug-in writes its presets and settings below the home folder: the validators get one of
# their own.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
status=0

if [ -n "$pluginval" ]; then
    command=("$pluginval" --strictness-level 5 --timeout-ms 120000 --validate "$bundle")
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
        command=(xvfb-run -a -s "-screen 0 1920x1200x24" "${command[@]}")
    fi
    if HOME="$home" "${command[@]}" > "$logs/pluginval.log" 2>&1; then
        echo "pluginval (strictness 5, editor tests included): passed"
    else
        echo "pluginval (strictness 5, editor tests included): FAILED; the end of $logs/pluginval.log:"
        tail -n 40 "$logs/pluginval.log"
        status=1
    fi
else
    echo "pluginval: not found; not run."
fi

if [ -n "$vst3validator" ]; then
    HOME="$home" "$vst3validator" "$bundle" > "$logs/vst3-validator.log" 2>&1 || true
    # The sections that failed, and the errors reported anywhere.
    failed="$(awk '/^\[/ && !/^\[(Succeeded|XXXXXXX Failed)\]/ { section = $0 } /^\[XXXXXXX Failed\]/ { print section }' \
              "$logs/vst3-validator.log")"
    unexpected="$(grep '^ERROR' "$logs/vst3-validator.log" | grep -v '^ERROR: Programlist [0-9]*->Program [0-9]*: has no name!!!$' || true)"
    result="$(grep '^Result:' "$logs/vst3-validator.log" || true)"

    if [ -n "$result" ] && [ -z "$unexpected" ] && { [ -z "$failed" ] || [ "$failed" = "[Scan Programs]" ]; }; then
        echo "vst3-validator: ${result#Result: } (the accepted one: the program without a name)"
    else
        echo "vst3-validator: FAILED (${result:-no result}); failed: ${failed:-none}"
        [ -z "$unexpected" ] || echo "$unexpected" | head -n 20
        status=1
    fi
else
    echo "vst3-validator: not found; not run."
fi

exit "$status"
