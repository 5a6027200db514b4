#!/bin/sh
# Runs a test with a fresh HOME, XDG_CONFIG_HOME and TMPDIR, removed afterwards.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/kelvara-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/config" "$dir/tmp" "$dir/runtime"
chmod 700 "$dir/runtime"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" TMPDIR="$dir/tmp" XDG_RUNTIME_DIR="$dir/runtime"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_QUICK_BACKEND="${QT_QUICK_BACKEND:-software}"
"$@"
