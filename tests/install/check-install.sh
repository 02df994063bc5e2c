#!/usr/bin/env bash
# Installs the build into a temporary prefix and validates what lands there
# with the freedesktop.org and AppStream validators.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

expected=(
  bin/quorvane-migrator
  share/applications/com.tarnvik.QuorvaneMigrator.desktop
  share/metainfo/com.tarnvik.QuorvaneMigrator.metainfo.xml
  share/icons/hicolor/scalable/apps/com.tarnvik.QuorvaneMigrator.svg
)
for file in "${expected[@]}"; do
  [[ -f $prefix/$file ]] || { echo "missing after install: $file"; exit 1; }
done
[[ -x $prefix/bin/quorvane-migrator ]] || { echo "program is not executable"; exit 1; }
# The network module, in the program's private library folder.
compgen -G "$prefix/lib*/quorvane-migrator/libquorvane-network.so" >/dev/null \
  || { echo "missing after install: the network module"; exit 1; }

desktop-file-validate "$prefix/share/applications/com.tarnvik.QuorvaneMigrator.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.tarnvik.QuorvaneMigrator.metainfo.xml"
# The icon the launcher names is the one installed.
grep -qx 'Icon=com.tarnvik.QuorvaneMigrator' "$prefix/share/applications/com.tarnvik.QuorvaneMigrator.desktop"
echo "install ok"
