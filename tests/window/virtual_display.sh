# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Sourced by the scripts that run the real game under a virtual X display.
#   start_virtual_display WORK_DIR [WIDTHxHEIGHT]
# starts Xvfb on a display number it picks itself (so runs side by side never
# meet), waits until it answers, exports DISPLAY and sets x_pid for the
# caller's clean-up. The screen is 1280 x 1024 unless given.
start_virtual_display() {
  local work=$1 screen=${2:-1280x1024}
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  [[ -s $work/display ]] || { echo "the virtual display did not start"; return 1; }
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
}
