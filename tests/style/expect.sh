# Sourced by the style checks' tests. expect_status STATUS WHAT COMMAND...: runs COMMAND, keeps
# what it printed in $out, and ends the test when its exit status is not STATUS.
expect_status() {
  local want=$1 what=$2 rc
  shift 2
  set +e
  out=$("$@" 2>&1)
  rc=$?
  set -e
  if [ "$rc" != "$want" ]; then
    echo "FAIL: $what (exit status $rc, expected $want):"
    echo "$out"
    exit 1
  fi
}
