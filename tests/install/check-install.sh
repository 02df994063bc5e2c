#!/usr/bin/env bash
# Installs the build into a temporary prefix and validates what lands there
# with the freedesktop.org and AppStream validators; checks that the
# version is the same everywhere it is written.
set -euo pipefail
build_dir=$1
source_dir=$2
version=$3
shift 3
manual_languages=("$@") # the languages that have a manual page, English first
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

desktop=share/applications/com.tarnvik.QuorvaneMigrator.desktop
metainfo=share/metainfo/com.tarnvik.QuorvaneMigrator.metainfo.xml
service=share/dbus-1/services/com.tarnvik.QuorvaneMigrator.service
expected=(
  bin/quorvane-migrator
  "$desktop"
  "$metainfo"
  "$service"
  share/icons/hicolor/scalable/apps/com.tarnvik.QuorvaneMigrator.svg
  share/man/man1/quorvane-migrator.1
)
for language in "${manual_languages[@]:1}"; do
  expected+=("share/man/$language/man1/quorvane-migrator.1")
done
for file in "${expected[@]}"; do
  [[ -f $prefix/$file ]] || fail "missing after install: $file"
done
# The icon at the theme's fixed sizes, beside the scalable one: each a PNG
# image of its size.
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
print("%dx%d" % struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else "no PNG")
PY
}
for side in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${side}x${side}/apps/com.tarnvik.QuorvaneMigrator.png
  [[ -f $icon ]] || fail "missing after install: the ${side} px icon"
  [[ $(png_size "$icon") == "${side}x${side}" ]] || fail "the ${side} px icon is $(png_size "$icon")"
done
[[ -x $prefix/bin/quorvane-migrator ]] || fail "program is not executable"
# The network module, in the program's private library folder.
compgen -G "$prefix/lib*/quorvane-migrator/libquorvane-network.so" >/dev/null \
  || fail "missing after install: the network module"

desktop-file-validate "$prefix/$desktop"
# Only the pedantic note on the capitals of the established identifier may remain.
report=$(appstreamcli validate --no-net --pedantic "$prefix/$metainfo") || fail "$report"
! grep -qE '^[EWI]:' <<<"$report" || fail "$report"
# The icon the launcher names is the one installed.
grep -qx 'Icon=com.tarnvik.QuorvaneMigrator' "$prefix/$desktop" || fail "launcher names another icon"
# A D-Bus activatable entry is named after the bus name, whose service file
# starts the program installed beside it.
grep -qx 'DBusActivatable=true' "$prefix/$desktop" || fail "launcher entry is not D-Bus activatable"
[[ $(grep -x 'Name=.*' "$prefix/$service") == "Name=$(basename "$desktop" .desktop)" ]] ||
  fail "the service's bus name is not the entry's name"
[[ $(grep -x 'Exec=.*' "$prefix/$service") == "Exec=$prefix/bin/quorvane-migrator" ]] ||
  fail "the service starts $(grep -x 'Exec=.*' "$prefix/$service"), not the installed program"

# The screenshots the metadata lists are the repository's own.
images=$(grep -oE '<image[^>]*>[^<]+</image>' "$prefix/$metainfo" | sed -E 's/<[^>]+>//g')
[[ -n $images ]] || fail "no screenshot listed"
while read -r image; do
  [[ -f $source_dir/doc/screenshots/$(basename "$image") ]] || fail "listed screenshot not in doc/screenshots: $image"
done <<<"$images"

# One version: the project's, the newest release of the metadata, the
# Debian changelog's and the manual page's.
newest_release=$(grep -oE '<release version="[^"]+"' "$prefix/$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest_release == "$version" ]] || fail "metadata's newest release is $newest_release, not $version"
changelog=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[[ $changelog == "$version" ]] || fail "debian/changelog is at $changelog, not $version"
grep -q "Quorvane Migrator $version" "$prefix/share/man/man1/quorvane-migrator.1" || fail "manual page is not at $version"
echo "install ok"
