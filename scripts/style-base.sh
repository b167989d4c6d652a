# Sourced by the style checks: style_base moves to the top of the git work tree around the
# current folder and sets `base` to the commit .style-base names, or ends the check with a
# message saying why it cannot tell what changed: exit status 3 in a shallow clone that lacks
# the commit (nothing is wrong with the tree, and nothing can be checked: ctest reports the
# check skipped), 2 otherwise.
style_base() {
  local me=$1 top
  top=$(git rev-parse --show-toplevel 2>&1) ||
    { echo "$me: no git work tree in $(pwd) to tell what changed: $top" >&2; exit 2; }
  cd "$top"
  [ -f .style-base ] || { echo "$me: no .style-base in $top" >&2; exit 2; }
  base=$(grep -v '^#' .style-base | tr -d '[:space:]')
  git cat-file -e "$base^{commit}" 2>/dev/null && return
  if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    echo "$me: the commit .style-base names ($base) is not in this shallow clone, so what" \
      "changed since it cannot be told and nothing is checked (git fetch --unshallow checks it)" >&2
    exit 3
  fi
  echo "$me: the commit .style-base names ($base) is not in this clone" >&2
  exit 2
}
