# The Debian releases that the tool is built, tested and measured on, and
# where their roots are kept: sourced by .ci/run, scripts/release-root.sh and
# bench/compare_releases.sh. The first release is this machine's own; each
# other one runs in a root that release-root.sh makes from its Debian suite
# and sets up with install-deps.sh's options.
# shellcheck shell=bash
releases=(bookworm trixie trixie-backports)
declare -A release_title=([bookworm]="Debian 12" [trixie]="Debian 13" [trixie-backports]="Debian 13 backports")
declare -A release_suite=([trixie]=trixie [trixie-backports]=trixie)
declare -A release_setup=([trixie]="" [trixie-backports]=--backports)
release_roots=${QUORVANE_ROOTS:-/var/cache/quorvane/roots}
