# What every road through the real program shares: sourced, never run. A road sets `road` (its name, for messages)
# and calls road_needs with the tools it uses; then road_home, road_desktop and road_start. Every wait is for
# something seen; none trusts a fixed pause alone.
# The roads run with pipefail, so a reader that stops at its first match (grep -q, head) would cut the command that
# writes to it short, and a pipeline that found what it looked for would fail: the roads read a command's whole output.

# Skips the road (exit 77) when one of the tools is missing. Where every tool is installed on purpose (CI sets
# VELTO_ROADS_REQUIRED=1), a missing one is a failure instead, never a quiet skip.
road_skip() {
  if [ "${VELTO_ROADS_REQUIRED:-0}" = 1 ]; then
    echo "${road:-road}: $* (every tool is required here)" >&2
    exit 1
  fi
  echo "skipping: $*"
  exit 77
}
road_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || road_skip "$tool is not installed"
  done
}

work=$(mktemp -d)
pids=()
x_server=""
# Only a process that is still this shell's child is ended: the number of one that ended may belong to another
# process by now. The next road's X server may take this one's display number: it must not meet this one still
# going, whose last steps would take the display from under it.
road_cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$$" ] && kill "$pid" 2>/dev/null || true
  done
  [ -z "$x_server" ] || wait_for 10 x_server_gone || true
  rm -rf "$work"
}
x_server_gone() { ! kill -0 "$x_server" 2>/dev/null; }
trap road_cleanup EXIT

