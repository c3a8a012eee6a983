#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/deps/: every list for the
# program, plus the test-*.txt lists with --tests. Packages already present
# are skipped; apt-get runs through sudo when we are not root.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
with_tests=0
[ "${1:-}" = "--tests" ] && with_tests=1

lists=()
for f in "$here"/deps/*.txt; do
  case "$(basename "$f")" in
    test-*) [ "$with_tests" = 1 ] && lists+=("$f") ;;
    *) lists+=("$f") ;;
  esac
done
wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)

missing=()
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && { echo "All needed Debian packages are installed."; exit 0; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
