#!/bin/sh
# jack_fixture.sh start|stop STATE_DIR: makes sure one JACK server (dummy driver, default name) runs for
# the end-to-end tests. "start" leaves a server that already runs alone and otherwise starts one,
# remembering its process; "stop" ends only a server that "start" started, with SIGTERM, and waits for it
# to exit so no stale entry stays in JACK's registry.
set -u
action=$1
state=$2
pidfile=$state/jackd.pid

# Gone, or a zombie nobody reaps (a container's first process may not).
stopped() {
    ! kill -0 "$1" 2>/dev/null || [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Polls for a minute: on a busy machine the server can take many seconds to come up or to end.
wait_until() {
    i=0
    while [ $i -lt 600 ]; do
        if eval "$1"; then return 0; fi
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

case $action in
start)
    mkdir -p "$state"
    rm -f "$pidfile"
    if jack_lsp >/dev/null 2>&1; then
        exit 0
    fi
    command -v jackd >/dev/null || { echo "jackd is not installed (package jackd2)" >&2; exit 1; }
    # As scripts/test starts it: synchronous, so a late client delays the cycle instead of losing MIDI.
    # Detached, its output in a file: ctest waits for every process that holds its pipes.
    setsid jackd -S -t 2000 --no-realtime -d dummy -r 48000 -p 256 </dev/null >"$state/jackd.log" 2>&1 &
    echo $! >"$pidfile"
    if ! wait_until "jack_lsp >/dev/null 2>&1"; then
        echo "the JACK server did not come up:" >&2
        cat "$state/jackd.log" >&2
        exit 1
    fi
    ;;
stop)
    [ -f "$pidfile" ] || exit 0
    pid=$(cat "$pidfile")
    rm -f "$pidfile"
    kill -TERM "$pid" 2>/dev/null || exit 0
    wait_until "stopped $pid" || { echo "jackd $pid did not stop" >&2; exit 1; }
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
