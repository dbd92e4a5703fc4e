# Sourced by the web scripts: runs a build step with its output kept in a log file and a
# progress figure on stderr: from the "[done/total]" that ninja starts each line with, or for a
# configure step, which has no total, the number of its checks ("-- " and "checking " lines)
# so far. On a terminal the figure is one line that counts up; elsewhere (a CI log) a line at
# the first step and at every tenth of a build, or every 50 checks.
# When the step fails, the end of its log is shown and the step's status returned.
#
#   with_progress LABEL LOG COMMAND...

# Reads the step's output line by line as it comes (a shell loop, which no buffer delays).
_progress_figures() {
  local label=$1 tty=$2 line done total percent tenth last=-1 checks=0
  local pattern='^\[([0-9]+)/([0-9]+)\]'
  while IFS= read -r line; do
    if [[ $line =~ $pattern ]]; then
      done=${BASH_REMATCH[1]}
      total=${BASH_REMATCH[2]}
      ((total > 0)) || continue
      percent=$((100 * done / total))
      tenth=$((percent / 10))
      if ((tty)); then
        printf '\r%s: %3d%% (%d/%d)' "$label" "$percent" "$done" "$total" >&2
      elif ((tenth > last)); then
        last=$tenth
        printf '%s: %d%% (%d/%d)\n' "$label" "$percent" "$done" "$total" >&2
      fi
    elif [[ $line == "-- "* || $line == "checking "* ]]; then
      ((++checks))
      if ((tty)); then
        printf '\r%s: %d checks' "$label" "$checks" >&2
      elif ((checks % 50 == 0)); then
        printf '%s: %d checks\n' "$label" "$checks" >&2
      fi
    fi
  done
  if ((tty)); then printf '\n' >&2; fi
}

with_progress() {
  local label=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  local tty=0
  [[ -t 2 ]] && tty=1
  # The step's name first, so that a step with no figure yet still says what is going on.
  if ((tty)); then printf '%s' "$label" >&2; else echo "$label" >&2; fi
  set +e
  "$@" 2>&1 | tee "$log" | _progress_figures "$label" "$tty"
  local status=${PIPESTATUS[0]}
  set -e
  if ((status != 0)); then
    echo "$label: failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
  fi
  return "$status"
}
