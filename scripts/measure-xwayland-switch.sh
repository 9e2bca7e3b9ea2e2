#!/usr/bin/env bash
# Opt-in measure, not part of the test suite: the keys at the focus's return
# on a Wayland desktop. The game runs on Xwayland under a nested weston (its
# X11 back-end, in a private Xvfb), beside another X window; xdotool presses
# keys on the Xvfb, where weston takes them as its keyboard, so weston's own
# Super+Tab switches between the two windows. Prints, running in the
# background and waiting, in how many of 10 runs a key held in the other
# window across the switch back (Z, Jump) acted, how long after the game took
# the return Z went down in the server, how many presses of X (fire) made 0,
# 8 and 16 ms after the switch were lost (it fails on any of these), and in
# how many runs Z held in the game through a switch away and back read held
# all along. Then the same runs of a held key with the game under SDL's own
# Wayland driver, with the times after the return at which Z held through
# read let go.
#
# Usage: bash scripts/measure-xwayland-switch.sh [build-dir]   (default: build)
# Installs weston and xwayland with apt-get when they are missing (they are
# needed here only). About five minutes.
set -euo pipefail

BUILD=${1:-build}
TEST_PROGRAM="$BUILD/tests/test_stage"
if [ ! -x "$TEST_PROGRAM" ]; then
  echo "no $TEST_PROGRAM: build first (bash scripts/setup.sh $BUILD)" >&2
  exit 1
fi

if ! command -v weston >/dev/null || ! command -v Xwayland >/dev/null; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends weston xwayland
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/hvt_xwayland_XXXXXX)
XVFB_PID=""
WESTON_PID=""
cleanup() {
  if [ -n "$WESTON_PID" ]; then kill "$WESTON_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The Xvfb that stands in for the screen and keyboard weston runs on; it
# repeats no key within a run (weston repeats keys itself, from 400 ms every
# 25 ms, and hands that to Xwayland).
exec 3>"$WORK/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 -ardelay 30000 >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 300); do
  if [ -s "$WORK/display" ]; then break; fi
  sleep 0.1
done
[ -s "$WORK/display" ] || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
HOST=":$(head -n 1 "$WORK/display")"

mkdir -m 700 "$WORK/runtime"
cat >"$WORK/weston.ini" <<'EOF'
[core]
xwayland=true

[shell]
panel-position=none

[keyboard]
repeat-delay=400
repeat-rate=40
EOF
DISPLAY="$HOST" XDG_RUNTIME_DIR="$WORK/runtime" weston --backend=x11-backend.so --use-pixman \
  --width=1024 --height=768 --socket=hvt-weston --config="$WORK/weston.ini" >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
XWAYLAND=""
WESTON_WINDOW=""
for _ in $(seq 300); do
  XWAYLAND=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1)
  WESTON_WINDOW=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1)
  if [ -n "$XWAYLAND" ] && [ -n "$WESTON_WINDOW" ]; then break; fi
  sleep 0.1
done
if [ -z "$XWAYLAND" ] || [ -z "$WESTON_WINDOW" ]; then
  echo "weston started no Xwayland or no window:" >&2
  cat "$WORK/weston.log" >&2
  exit 1
fi

# Weston's window on the Xvfb takes the keys xdotool presses there.
DISPLAY="$HOST" xdotool windowfocus --sync "$WESTON_WINDOW"

echo "weston $(weston --version | sed 's/^weston //'), Xwayland on $XWAYLAND, keys on $HOST"
HVT_XWAYLAND_DISPLAY="$XWAYLAND" HVT_WAYLAND_DISPLAY=hvt-weston HVT_COMPOSITOR_KEYS_DISPLAY="$HOST" \
  XDG_RUNTIME_DIR="$WORK/runtime" SDL_AUDIODRIVER=dummy "$TEST_PROGRAM" --gtest_also_run_disabled_tests \
  --gtest_filter='FocusChangeX11Test.DISABLED_MeasureKeysAfterSwitchingBackByKeyboard*'
