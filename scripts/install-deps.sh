#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (only as root; otherwise it
# names what is missing and stops). Usage: install-deps.sh [test|run|fuzz|bench]
set -euo pipefail
kind=${1:-test}
packages=(cmake make g++ libncurses-dev libblas-dev libpng-dev)
case "$kind" in
  test) packages+=(liblapack-dev libgtest-dev libgmock-dev libbenchmark-dev tmux python3-pil python3-numpy python3-scipy) ;;
  run) ;;
  fuzz) packages+=(clang libclang-rt-14-dev liblapack-dev) ;;
  bench) packages+=(liblapack-dev libbenchmark-dev octave python3-numpy) ;;
  *) echo "install-deps.sh: unknown kind '$kind'" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them (sudo apt-get install ${missing[*]}) or run this command as root." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
