#!/usr/bin/env bash
# Runs a command in a copy of the work tree inside a root file system of
# another Debian release, made from Debian's archive with mmdebstrap, so that
# one machine builds and tests the tool on each release that users run:
#
#   release-root.sh RELEASE COMMAND [ARG ...]
#
#   trixie            Debian 13 (Qt WebEngine 6.8)
#   trixie-backports  Debian 13 with the engine from trixie-backports (6.10),
#                     as scripts/install-deps.sh --backports sets it up
#
# The releases are those of scripts/releases.sh. The root is kept in the
# roots' folder that it names (/var/cache/quorvane/roots unless QUORVANE_ROOTS
# says otherwise), in RELEASE, and used again while it is younger than a week
# and was made the same way (its recipe); the
# packages installed into it are kept too, so that a run installs only what
# is missing, as on a user's machine. A root is made beside the old one and
# takes its place only once it is complete, so an interrupted run leaves
# nothing half made behind. The copy of the tree is made afresh at each run:
# nothing of an earlier build is used again.
#
# Runs as root (it mounts and chroots), or as a user who may use sudo.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

source "$repo/scripts/releases.sh"

usage() {
  local IFS='|'
  echo "usage: release-root.sh ${releases[*]:1} COMMAND [ARG ...]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
release=$1
shift
[ -n "${release_suite[$release]:-}" ] || usage
suite=${release_suite[$release]}
read -ra setup <<<"${release_setup[$release]}"

if [ "$(id -u)" -ne 0 ]; then exec sudo --preserve-env=CI,QUORVANE_ROOTS,QUORVANE_MIRROR "$0" "$release" "$@"; fi

# mmdebstrap makes the roots; unshare, flock and chroot are the system's own.
if ! command -v mmdebstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

mirror=${QUORVANE_MIRROR:-http://deb.debian.org}
roots=$release_roots
root=$roots/$release
mkdir -p "$roots"
exec {lock}>"$roots/$release.lock"
flock "$lock"  # one run at a time on each root

# How a root is made; a root made otherwise is made anew. The number counts
# changes to the making below.
recipe="1 $suite ${setup[*]} $mirror"

fresh_root() {
  [ -f "$root/.quorvane-recipe" ] && [ "$(cat "$root/.quorvane-recipe")" = "$recipe" ] &&
    [ -n "$(find "$root/.quorvane-recipe" -mtime -7)" ]
}

# Runs `bash -c SCRIPT` as root inside `dir`, in mount and process namespaces
# of its own: the mounts and every process left behind end with it.
in_root() {
  local dir=$1 script=$2
  unshare --mount --pid --fork --propagation private bash -c '
    set -e
    dir=$1
    mount --rbind /dev "$dir/dev"
    mount -t proc proc "$dir/proc"
    mount --rbind /sys "$dir/sys"
    mount -t tmpfs tmpfs "$dir/tmp"
    cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
    exec chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI="${CI:-}" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$2"
  ' in-root "$dir" "$script"
}

# The work tree as it is now, without build output, in place of `to`.
copy_tree() {
  local to=$1
  rm -rf "$to"
  bash "$repo/scripts/copy-tree.sh" "$repo" "$to"
}

if ! fresh_root; then
  echo "release-root: making the $release root in $root (its log: $root.log)" >&2
  rm -rf "$root.new"
  # A subshell of its own, run where `set -e` holds: on the left of `||` bash
  # would ignore it, and a step that failed would not stop the later ones.
  set +e
  (
    set -e
    mmdebstrap --quiet --variant=apt --include=ca-certificates "$suite" "$root.new" \
      "deb $mirror/debian $suite main" \
      "deb $mirror/debian $suite-updates main" \
      "deb $mirror/debian-security $suite-security main"
    # The packages the tool and its tests need, through the project's own list.
    copy_tree "$root.new/src"
    in_root "$root.new" "bash /src/scripts/install-deps.sh --tests ${setup[*]}"
  ) >"$root.log" 2>&1
  made=$?
  set -e
  if [ "$made" -ne 0 ]; then
    tail -n 40 "$root.log" >&2
    echo "release-root: the $release root could not be made" >&2
    exit 1
  fi
  rm -rf "$root.new/src"
  echo "$recipe" >"$root.new/.quorvane-recipe"
  rm -rf "$root"
  mv "$root.new" "$root"
fi

copy_tree "$root/src"
command=$(printf '%q ' "$@")
echo "release-root: $release: $command" >&2
in_root "$root" "cd /src && $command"
