#!/usr/bin/env bash
# Builds the Debian package as the README says (dpkg-buildpackage) from a copy
# of the source tree, checks it with lintian, unpacks it into a scratch root
# and runs the installed tool from there.
# Usage: package_test.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$(cd "$1" && pwd)
version=$2
arch=$(dpkg --print-architecture)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

# dpkg-buildpackage writes its results next to the source tree, so it builds
# a copy: the clone and the folder around it stay as they were.
tree=$scratch/quorvane-$version
bash "$source_dir/scripts/copy-tree.sh" "$source_dir" "$tree"

export DEB_BUILD_OPTIONS="parallel=$(nproc)${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
(cd "$tree" && dpkg-buildpackage -b -us -uc) >"$scratch/build.log" 2>&1 ||
  { tail -n 60 "$scratch/build.log"; fail "dpkg-buildpackage failed"; }
deb=$scratch/quorvane_${version}_$arch.deb
changes=$scratch/quorvane_${version}_$arch.changes
test -f "$deb" || fail "no $(basename "$deb") among: $(ls "$scratch")"

# Errors and warnings fail; no tag is overridden.
lintian --fail-on error,warning --tag-display-limit 0 "$changes" || fail "lintian rejects the package"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr

# The package depends on the package of each library that the tool links and
# on the one of the engine's own process, whatever they are named on this
# release (libqt6core6 on Debian 12, libqt6core6t64 on Debian 13).
depends=$(dpkg-deb -f "$deb" Depends)
owner() {  # the package that holds the file `pattern` names
  dpkg -S "$1" 2>/dev/null | sed -n '1s/^\([^:]*\)\(:[a-z0-9]*\)\?: .*/\1/p'
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
needed=$(readelf -d "$usr/bin/quorvane" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
grep -q '^libQt6WebEngineWidgets\.so' <<<"$needed" || fail "the tool does not link Qt WebEngine: $needed"
for library in $needed QtWebEngineProcess; do
  if [ "$library" = QtWebEngineProcess ]; then package=$(owner "*/$library"); else package=$(owner "*/$multiarch/$library"); fi
  [ -n "$package" ] || fail "no installed package holds $library"
  tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -qxF -- "$package" ||
    fail "Depends lacks $package, which holds $library: $depends"
done
test -x "$usr/bin/quorvane" || fail "no usr/bin/quorvane"
if readelf -d "$usr/bin/quorvane" | grep -Eq '\((RUNPATH|RPATH)\)'; then
  fail "usr/bin/quorvane has a run path: $(readelf -d "$usr/bin/quorvane" | grep -E 'R(UN)?PATH')"
fi

doc=$usr/share/doc/quorvane
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file names no Expat (MIT) licence"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^quorvane ($version) " || fail "the changelog does not begin with $version"

man=$usr/share/man/man1/quorvane.1.gz
test -f "$man" || fail "no compressed man page"
page=$(zcat "$man" | sed 's/\\-/-/g')  # roff's escaped hyphens as plain ones
for text in "Quorvane $version" '--url' '--print' '--timeout' '--version' 'EXIT STATUS' 'FILES' \
            'http://members.example.com/information/regular_event/carnival/'; do
  grep -qF -- "$text" <<<"$page" || fail "the man page lacks $text"
done

# Every exit status that --help lists, with the same meaning, and no other.
statuses() {  # "N meaning" lines from --help's list
  sed -n '/^Exit status:$/,/^$/p' | sed '1d;$d' |
    awk '/^  [0-9]/ { if (n != "") print n " " m; n = $1; $1 = ""; m = substr($0, 2); next }
         { sub(/^ +/, ""); m = m " " $0 }
         END { if (n != "") print n " " m }'
}
man_statuses() {  # the same from the man page's roff
  sed -n '/^\.SH EXIT STATUS$/,/^\.SH /p' |
    awk '/^\.B [0-9]+$/ { n = $2; next }
         n != "" && !/^\./ { m = tolower(substr($0, 1, 1)) substr($0, 2); sub(/\.$/, "", m); print n " " m; n = "" }'
}
helped=$(QT_QPA_PLATFORM=offscreen "$usr/bin/quorvane" --help | statuses)
listed=$(man_statuses <<<"$page")
[ "$(wc -l <<<"$helped")" -ge 6 ] || fail "--help lists too few exit statuses: $helped"
[ "$helped" = "$listed" ] || fail "the man page's exit statuses differ from --help's: $(diff <(echo "$helped") <(echo "$listed"))"

metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml)
id=$(basename "$metainfo" .metainfo.xml)
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id, the name of its file"
desktop=$usr/share/applications/$id.desktop  # named by the same id
test -f "$desktop" || fail "no desktop entry $id.desktop among: $(ls "$usr/share/applications")"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
grep -qx 'Name\[ja\]=祭り' "$desktop" || fail "the desktop entry has no Japanese name"
grep -qx 'Exec=quorvane' "$desktop" || fail "the desktop entry does not run quorvane"
test -s "$usr/share/icons/hicolor/scalable/apps/quorvane.svg" || fail "no icon"

appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli rejects $(basename "$metainfo")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<name xml:lang="ja">祭り</name>' "$metainfo" || fail "the metainfo has no Japanese name"
grep -q '<summary xml:lang="ja">' "$metainfo" || fail "the metainfo has no Japanese summary"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"

# The installed tool, on the system's Qt, with a home of its own.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache \
       XDG_DATA_HOME=$scratch/home/.local/share XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
said=$("$usr/bin/quorvane" --version) || fail "the installed quorvane --version exits with $?"
[ "$(printf '%s\n' "$said" | head -n 1)" = "Quorvane $version" ] &&
  printf '%s\n' "$said" | sed -n 2p | grep -q '^Qt WebEngine [0-9.]* (Chromium [0-9.]*, ' ||
  fail "the installed quorvane --version says: $said"

status=0
"$usr/bin/quorvane" --print --url "$source_dir/tests/pages/event.html" >"$scratch/snippet" 2>"$scratch/stderr" ||
  status=$?
[ "$status" -eq 0 ] || { cat "$scratch/stderr" >&2; fail "the installed quorvane --print exits with $status"; }
# The markup of tests/pages/event.html, written out here, with CR LF breaks.
{
  printf '一人一票｡\r\n期限は団長が投票するまで｡\r\n\r\n'
  printf '#vote2(初級 ゴブリン討伐 100G,中級  200G,ドラゴン，討伐 300G,全員(初心者歓迎),format=votenum[0])\r\n\r\n'
  printf '#comment(,below)'
  printf '\r\n%.0s' 1 2 3 4 5 6 7 8 9 10
  printf -- '----'
} >"$scratch/expected"
cmp "$scratch/expected" "$scratch/snippet" ||
  { diff <(od -c "$scratch/expected") <(od -c "$scratch/snippet") | head -n 20; fail "the installed quorvane --print wrote other markup"; }

echo "package ok: $(basename "$deb")"
