#!/usr/bin/env bash
# Shared set-up of scripts/run, scripts/test and scripts/emulate: installs missing Debian packages, then
# configures and builds in build/ (or the folder given as $KELVARA_BUILD_DIR): the program alone for
# scripts/run, the emulator alone for scripts/emulate, everything for scripts/test. Sourced, not run.
set -euo pipefail

KELVARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KELVARA_BUILD_DIR=${KELVARA_BUILD_DIR:-$KELVARA_ROOT/build}

kelvara_install_packages() {
    local wanted=() missing=() pkg installed
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        wanted+=("$pkg")
    done < "$KELVARA_ROOT/scripts/packages.txt"
    # One query for all of them (one per package takes seconds): an installed one prints
    # "NAME install ok installed".
    installed=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)$'\n'
    for pkg in "${wanted[@]}"; do
        [[ "$installed" == *$'\n'"$pkg install ok installed"$'\n'* ]] || missing+=("$pkg")
    done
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

# Configures and builds only the pedal emulator and the sample installation it reads: what scripts/emulate
# starts.
kelvara_build_emulator() {
    kelvara_configure
    cmake --build "$KELVARA_BUILD_DIR" -j "$(nproc)" --target kelvara_pedal_emulator
}

# Configures the build folder when it holds no configured build yet or one configured with other values of
# the arguments given. Otherwise the build itself configures again when it has to: when a CMakeLists.txt,
# a file of cmake/, a folder the build lists or the sample catalogue's generator changed.
kelvara_configure() {
    local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
    kelvara_configured "${args[@]}" && return 0
    cmake -S "$KELVARA_ROOT" -B "$KELVARA_BUILD_DIR" "${args[@]}" >/dev/null
}

# True when the build folder holds a generated build whose cache has every -DNAME=VALUE of the arguments.
kelvara_configured() {
    local cache=$KELVARA_BUILD_DIR/CMakeCache.txt arg name value
    [[ -f "$cache" && ( -f "$KELVARA_BUILD_DIR/Makefile" || -f "$KELVARA_BUILD_DIR/build.ninja" ) ]] || return 1
    for arg in "$@"; do
        [[ "$arg" =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || return 1
        name=${BASH_REMATCH[1]}
        value=${BASH_REMATCH[3]}
        [[ "$(grep -m1 -E "^${name}:[A-Z]+=" "$cache" | cut -d= -f2-)" == "$value" ]] || return 1
    done
}
