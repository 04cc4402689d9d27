#!/bin/sh
# The simulator built for node (the node preset) replays every script of
# tests/scripts and must write the native simulator's trace byte for byte.
# usage: compare.sh NODE_SIM_JS NATIVE_SIM SCRIPT_FOLDER
set -u
js=$1 native=$2 scripts=$3
if ! command -v node >/dev/null 2>&1; then
  echo "node is not installed (Debian package nodejs; sh scripts/setup.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$js" ]; then
  echo "$js is missing: build it with 'cmake --preset node && cmake --build --preset node'" >&2
  exit 1
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/brickplay-node.XXXXXX") || exit 1
status=0
count=0
for script in "$scripts"/*.sim; do
  name=$(basename "$script" .sim)
  "$native" --trace "$out/$name.native" "$script" 2>"$out/$name.native.err"
  want=$?
  node "$js" --trace "$out/$name.node" "$script" 2>"$out/$name.node.err"
  got=$?
  if [ "$want" -ge 2 ]; then
    echo "$name: the native simulator ended with $want: $(tail -n 1 "$out/$name.native.err")" >&2
    status=1
    continue
  fi
  if [ "$got" != "$want" ]; then
    echo "$name: the node simulator ended with $got, the native one with $want: $(tail -n 1 "$out/$name.node.err")" >&2
    status=1
    continue
  fi
  if ! cmp -s "$out/$name.native" "$out/$name.node"; then
    line=$(cmp "$out/$name.native" "$out/$name.node" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "$name: the node trace differs from the native one at line ${line:-?} (both kept in $out)" >&2
    status=1
    continue
  fi
  count=$((count + 1))
done
if [ "$count" -eq 0 ] && [ "$status" -eq 0 ]; then
  echo "no script found in $scripts" >&2
  status=1
fi
[ "$status" -eq 0 ] && rm -rf "$out" && echo "$count scripts: the node traces are the native ones"
exit "$status"
