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
zcat "$work/root/usr/share/doc/orvello/changelog.gz" | head -1 | grep -q "^orvello ($version) " ||
  { echo "no changelog of this version"; exit 1; }
if objdump -h "$work/root/usr/bin/orvello" | grep -q " \.comment "; then echo "a .comment section"; exit 1; fi

# Debian's checks: no error or warning, except about the maintainer's
# contact, which has no address until a packager sets
# ORVELLO_PACKAGE_MAINTAINER (the changelog's signature line then lacks one too).
lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
contact=" (malformed-contact|bogus-mail-host|mail-address-loops-or-bounces)"
if ! dpkg-deb -f "$deb" Maintainer | grep -q "<"; then
  contact=" (malformed-contact|syntax-error-in-debian-changelog .*trailer)"
fi
if grep -E "^(E|W): " "$work/lintian.log" | grep -vE "$contact"; then
  exit 1
fi
for tag in hardening-no-bindnow hardening-no-fortify-functions binary-has-unneeded-section no-changelog; do
  if grep -q " $tag" "$work/lintian.log"; then echo "lintian: $tag"; exit 1; fi
done

"$work/root/usr/bin/orvello" --version | grep -q "^orvello $version" || { echo "--version failed"; exit 1; }
"$work/root/usr/bin/orvello" talo | head -1 | grep -qx "talo" || { echo "the lookup failed"; exit 1; }
echo "unpacked and ran"
