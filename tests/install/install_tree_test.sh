#!/usr/bin/env bash
# The install tree runs on its own: installed into a temporary prefix, then moved, the program
# finds the data beside itself (not the source tree it was built from), and the desktop files
# are where a desktop looks for them.
#   install_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/varnock share/applications/example.varnock.Varnock.desktop share/metainfo/example.varnock.Varnock.metainfo.xml \
         share/icons/hicolor/16x16/apps/varnock.png share/icons/hicolor/512x512/apps/varnock.png \
         share/icons/hicolor/scalable/apps/varnock.svg share/man/man6/varnock.6.gz share/varnock/icons/varnock-64.png; do
  [ -e "$tmp/prefix/$f" ] || { echo "missing from the install: $f"; exit 1; }
done
zcat "$tmp/prefix/share/man/man6/varnock.6.gz" | grep -q -- 'check\\-levels' || { echo "the manual page lacks --check-levels"; exit 1; }
mv "$tmp/prefix" "$tmp/moved"
# A pack only the moved tree has shows that its own data is read.
levels="$tmp/moved/share/varnock/Resources/levels"
mkdir "$levels/ONLY HERE"
cp "$levels/NORMAL CAMPAIGN DIFFICULTY/level0.tmj" "$levels/ONLY HERE/"
cd "$tmp"
"$tmp/moved/bin/varnock" --catalogue | grep -q '"ONLY HERE"' || { echo "the moved tree does not read its own data"; exit 1; }
"$tmp/moved/bin/varnock" --headless --frames 30 --level "ONLY HERE" 0 --data-dir "$tmp/data" --log-level warning
echo "install tree: installed, moved and played"
