#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing orvello
# need, and only those that are missing. Quiet when nothing is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libzstd-dev libfmt-dev libtomlplusplus-dev libncurses-dev zlib1g-dev
  libcli11-dev nlohmann-json3-dev libutf8proc-dev scdoc dpkg-dev file
  libgtest-dev libgmock-dev libbenchmark-dev
  dict-freedict-fin-eng dict-freedict-eng-fin voikko-fi libvoikko-dev
  # English word forms and spellings for the English index (databuild/englishforms)
  wordnet-base wamerican wbritish
  tmux valgrind lintian
  # What bench/databuild.sh measures and reckons with (/usr/bin/time, bc)
  time bc
  # Finnish message catalogues: running text for the analyser's tests (tests/support/finnish_text.hpp)
  coreutils libc-l10n gettext gettext-base tar diffutils findutils grep sed apt binutils-common
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
