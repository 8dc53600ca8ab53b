#!/usr/bin/env bash
# What static linking would save: relinks the built program (a) with
# libstdc++, libgcc, zstd, ncursesw, tinfo and fmt static and glibc shared,
# (b) fully static, then runs `orvello WORD` of each and of the program as
# built, in turn, 20 rounds of six words, and prints the median wall time and
# peak memory of each. The build itself stays dynamically linked (see README).
# usage: bench/staticlink.sh [BUILD_DIR]   (default: build; needs python3)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=${1:-build}
[ -x "$build/app/orvello" ] || { echo "no $build/app/orvello; build it first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
lib=/usr/lib/x86_64-linux-gnu

c++ -std=c++23 -O2 -c "$src/bench/peers/fmt_impl.cpp" -o "$out/fmt_impl.o"
# The link line ninja uses, with each shared library swapped for its archive.
link=$(ninja -C "$build" -t commands app/orvello | tail -1 | sed 's|^: && ||; s| && :$||')
link=$(sed -e "s| -o app/orvello | -o $out/LINKED |" -e "s|-lncursesw|$lib/libncursesw.a|" \
           -e "s|$lib/libtinfo.so|$lib/libtinfo.a|g" -e "s|$lib/libzstd.so|$lib/libzstd.a|g" \
           -e "s|$lib/libfmt.so[.0-9]*|$out/fmt_impl.o|g" <<<"$link")
(cd "$build" && eval "${link/LINKED/linked-static-but-glibc} -static-libstdc++ -static-libgcc" 2>/dev/null)
(cd "$build" && eval "${link/LINKED/linked-static} -static" 2>/dev/null)
# Each run from a fresh copy: how the page cache holds a file the linker has
# just written (in large folios, mapped whole) would inflate its resident size.
cp "$build/app/orvello" "$out/dynamic"
cp "$out/linked-static-but-glibc" "$out/static-but-glibc"
cp "$out/linked-static" "$out/static"
ls -l "$out"/dynamic "$out"/static-but-glibc "$out"/static | awk '{print $5, $9}'

python3 - "$out" <<'PY'
import os, statistics, sys, time
out = sys.argv[1]
programs = ["dynamic", "static-but-glibc", "static"]
words = ["talo", "olla", "menin", "kirjasto", "juosta", "hyvä"]
wall = {p: [] for p in programs}
rss = {p: [] for p in programs}
null = os.open("/dev/null", os.O_WRONLY)
for _ in range(20):
    for w in words:
        for p in programs:
            path = os.path.join(out, p)
            start = time.perf_counter()
            pid = os.fork()
            if pid == 0:
                os.dup2(null, 1)
                os.execv(path, [path, w])
            _, status, usage = os.wait4(pid, 0)
            if status != 0:
                sys.exit(f"{p} {w} failed")
            wall[p].append(time.perf_counter() - start)
            rss[p].append(usage.ru_maxrss)
print(f"load average {os.getloadavg()[0]:.1f}")
for p in programs:
    print(f"{p:17} median {statistics.median(wall[p]) * 1e3:5.2f} ms, peak memory median "
          f"{statistics.median(rss[p]) / 1024:4.1f} MB, largest {max(rss[p]) / 1024:4.1f} MB")
PY
