#!/usr/bin/env bash
# Shared set-up of scripts/run and scripts/test: installs missing Debian packages, then configures and
# builds in build/ (or the folder given as $KELVARA_BUILD_DIR): the program alone for scripts/run,
# everything for scripts/test. Sourced, not run.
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

# Configures with the CMake arguments given and builds every target: the program, the tests, the fuzz
# targets and the benchmarks.
kelvara_build() {
    kelvara_configure "$@"
    cmake --build "$KELVARA_BUILD_DIR" -j "$(nproc)"
}

# Configures and builds only the program and its installation data: what scripts/run starts.
kelvara_build_program() {
    kelvara_configure
    cmake --build "$KELVARA_BUILD_DIR" -j "$(nproc)" --target kelvara sample_installation sample_user_folder
}

kelvara_configure() {
    local extra=("$@")
    cmake -S "$KELVARA_ROOT" -B "$KELVARA_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
}
