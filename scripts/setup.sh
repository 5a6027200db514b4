#!/usr/bin/env bash
# Shared set-up of scripts/run and scripts/test: installs missing Debian packages, then configures and
# builds in build/ (or the folder given as $KELVARA_BUILD_DIR). Sourced, not run.
set -euo pipefail

KELVARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KELVARA_BUILD_DIR=${KELVARA_BUILD_DIR:-$KELVARA_ROOT/build}

kelvara_install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$KELVARA_ROOT/scripts/packages.txt"
    [[ ${#missing[@]} -eq 0 ]] && return 0
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install ${missing[*]}"
        exit 1
    fi
}

kelvara_build() {
    local extra=("$@")
    cmake -S "$KELVARA_ROOT" -B "$KELVARA_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
    cmake --build "$KELVARA_BUILD_DIR" -j "$(nproc)"
}