# Stops the road with a message and a screenshot of the whole screen beside the temporary folder.
fail() {
  echo "${road:-road}: $*" >&2
  if [ -n "${window_manager:-}" ] && ! kill -0 "$window_manager" 2>/dev/null; then
    echo "${road:-road}: the window manager had ended: $(cat "$work/window_manager.log" 2>/dev/null)" >&2
  fi
  timeout 5 import -window root "${TMPDIR:-/tmp}/${road:-road}_failure.png" 2>/dev/null || true
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# A home folder with nothing in it: no settings, no recent files.
road_home() {
  export HOME=$work/home
  mkdir -p "$HOME"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME
  export XDG_RUNTIME_DIR=$work/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# Installs the build that holds the program $1 (its bin folder's parent) into a prefix of the road's own, and sets
# `player` to the installed program: the road then meets what a user installs. A program that no build holds (one
# installed from the package) is taken as it stands.
road_install() {
  local build
  build=$(dirname "$(dirname "$1")")
  if [ ! -f "$build/CMakeCache.txt" ]; then
    player=$1
    return
  fi
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "the program could not be installed"
  player=$work/prefix/bin/velto-player
  [ -x "$player" ] || fail "the installed tree has no program"
}

# Xvfb on a display of its own, of size $1 (default 1280x1024), with a window manager that manages it before the
# road goes on: a window mapped before it would keep its own size, and no window would be made active. The display is
# the first free one, or ROAD_DISPLAY's number when that is set.
road_desktop() {
  local displayfd=$work/display
  if [ -n "${ROAD_DISPLAY:-}" ]; then
    # A display that another X server holds is not the road's to drive.
    if [ -e "/tmp/.X$ROAD_DISPLAY-lock" ] || [ -e "/tmp/.X11-unix/X$ROAD_DISPLAY" ]; then
      fail "display :$ROAD_DISPLAY is taken"
    fi
    Xvfb ":$ROAD_DISPLAY" -screen 0 "${1:-1280x1024}x24" -nolisten tcp 2>/dev/null &
    x_server=$!
    export DISPLAY=":$ROAD_DISPLAY"
  else
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$displayfd" 2>/dev/null &
    x_server=$!
    wait_for 10 test -s "$displayfd" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$displayfd")"
  fi
  pids+=("$x_server")
  wait_for 10 server_answers "$x_server" || fail "Xvfb did not start"
  # A window manager that could not open the display (another road's server ending on the same number, from a run
  # beside this one) is started again.
  window_manager=""
  wait_for 20 window_manager_runs || fail "the window manager did not start: $(cat "$work/window_manager.log")"
}
# Whether the window manager runs and manages the display, once it is started: only then does the root window
# name a desktop.
window_manager_runs() {
  if [ -z "$window_manager" ] || ! kill -0 "$window_manager" 2>/dev/null; then
    jwm >"$work/window_manager.log" 2>&1 &
    window_manager=$!
    pids+=("$window_manager")
    sleep 0.5
  fi
  kill -0 "$window_manager" 2>/dev/null && xdotool get_desktop >/dev/null 2>&1
}

# `xdotool search` with the arguments given: the ids found, one a line, and false when there are none. A search walks
# every window of the display, and a window destroyed during the walk (a tool tip, a menu closing, a dialog going)
# cuts it short with an X error and no answer, the more often the slower a loaded machine walks. Only a whole walk
# answers: a cut one is walked again.
road_search() {
  local found errors=$work/search.$BASHPID _
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    found=$(xdotool search "$@" 2>"$errors") || true
    grep -q '^X Error' "$errors" || break
  done
  rm -f "$errors"
  [ -n "$found" ] || return 1
  printf '%s\n' "$found"
}

# Whether the X server of process $1 still runs and its display answers.
server_answers() { kill -0 "$1" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1; }

# Starts the program with the arguments given, from the road's folder; `player_pid` is its process. Its temporary
# files stay in the road's folder: a program that runs alone empties the shared temporary folder as it starts, which
# would take the files of tests running beside the road.
road_start() {
  mkdir -p "$work/tmp"
  (cd "$work" && TMPDIR="$work/tmp" exec "$player" "$@") >>"$work/player.log" 2>&1 &
  player_pid=$!
  pids+=("$player_pid")
}

# Waits up to $1 seconds for the program to end by itself.
road_wait_exit() {
  wait_for "$1" bash -c "! kill -0 $player_pid 2>/dev/null"
}

# Writes a PDF of the objects given, numbered from 1 (the first is the catalog), to standard output.
road_pdf() {
  local body="%PDF-1.4"$'\n' i
  local objects=("$@") offsets=()
  for i in "${!objects[@]}"; do
    offsets+=("${#body}")
    body+="$((i + 1)) 0 obj"$'\n'"${objects[$i]}"$'\n'"endobj"$'\n'
  done
  printf '%s' "$body"
  printf 'xref\n0 %d\n0000000000 65535 f \n' $((${#objects[@]} + 1))
  for i in "${offsets[@]}"; do printf '%010d 00000 n \n' "$i"; done
  printf 'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' $((${#objects[@]} + 1)) "${#body}"
}

shot=$work/shot.png
# How near a pixel's colour must be to count (percent), and how many pixels a box must exceed each way: a road that
# looks for thin text lowers the second.
box_fuzz=6 box_least=20
# The screen's box (x y width height) of the pixels of colour $1 (#rrggbb), or nothing when none show. Stray
# pixels of that colour elsewhere, such as in the window manager's icons, are opened away first.
box_of() {
  timeout 5 import -window root "$shot" 2>/dev/null || return 1
  box_of_picture "$shot" "$1"
}
# box_of's answer for a screenshot taken before, the picture $1, and the colour $2.
box_of_picture() {
  convert "$1" -alpha off -fuzz "$box_fuzz%" -fill '#00ff01' -opaque "$2" -fuzz 0 -fill black +opaque '#00ff01' \
    -fill white -opaque '#00ff01' -morphology Open Square:1 -trim -format '%w %h %X %Y' info: 2>/dev/null |
    tr -d '+' | awk -v least="$box_least" '$1 > least && $2 > least { print $3, $4, $1, $2 }'
}

# The program's frame, titled after its document: `window`, looked up afresh, since windows of the start-up and of
# a reopened document come and go. Both conditions must hold: by default a search takes either.
road_window() {
  window=$(road_search --all --onlyvisible --pid "$player_pid" --name '\.pdf' 2>/dev/null | tail -n1)
  [ -n "$window" ]
}

# Gives the keyboard to the window that the function $1 finds (it sets `window`), looking it up afresh while none
# shows or the one found went before it took the keyboard: windows of the start-up and of a reopened document come
# and go. False when none took it within a bound that fits a loaded machine.
road_focus() {
  local end=$((SECONDS + 20))
  until "$1" && { xdotool windowactivate --sync "$window" 2>/dev/null ||
    xdotool windowfocus --sync "$window" 2>/dev/null; }; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# Keys to the frame, once it shows.
road_key() {
  road_focus road_window || fail "the program's window went before the keys $*"
  xdotool key --clearmodifiers "$@"
}

# The number of the program's windows that show: a menu that opens is one more.
road_windows_shown() { road_search --all --onlyvisible --pid "$player_pid" --name '' 2>/dev/null | wc -l; }
# Chooses through the frame's menus by their letters: Alt and the first, then each next letter once the menu that the
# one before opens shows, however long a loaded machine takes to open it.
road_menu() {
  local shown key
  shown=$(road_windows_shown)
  road_key "alt+$1"
  shift
  for key in "$@"; do
    road_menu_opened() { [ "$(road_windows_shown)" -gt "$shown" ]; }
    wait_for 20 road_menu_opened || fail "the menu before the key $key did not open"
    shown=$(road_windows_shown)
    xdotool key "$key"
  done
}

# A rectangle from the Annotations menu, dragged from ($1, $2) through the middle to ($3, $4). Two of the menu's items
# answer R: the first is the rectangle's, chosen with Return once the menu shows.
road_rectangle() {
  road_menu n r
  xdotool key Return
  sleep 0.4
  xdotool mousemove "$1" "$2" mousedown 1
  local point
  for point in "$((($1 + $3) / 2)) $((($2 + $4) / 2))" "$3 $4"; do
    sleep 0.1
    # shellcheck disable=SC2086
    xdotool mousemove $point
  done
  sleep 0.1
  xdotool mouseup 1
  xdotool mousemove 5 5
}

# Waits up to 10 seconds for a window whose title matches $1, sets `dialog` to it and gives it the keyboard.
road_dialog() {
  dialog=""
  road_dialog_shows() {
    dialog=$(road_search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
    [ -n "$dialog" ]
  }
  wait_for 10 road_dialog_shows "$1" || fail "no window titled '$1' appeared"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
}

# Chooses File, Save a Copy and Reopen (the menu bar shown), names the copy $1 in the folder that the dialog offers,
# the document's own, and waits for the copy's window.
road_save_copy_and_reopen() {
  road_menu f r
  road_dialog '^Save As'
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$1"
  xdotool key --clearmodifiers Return
  road_copy_shows() { road_window && [[ "$(xdotool getwindowname "$window")" == *"$1"* ]]; }
  wait_for 15 road_copy_shows "$1" || fail "the copy $1 was not reopened: $(cat "$work/player.log")"
}

# The box (x y width height) of the pixels of colour $2 (#rrggbb) in the picture $1, or nothing when none show.
box_in() {
  convert "$1" -alpha off -fuzz 6% -fill '#00ff01' -opaque "$2" -fuzz 0 -fill black +opaque '#00ff01' \
    -fill white -opaque '#00ff01' -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+' |
    awk '$1 > 2 && $2 > 2 { print $3, $4, $1, $2 }'
}

# Keeps a screenshot of the whole screen as $1.png in the folder `shots`, when the road was given one.
road_snap() {
  [ -z "${shots:-}" ] || timeout 5 import -window root "$shots/$1.png" 2>/dev/null || true
}
