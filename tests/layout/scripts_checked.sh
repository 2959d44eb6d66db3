#!/usr/bin/env bash
# Fails when a shell script of the project has something shellcheck warns of
# (.shellcheckrc says which notes are left out and why), or is indented other
# than the project's way: two spaces a step, no tabs.
#   scripts_checked.sh REPO_DIR
set -euo pipefail
repo=$1
cd "$repo"
mapfile -t scripts < <(find scripts tests -name '*.sh' | LC_ALL=C sort)
bad=0
shellcheck "${scripts[@]}" || bad=1
for script in "${scripts[@]}"; do
  # Heredocs are text, not code: their lines are left as they are.
  awk -v file="$script" '
    heredoc != "" { if ($0 == heredoc) heredoc = ""; next }
    match($0, /<<-?[\047"]?[A-Z_]+/) {
      heredoc = substr($0, RSTART, RLENGTH); sub(/<<-?[\047"]?/, "", heredoc)
    }
    match($0, /^[ \t]+/) {
      lead = substr($0, 1, RLENGTH)
      if (lead ~ /\t/) { printf "%s:%d: a tab in the indentation\n", file, NR; bad = 1 }
      else if (RLENGTH == 2) twos++
      else if (RLENGTH >= 4 && RLENGTH % 4 == 0) fours++
    }
    END {
      if (fours > 0 && twos == 0) { printf "%s: indented four spaces a step, not two\n", file; bad = 1 }
      exit bad
    }' "$script" || bad=1
done
if ((bad == 0)); then
  echo "${#scripts[@]} scripts are shellcheck clean and indented two spaces a step"
fi
exit $bad
