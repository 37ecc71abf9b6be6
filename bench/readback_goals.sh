#!/usr/bin/env bash
# What reading every symbol back costs, each pair run in turn in one call so
# that a busy machine slows both sides alike; best of `runs` for each side:
#  - 1,000 QR Codes at 0.5 mm and 300 dpi (6 pixels a module), read back,
#    against zint's batch at --scale=3 (the same 6 pixels a module);
#  - a 3,000-label QR Code sheet (Avery 5160), read back and with --no-verify;
#  - a 10,000-character Code 128, read back and with --no-verify.
# Usage: bench/readback_goals.sh [path/to/barcode-generator] [runs]
set -euo pipefail
program=$(realpath "${1:-build/barcode-generator}")
runs=${2:-3}
# Outputs on a RAM file system when there is one: the programs are measured,
# not the disk.
work=$(mktemp -d -p "$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp)")
trap 'rm -rf "$work"' EXIT

seq -f 'https://example.com/asset/%06g' 1 1000 > "$work/qr.txt"
seq -f 'https://example.com/asset/%06g' 1 3000 > "$work/sheet.txt"
long=$(head -c 10000 < /dev/zero | tr '\0' 'x')

# Wall-clock and CPU (user + system) seconds of one run, as "wall cpu"; the
# run must succeed.
seconds() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" > /dev/null 2> "$work/err" ||
        { cat "$work/err" >&2; echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%s %.2f", $1, $2 + $3 }' "$work/time"
}

smaller() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

# Runs A and B in turn `runs` times and prints the best wall and CPU time of
# each and their ratios.
pair() {
    local name=$1 a=$2 b=$3 wall_a= wall_b= cpu_a= cpu_b= w c
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/out" && mkdir "$work/out"
        read -r w c <<< "$(cd "$work/out" && seconds bash -c "$a")"
        wall_a=$(smaller "$wall_a" "$w") cpu_a=$(smaller "$cpu_a" "$c")
        rm -rf "$work/out" && mkdir "$work/out"
        read -r w c <<< "$(cd "$work/out" && seconds bash -c "$b")"
        wall_b=$(smaller "$wall_b" "$w") cpu_b=$(smaller "$cpu_b" "$c")
    done
    printf '%-48s %6.2fs %6.2fs %5.2f   %6.2fs %6.2fs %5.2f\n' "$name" "$wall_a" "$wall_b" \
        "$(echo "$wall_a / $wall_b" | bc -l)" "$cpu_a" "$cpu_b" "$(echo "$cpu_a / $cpu_b" | bc -l)"
}

printf '%-48s %7s %7s %5s   %7s %7s %5s   (best of %d, run in turn)\n' goal 'A wall' 'B wall' 'A/B' \
    'A cpu' 'B cpu' 'A/B' "$runs"
pair "1,000 QR read back (A) vs zint --batch" \
    "'$program' -t qr --module-mm 0.5 --dpi 300 --batch '$work/qr.txt' -o '{n}.png' --quiet" \
    "zint -b 58 --scale=3 --batch -i '$work/qr.txt' -o '~~~~.png'"
pair "3,000-label QR sheet read back (A) vs not" \
    "'$program' -t qr --sheet 'Avery 5160' --batch '$work/sheet.txt' -o sheet.pdf --quiet" \
    "'$program' -t qr --sheet 'Avery 5160' --batch '$work/sheet.txt' -o sheet.pdf --quiet --no-verify"
pair "10,000-character Code 128 read back (A) vs not" \
    "'$program' -t code128 -d '$long' -o long.png" \
    "'$program' -t code128 -d '$long' -o long.png --no-verify"
