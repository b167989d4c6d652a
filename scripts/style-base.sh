# Sourced by the style checks: style_base moves to the top of the git work tree around the
# current folder and sets `base` to the commit .style-base names, or ends the check with exit
# status 2 and a message saying why it cannot tell what changed.
style_base() {
  local me=$1 top
  top=$(git rev-parse --show-toplevel 2>&1) ||
    { echo "$me: no git work tree in $(pwd) to tell what changed: $top" >&2; exit 2; }
  cd "$top"
  [ -f .style-base ] || { echo "$me: no .style-base in $top" >&2; exit 2; }
  base=$(grep -v '^#' .style-base | tr -d '[:space:]')
  git cat-file -e "$base^{commit}" 2>/dev/null || {
    echo "$me: the commit .style-base names ($base) is not in this clone" \
      "(a shallow one? git fetch --unshallow)" >&2
    exit 2
  }
}
