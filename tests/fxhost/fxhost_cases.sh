# tests/fxhost/fxhost_cases.sh -- sourced by the fxhost shell tests. A case is a named group
# of checks: set case=NAME failed=0, call fail MESSAGE for each check that does not hold,
# then finish_case, which counts it and shows the run's stderr (err.txt) when it failed.
# finish_all prints the counts and gives the script's status.
failures=0
passed=0

fail() { echo "$case: $*"; failed=1; }

finish_case() {
  if [ "$failed" = 0 ]; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    echo "--- $case stderr:"
    cat err.txt
  fi
}

finish_all() {
  echo "$passed passed, $failures failed"
  [ "$failures" = 0 ]
}

# The temporary output files in a folder (default: the current one).
temps() { ls "${1:-.}" | grep -E '\.fxhost-[0-9]+(-[0-9]+)?\.tmp$'; }
