#!/usr/bin/env bash
# install.sh BUILD WORK VERSION: cmake --install into WORK/prefix, then run the installed program.
set -euo pipefail
build=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
for f in bin/orvello share/man/man1/orvello.1.gz share/doc/orvello/copyright; do
  [[ -f "$work/prefix/$f" ]] || { echo "not installed: $f"; cat "$work/install.log"; exit 1; }
done
[[ -x "$work/prefix/bin/orvello" ]] || { echo "bin/orvello is not executable"; exit 1; }

out=$("$work/prefix/bin/orvello" --version)
echo "$out"
grep -q "^orvello $version" <<< "$out" || { echo "the version line is missing"; exit 1; }
grep -q "headwords" <<< "$out" || { echo "the data line is missing"; exit 1; }

# The manual page is roff that man can format, with the sections a reader looks for.
page=$(gzip -dc "$work/prefix/share/man/man1/orvello.1.gz")
for section in NAME SYNOPSIS OPTIONS "INTERACTIVE USE" FILES ENVIRONMENT "EXIT STATUS" DATA; do
  grep -q "^\.SH \"*$section\"*" <<< "$page" || { echo "the manual page lacks $section"; exit 1; }
done
echo "installed and ran"
