#!/usr/bin/env bash
# scripts/release-root.sh keeps a root only when every step of its making
# succeeded. An mmdebstrap of the test's own, first on PATH, makes a small
# root in a folder of the test's own (QUORVANE_ROOTS) from this machine's
# programs, in which install-deps.sh finds nothing missing; it then ends as
# it is told: successfully, or failing as a download cut off half way would.
# The later steps succeed in either case, so only the failing step itself can
# refuse the root. Runs as root (the script mounts and chroots), where mount
# namespaces can be made; skipped otherwise.
#   release_root_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
skipped=77  # CTest's SKIP_RETURN_CODE for this test
if [ "$(id -u)" -ne 0 ]; then
  echo "not run as root: release-root.sh mounts and chroots, so the test is skipped"
  exit "$skipped"
fi
if ! reason=$(unshare --mount --propagation private true 2>&1); then
  # As in a chroot, whose / is no mount point.
  echo "no private mount namespace can be made here, which release-root.sh needs: the test is skipped ($reason)"
  exit "$skipped"
fi

work=$(mktemp -d)
# The roots' mounts live in namespaces of their own; should one outlive its
# run, the folder stays rather than being removed through it.
trap 'findmnt -rn -o TARGET | grep -q "^$work/" || rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/roots"

cat >"$work/bin/mmdebstrap" <<'FAKE'
#!/usr/bin/env bash
# mmdebstrap OPTION... SUITE TARGET SOURCE...: a root of this machine's
# programs in TARGET, in which install-deps.sh finds everything installed.
set -euo pipefail
for argument in "$@"; do
  case $argument in -*) ;; *) operands+=("$argument") ;; esac
done
target=${operands[1]}
mkdir -p "$target"/{usr/bin,usr/lib,usr/lib64,etc,dev,proc,sys,tmp,root}
ln -s usr/bin "$target/bin"
ln -s usr/lib "$target/lib"
ln -s usr/lib64 "$target/lib64"
for program in bash env dirname id awk cat; do
  path=$(command -v "$program")
  cp -L "$path" "$target/usr/bin/$program"
  for library in $(ldd "$path" | grep -o '/[^ ]*'); do
    mkdir -p "$target$(dirname "$library")"
    cp -L "$library" "$target$library"
  done
done
# Tells install-deps.sh that nothing is missing.
printf '#!/bin/bash\nexit 0\n' >"$target/usr/bin/dpkg-checkbuilddeps"
chmod +x "$target/usr/bin/dpkg-checkbuilddeps"
echo "VERSION_CODENAME=${operands[0]}" >"$target/etc/os-release"
if [ -n "${FAKE_MMDEBSTRAP_FAILS:-}" ]; then
  echo "mmdebstrap: the download of a package ended half way" >&2
  exit 1
fi
FAKE
chmod +x "$work/bin/mmdebstrap"

# Runs release-root.sh on trixie with the fake mmdebstrap and the test's
# roots; the command writes a file into the copy of the tree it runs in.
release_root() {
  PATH="$work/bin:$PATH" QUORVANE_ROOTS="$work/roots" QUORVANE_MIRROR=http://127.0.0.1:9 \
    bash "$source_dir/scripts/release-root.sh" trixie bash -c ': >/src/command-ran'
}

fail() { echo "FAILED: $*"; exit 1; }

# The failing step: the run fails, says so, and keeps no root.
if FAKE_MMDEBSTRAP_FAILS=1 release_root >"$work/failed.out" 2>&1; then
  cat "$work/failed.out"
  fail "release-root.sh went on after mmdebstrap failed"
fi
grep -q "the trixie root could not be made" "$work/failed.out" ||
  { cat "$work/failed.out"; fail "release-root.sh did not say that the root could not be made"; }
[ ! -e "$work/roots/trixie" ] || fail "the root whose mmdebstrap failed was kept"
[ ! -e "$work/roots/trixie/src/command-ran" ] || fail "the command ran in a root whose making failed"
echo "a failing mmdebstrap refuses the root"

# The same steps, none failing, make the root and run the command in it: what
# refused the root above was the failing step alone.
release_root >"$work/made.out" 2>&1 || { cat "$work/made.out"; fail "release-root.sh failed with no step failing"; }
[ -f "$work/roots/trixie/.quorvane-recipe" ] || fail "the root was not kept"
[ -f "$work/roots/trixie/src/command-ran" ] || fail "the command did not run in the root"
echo "the same steps, none failing, make the root and run the command"
