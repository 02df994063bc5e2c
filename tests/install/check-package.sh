#!/usr/bin/env bash
# Builds the Debian package the way script/package does, lints it, checks
# its contents, declared dependencies and binary, then unpacks it into a
# clean folder root and starts the unpacked program.
set -euo pipefail
source_dir=$1
version=$2
shift 2
manual_languages=("$@") # the languages that have a manual page, English first
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# The tests already ran in this build's own ctest; the package build need
# not run them again.
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$source_dir/script/package" "$work/out" >/dev/null
deb=$work/out/quorvane-migrator_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no package for version $version: $(ls "$work/out")"

# Not a single tag, down to the informational, pedantic and experimental
# ones, in the program's package and its symbols' (an overridden tag says
# why in debian/quorvane-migrator.lintian-overrides).
tags=$(lintian -I -E --pedantic "$work"/out/*.deb 2>&1 |
  grep -v '^running with root privileges is not recommended' || true)
[[ -z $tags ]] || fail "lintian: $tags"
# Every compiler and linker call of the build had Debian's hardening flags,
# -D_FORTIFY_SOURCE=2 among them (the override of
# hardening-no-fortify-functions rests on it). Read as a Debian build log
# (--debian): Debian's compiler makes position-independent executables by
# itself, so a link without -pie lacks nothing.
arch=$(dpkg --print-architecture)
log=$work/out/quorvane-migrator_${version}_$arch.build
flags=$(blhc --debian --all --arch="$arch" "$log" 2>&1) || fail "blhc: $flags"
grep -q -- '-D_FORTIFY_SOURCE=2' "$log" || fail "the build log shows no -D_FORTIFY_SOURCE=2"

contents=$(dpkg-deb -c "$deb")
expected=(./usr/bin/quorvane-migrator
          ./usr/share/applications/com.tarnvik.QuorvaneMigrator.desktop
          ./usr/share/metainfo/com.tarnvik.QuorvaneMigrator.metainfo.xml
          ./usr/share/dbus-1/services/com.tarnvik.QuorvaneMigrator.service
          ./usr/share/icons/hicolor/scalable/apps/com.tarnvik.QuorvaneMigrator.svg
          ./usr/share/man/man1/quorvane-migrator.1.gz
          ./usr/share/doc/quorvane-migrator/copyright
          ./usr/share/doc/quorvane-migrator/changelog.gz)
for language in "${manual_languages[@]:1}"; do
  expected+=("./usr/share/man/$language/man1/quorvane-migrator.1.gz")
done
for side in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${side}x${side}/apps/com.tarnvik.QuorvaneMigrator.png")
done
for file in "${expected[@]}"; do
  grep -q " $file\$" <<<"$contents" || fail "package lacks $file"
done
grep -q "/quorvane-migrator/libquorvane-network.so\$" <<<"$contents" \
  || fail "package lacks the network module"

# Exactly what the program loads: the libraries it links (dh_shlibdeps; the
# network module links zlib and brotli's decoder for compressed answers) and
# the SVG icon engine that Qt loads at run time. The X11 platform plugin
# comes with libqt6gui6; qt6-qpa-plugins holds only VNC and TUIO.
names() { tr ',' '\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | grep -v '^$' | sort | tr '\n' ' '; }
depends=$(dpkg-deb -f "$deb" Depends | names)
recommends=$(dpkg-deb -f "$deb" Recommends | names)
echo "Depends: $depends"
echo "Recommends: $recommends"
# libxcb and its XKB part: the program asks the X server for held keys as
# presses alone. Qt's own translations are a dependency: the open panel
# speaks the customer's language.
expected="libbrotli1 libc6 libgcc-s1 libplist3 libqt6core6 libqt6dbus6 libqt6gui6 libqt6network6 libqt6widgets6 libstdc++6 libxcb-xkb1 libxcb1 qt6-translations-l10n zlib1g "
[[ $depends == "$expected" ]] || fail "Depends should name $expected"
[[ $recommends == "qt6-wayland " ]] || fail "Recommends should name Wayland"

root=$work/root
dpkg-deb -x "$deb" "$root"
grep -qx 'Exec=/usr/bin/quorvane-migrator' "$root/usr/share/dbus-1/services/com.tarnvik.QuorvaneMigrator.service" ||
  fail "the D-Bus service does not start /usr/bin/quorvane-migrator"
program=$root/usr/bin/quorvane-migrator
dynamic=$(readelf -d "$program")
! grep -qE 'RPATH|RUNPATH' <<<"$dynamic" || fail "the program carries a run path"
grep -q 'BIND_NOW' <<<"$dynamic" || fail "the program is not linked with immediate binding"

[[ $("$program" --version | head -1) == "Quorvane Migrator $version" ]] || fail "--version does not name $version"
# Started with its own empty home and no session bus; still running after
# two seconds means it came up and waits for the user.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen timeout 2 "$program"
status=$?
set -e
[[ $status -eq 124 ]] || fail "installed program exited early with $status"
echo "package ok ($(stat -c %s "$deb") bytes)"
