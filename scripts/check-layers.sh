#!/usr/bin/env bash
# Checks that every include under src/ points down the layer picture, never up or sideways:
#
#   parameters  the parameter tables; includes nothing of ours
#   engine      parameters
#   processor   parameters, engine
#   ui          parameters (the views' kit: theme, look-and-feel, helpers, dialog and clock seams)
#   canvas      parameters, engine, processor, ui
#   overlays    parameters, engine, processor, ui
#   editor      all of the above (the window and its panels: the only folder above canvas and overlays)
#   plugin      everything (the client glue); nothing includes it
#
# Usage: scripts/check-layers.sh [tree]   (tree defaults to the checkout this script sits in)
# Prints one line per include that crosses a forbidden edge, as file:line, and exits 1 if there is
# any. A folder under src/ that is not in the table above fails too: a new folder needs a place in
# the picture before it can be checked.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
if [ ! -d "$root/src" ]; then
    echo "check-layers: no src folder in $root" >&2
    exit 2
fi
cd "$root"

# Every file of ours, so that an include can be resolved the way the compiler does: beside the
# including file first, then from src/.
files="$(find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.mm' \) | LC_ALL=C sort)"
[ -n "$files" ] || exit 0

printf '%s\n' "$files" | awk '
BEGIN {
    allowed["parameters"] = " parameters "
    allowed["engine"]     = " parameters engine "
    allowed["processor"]  = " parameters engine processor "
    allowed["ui"]         = " parameters ui "
    allowed["canvas"]     = " parameters engine processor ui canvas "
    allowed["overlays"]   = " parameters engine processor ui overlays "
    allowed["editor"]     = " parameters engine processor ui canvas overlays editor "
    allowed["plugin"]     = " parameters engine processor ui canvas overlays editor plugin "
    failures = 0
}

# "a/./b/../c" -> "a/c"
function normalise(path,    parts, n, i, out, k, result) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { --k; continue }
        out[++k] = parts[i]
    }
    result = ""
    for (i = 1; i <= k; ++i) result = result (i > 1 ? "/" : "") out[i]
    return result
}

# The layer of a path under src/, or "" for anything else.
function layerOf(path,    parts) {
    if (path !~ /^src\/[^\/]+\//) return ""
    split(path, parts, "/")
    return parts[2]
}

{ known[$0] = 1; order[++count] = $0 }

END {
    for (f = 1; f <= count; ++f) {
        file = order[f]
        from = layerOf(file)
        if (! (from in allowed)) {
            printf "%s: not in a folder of the layer table (scripts/check-layers.sh)\n", file
            ++failures
            continue
        }
        dir = file
        sub(/\/[^\/]*$/, "", dir)
        lineNumber = 0
        while ((getline line < file) > 0) {
            ++lineNumber
            if (line !~ /^[ \t]*#[ \t]*include[ \t]*["<]/) continue
            quoted = (line ~ /^[ \t]*#[ \t]*include[ \t]*"/)
            target = line
            sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", target)
            sub(/[">].*$/, "", target)

            resolved = ""
            if (quoted && ((normalise(dir "/" target)) in known))
                resolved = normalise(dir "/" target)
            else if ((normalise("src/" target)) in known)
                resolved = normalise("src/" target)
            else if (target ~ /^[A-Za-z_]+\//) {
                # Not (yet) a file of ours, but named by its layer folder: judge it by that name.
                first = target
                sub(/\/.*$/, "", first)
                if (first in allowed) resolved = "src/" target
            }
            if (resolved == "") continue    # JUCE, the standard library, generated headers

            to = layerOf(resolved)
            if (to == "" || index(allowed[from], " " to " ") > 0) continue
            printf "%s:%d: %s may not include %s (%s)\n", file, lineNumber, from, to, target
            ++failures
        }
        close(file)
    }
    if (failures > 0) {
        printf "check-layers: %d include(s) cross a forbidden layer edge\n", failures
        exit 1
    }
}'
