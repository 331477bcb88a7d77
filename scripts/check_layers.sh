#!/bin/bash
# Reads the include lines of every source file under src/ and fails when a
# file includes a header of a layer above its own, when the core includes Qt,
# when two headers share a name (includes are by bare name, so a shared name
# would make the layer a file reaches depend on the include path), or when
# the folders under src/ and those the README's "Layout" section lists
# differ. The layers, lowest first, are the folders below.
# Usage: bash scripts/check_layers.sh [ROOT]
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$ROOT"
LAYERS=(core system classlib colmemo forms)

rank_of() { # path below src/ -> rank of its layer, or nothing
    local top=${1#src/} i
    top=${top%%/*}
    for i in "${!LAYERS[@]}"; do
        [ "${LAYERS[$i]}" = "$top" ] && { echo "$i"; return; }
    done
}

failures=0
fail() { echo "layers: $*" >&2; failures=$((failures + 1)); }

declare -A HEADER_AT
while IFS= read -r header; do
    name=${header##*/}
    if [ -n "${HEADER_AT[$name]:-}" ]; then
        fail "two headers named $name: ${HEADER_AT[$name]} and $header"
    fi
    HEADER_AT[$name]=$header
done < <(find src -name '*.h' -o -name '*.h.in' | sed 's/\.in$//' | sort)

while IFS= read -r file; do
    own=$(rank_of "$file")
    if [ -z "$own" ]; then
        fail "$file is in no layer (${LAYERS[*]})"
        continue
    fi
    while IFS=: read -r line name; do
        header=${HEADER_AT[$name]:-}
        [ -n "$header" ] || continue
        theirs=$(rank_of "$header")
        if [ "$theirs" -gt "$own" ]; then
            fail "$file:$line includes $name of ${LAYERS[$theirs]}, a layer above ${LAYERS[$own]}"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/; s#:.*/#:#')
    if [ "$own" -eq 0 ]; then
        while IFS=: read -r line text; do
            fail "$file:$line includes Qt in the Qt-free core: $text"
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" || true)
    fi
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

# The README lists each folder of the tree as "- `src/.../`".
listed=$(sed -n '/^## Layout/,/^## /p' README.md | grep -oE '`src/[^`]*/`' | tr -d '`' | sed 's#/$##' | sort -u)
present=$(find src -mindepth 1 -type d | sort)
if [ "$listed" != "$present" ]; then
    fail "the README's Layout section and the folders under src/ differ:"
    diff <(echo "$listed") <(echo "$present") | grep "^[<>]" | sed "s/^</  README only:/; s/^>/  tree only:  /" >&2 || true
fi

if [ "$failures" -gt 0 ]; then
    echo "layers: $failures fault(s)" >&2
    exit 1
fi
echo "layers: every include points to its own layer or one below"
