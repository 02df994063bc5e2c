#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks its contents and
# declared dependencies, unpacks it into a clean folder root and starts the
# unpacked program.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/quorvane-migrator \
            ./usr/share/applications/com.tarnvik.QuorvaneMigrator.desktop \
            ./usr/share/metainfo/com.tarnvik.QuorvaneMigrator.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/com.tarnvik.QuorvaneMigrator.svg; do
  grep -q " $file\$" <<<"$contents" || { echo "package lacks $file"; exit 1; }
done
grep -q "/quorvane-migrator/libquorvane-network.so\$" <<<"$contents" \
  || { echo "package lacks the network module"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every shared library the program links must be covered by a dependency.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libplist3 qt6-qpa-plugins libqt6svg6; do
  grep -q "\b$package\b" <<<"$depends" || { echo "dependency missing: $package"; exit 1; }
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
# Started with its own empty home; still running after two seconds means it
# came up and waits for the user.
set +e
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
  timeout 2 "$root/usr/bin/quorvane-migrator"
status=$?
set -e
[[ $status -eq 124 ]] || { echo "installed program exited early with $status"; exit 1; }
echo "package ok"
