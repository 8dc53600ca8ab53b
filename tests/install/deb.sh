#!/usr/bin/env bash
# deb.sh BUILD WORK VERSION: cpack -G DEB, check the control and copyright
# files, unpack with dpkg-deb -x and run the program from there.
set -euo pipefail
build=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/orvello_*.deb)
echo "package: $deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the executable, so the libraries it links are all named.
for lib in libc6 libncursesw6 libzstd1 libfmt9 libstdc++6; do
  grep -q "\b$lib\b" <<< "$depends" || { echo "Depends lacks $lib"; exit 1; }
done
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || { echo "wrong Version"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
copyright="$work/root/usr/share/doc/orvello/copyright"
for licence in "GPL-3+" "CC-BY-SA-3.0" "GPL-2+" "WordNet-3.0" "SCOWL" "dict-freedict-fin-eng" "voikko-fi" \
               "wordnet-base 1:" "wamerican 2" "wbritish 2"; do
  grep -qF "$licence" "$copyright" || { echo "the copyright file does not name $licence"; exit 1; }
done
[[ -f "$work/root/usr/share/man/man1/orvello.1.gz" ]] || { echo "no manual page"; exit 1; }

"$work/root/usr/bin/orvello" --version | grep -q "^orvello $version" || { echo "--version failed"; exit 1; }
"$work/root/usr/bin/orvello" talo | head -1 | grep -qx "talo" || { echo "the lookup failed"; exit 1; }
echo "unpacked and ran"
