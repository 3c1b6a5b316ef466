#!/usr/bin/env bash
# Records the tutorial clip, "tutorial.mp4", from the program's own window: a first start in a
# private X server (Xvfb) with a sample file, a format chosen on the Popular tab and the
# conversion run, filmed with the ffmpeg command line (x11grab) and kept small (960 pixels wide,
# 10 frames a second, silent sound).
#
#   tools/tutorial/make_tutorial_clip.sh [--program PATH] [--out FILE]
#
# The program is the built one (scripts/build) unless named. Needs Xvfb, xdotool, dbus-run-session
# and ffmpeg; the clicks are placed for the window a first start opens (1134 x 690).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PROGRAM="$ROOT/build/src/Applications/MediaOstrel/MediaOstrel"
OUT="$ROOT/resources/tutorial.mp4"
while [ $# -gt 0 ]; do
    case "$1" in
    --program) PROGRAM="$2"; shift 2 ;;
    --out) OUT="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
for tool in Xvfb xdotool dbus-run-session ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM (run scripts/build)" >&2; exit 1; }

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# A user of its own: no settings, no files, nothing of the person running the script.
export HOME="$WORK/home"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME/.config/MediaOstrel" "$HOME/Videos" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Nothing opens beside the window when the batch ends.
printf '[General]\nopenFoldersAfterConversion=false\nplaySoundAfterConversion=false\n' \
    > "$HOME/.config/MediaOstrel/Application.ini"

# The sample the clip shows being converted.
SAMPLE="$HOME/Videos/Holiday.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=6" \
    -f lavfi -i "sine=frequency=330:duration=6" -c:v libx264 -pix_fmt yuv420p -c:a aac "$SAMPLE"

DISPLAY_NUMBER=""
for number in $(seq 150 199); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
        DISPLAY_NUMBER="$number"
        break
    fi
done
[ -n "$DISPLAY_NUMBER" ] || { echo "no free X display" >&2; exit 1; }
export DISPLAY=":$DISPLAY_NUMBER"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=("$!")
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break
    sleep 0.1
done

# A session bus of its own, gone with the script.
BUS_INFO="$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null)"
export DBUS_SESSION_BUS_ADDRESS="$(echo "$BUS_INFO" | sed -n 1p)"
PIDS+=("$(echo "$BUS_INFO" | sed -n 2p)")
LIBGL_ALWAYS_SOFTWARE=1 "$PROGRAM" "$SAMPLE" >"$WORK/program.log" 2>&1 &
PROGRAM_PID="$!"
PIDS+=("$PROGRAM_PID")
WINDOW="$(xdotool search --sync --onlyvisible --name MediaOstrel | head -1)"
sleep 3
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# x11grab wants even sizes.
WIDTH=$((WIDTH / 2 * 2))
HEIGHT=$((HEIGHT / 2 * 2))
click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2"
    sleep 0.6
    xdotool click 1
}

RAW="$WORK/raw.mkv"
ffmpeg -loglevel error -y -f x11grab -draw_mouse 1 -framerate 10 -video_size "${WIDTH}x${HEIGHT}" \
    -i "$DISPLAY+$X,$Y" -t 13 -c:v libx264 -preset ultrafast -qp 0 "$RAW" &
RECORDER="$!"
PIDS+=("$RECORDER")
sleep 2
# MKV on the Popular tab, then CONVERT.
click 352 482
sleep 2
click 1049 627
wait "$RECORDER" || true

mkdir -p "$(dirname "$OUT")"
ffmpeg -loglevel error -y -i "$RAW" -f lavfi -i "anullsrc=channel_layout=mono:sample_rate=22050" \
    -map 0:v -map 1:a -vf "fps=10,scale=960:-2:flags=lanczos" -c:v libx264 -preset slow -crf 30 -pix_fmt yuv420p \
    -c:a aac -b:a 24k -shortest -movflags +faststart "$OUT"
echo "$OUT: $(stat -c %s "$OUT") bytes"
