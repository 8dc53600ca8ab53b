#!/usr/bin/env bash
# Makes doc/screenshot.png, the picture at the top of the README: the real
# program in tmux, its screen captured with its colours (tmux capture-pane
# -e), turned into HTML by aha and photographed by headless Chromium.
# Run by hand after a build (scripts/run.sh or cmake --build build); the
# tests never run it. Installs aha and chromium when they are missing.
#
#   scripts/screenshot.sh [BUILD_DIR] [WORD]     (defaults: build, talossa)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
word=${2:-talossa}
out=$root/doc/screenshot.png
columns=110
rows=30

missing=()
for p in aha chromium fonts-dejavu-core tmux; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
socket="orvello-screenshot-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program, so that no layout file of an earlier session moves the borders.
cp "$build/app/orvello" "$work/orvello"
mkdir -p "$work/home"
tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" \
  "env HOME=$work/home TERM=xterm-256color LANG=C.UTF-8 $work/orvello"
sleep 1
tmux -L "$socket" send-keys -l "$word"
sleep 1
tmux -L "$socket" capture-pane -p -e > "$work/screen.ans"

aha --black --title orvello < "$work/screen.ans" > "$work/screen.html"
# One cell per character in a font that joins the box-drawing lines.
sed -i 's|</head>|<style>body{margin:0;padding:12px;background:#000}pre{margin:0;font-family:"DejaVu Sans Mono",monospace;font-size:15px;line-height:1.2}</style></head>|' \
  "$work/screen.html"

width=$((columns * 903 / 100 + 28))
height=$((rows * 18 + 26))
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
  --window-size="$width,$height" --screenshot="$out" "file://$work/screen.html" 2>/dev/null
echo "wrote $out" >&2
