#!/usr/bin/env bash
# Keeps docs/architecture.md true to the code. Fails, naming what is wrong, when
#   - a class declared in src/**/*.h (and every struct of the core, whose records are part
#     of its vocabulary) is not named in the map as `Name`;
#   - a path the map names as `some/path` no longer exists (looked up from the top of the
#     tree, then under src/, src/platform/ and tests/);
#   - a file under src/platform/ includes the core, which the map's drawing forbids: only
#     the composition root, src/platform/gtk/GtkClientMain.cpp, knows both;
#   - a file of one of the GTK backend's rooms (its sub-folders) includes a room above it, or
#     the backend's own composition (the files at its top), or a part of a window includes the
#     window it serves (window/GtkTopLevelWindow.h).
# Only declarations at file scope count: nested types belong to their class.
#
#   scripts/check-architecture-map.sh [ROOT]    ROOT: the source tree (default: this one)
set -euo pipefail

root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
map="$root/docs/architecture.md"
core='app|launcher|gamewnd|skin|browser|report'
composition_root='src/platform/gtk/GtkClientMain.cpp'
[[ -f "$map" ]] || { echo "check-architecture-map: no map at $map" >&2; exit 2; }
cd "$root"

failed=0
fail() {
    ((failed == 0)) && echo "docs/architecture.md is out of date with the code:" >&2
    failed=1
    echo "  $*" >&2
}

# Names the map spells as code: `Name`, and each name of a list like `A`, `B`.
named=$(grep -o '`[^`]*`' "$map" | tr -d '`' | sort -u)
is_named() { grep -qxF -- "$1" <<<"$named"; }

# "HEADER NAME" for each type declared at file scope with a body: a class anywhere, a
# struct in the core.
declared_types() {
    local header
    while IFS= read -r header; do
        local kinds='class'
        [[ "$header" =~ ^src/($core)/ ]] && kinds='class|struct'
        sed -nE "/^($kinds)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*;/d
                 s/^($kinds)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/\2/p" "$header" |
            while IFS= read -r name; do echo "$header $name"; done
    done < <(find src -name '*.h' | sort)
}

count=0
while read -r header name; do
    count=$((count + 1))
    is_named "$name" || fail "$name ($header) is not named in the map"
done < <(declared_types)
((count > 0)) || { echo "check-architecture-map: found no class under $root/src" >&2; exit 2; }

# Paths: code spans with a slash and nothing but path characters, no wildcards.
while IFS= read -r path; do
    found=0
    for base in . src src/platform tests; do
        [[ -e "$base/$path" ]] && { found=1; break; }
    done
    ((found)) || fail "the path $path does not exist"
done < <(grep -E '^[A-Za-z0-9_.@-]+(/[A-Za-z0-9_.@-]*)+$' <<<"$named" | grep -v '^\.\.\?/' || true)

# The direction of the drawing's arrows.
while IFS= read -r line; do
    [[ "${line%%:*}" == "$composition_root" ]] && continue
    fail "a backend includes the core: $line"
done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"([^\"]*/)?($core)/" src/platform || true)

# The GTK backend's rooms: each room's files include their own room and the rooms it stands
# on, never one above it; the files at the backend's top (its composition) may include any.
declare -A stands_on=(
    [window]="page panels controls dialogs desktop engine"
    [page]="panels controls dialogs desktop engine"
    [panels]="controls"
    [dialogs]="controls"
    [desktop]="controls"
    [engine]="controls"
    [controls]=""
)
gtk=src/platform/gtk
while IFS= read -r file; do
    rel=${file#"$gtk"/}
    room=${rel%%/*}
    if [[ -z "${stands_on[$room]+known}" ]]; then
        fail "$file is in a room of the backend that the rooms' rule does not know: $room"
        continue
    fi
    while IFS= read -r include; do
        target=$(realpath -m --relative-to=. "$(dirname "$file")/$include")
        [[ "$target" == "$gtk"/* ]] || continue
        to=${target#"$gtk"/}
        if [[ "$to" != */* ]]; then
            fail "$file includes the backend's composition: $include"
        elif [[ "$to" == window/GtkTopLevelWindow.h && "$rel" != window/GtkTopLevelWindow.cpp ]]; then
            fail "$file includes the window it serves: $include"
        elif [[ "${to%%/*}" != "$room" && " ${stands_on[$room]} " != *" ${to%%/*} "* ]]; then
            fail "$file ($room) includes $include, of the room ${to%%/*} above it"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$gtk" -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failed)); then
    echo "Name the class in docs/architecture.md (its role in a few words and its tests), fix the path, or keep the backend off the core." >&2
    exit 1
fi
echo "docs/architecture.md names all $count classes of src/; its paths exist; no backend includes the core; the GTK backend's rooms include only those below them."
