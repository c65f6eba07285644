#!/usr/bin/env bash
# Runs a program against a real gnome-keyring on a private D-Bus session bus,
# with a keyring of its own in a temporary home, unlocked with a test password.
# Works without a desktop session, as root too.
set -euo pipefail
if [[ -z "${RV_INSIDE_SESSION:-}" ]]; then
  export RV_INSIDE_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
home=$(mktemp -d)
trap 'kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
# --unlock reads the password on standard input and creates the login keyring with it.
gnome-keyring-daemon --foreground --unlock --components=secrets <<<"test-password" >"$home/daemon.log" 2>&1 &
daemon=$!
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
    break
  fi
  kill -0 "$daemon" 2>/dev/null || { cat "$home/daemon.log"; echo "gnome-keyring-daemon did not start"; exit 1; }
  sleep 0.1
done
"$@"
