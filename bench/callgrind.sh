#!/bin/sh
# Instructions per play frame, counted by callgrind (valgrind) over a fixed
# number of frames of the benchmarks' frame, and the functions they go to.
#   sh bench/callgrind.sh [BUILD_DIR] [FRAMES] [XPITCH,YPITCH]
# Only RunFrames and what it calls is counted: start-up and the art decoding
# stay out of the figure.
set -eu
build=${1:-build}
frames=${2:-200}
pitch=${3:-2,480}
program="$build/bench/brickplay_frames"
[ -x "$program" ] || { echo "callgrind.sh: $program not found; build the benchmarks first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind not found (apt-get install valgrind)" >&2; exit 2; }
# Valgrind counts every byte of a rep movsb or rep stosb as one instruction,
# so glibc's string copies are kept on their vector loops: the memset of the
# clear and the memcpy of the present then count what they execute.
GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=1000000000:glibc.cpu.x86_rep_stosb_threshold=1000000000
export GLIBC_TUNABLES
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --toggle-collect='RunFrames*' \
    "$program" "$frames" "$pitch" 2>"$out/valgrind.log" || { cat "$out/valgrind.log" >&2; exit 1; }
callgrind_annotate --auto=no --show-percs=no --threshold=99 "$out/callgrind.out" >"$out/annotate.txt"
total=$(awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }' "$out/annotate.txt")
echo "pitches $pitch, $frames frames: $total instructions, $((total / frames)) per play frame"
echo
echo "instructions per frame  share  function"
awk -v frames="$frames" -v total="$total" '
    /file:function/ { table = 1; next }
    table && NF >= 2 {
        ir = $1; gsub(",", "", ir)
        if (ir !~ /^[0-9]+$/) next
        $1 = ""; name = $0; sub(/^ +/, "", name); sub(/ \[[^]]*\]$/, "", name)
        printf "%22d  %4.1f%%  %s\n", ir / frames, 100 * ir / total, name
        if (++shown == 12) exit
    }' "$out/annotate.txt"
