#!/usr/bin/env bash
# Makes the Debian package with cpack, checks its control fields and files, unpacks it into a
# temporary root and runs the programs from there.
# Usage: check-deb.sh CPACK CPackConfig.cmake VERSION
set -euo pipefail
cpack=$1 config=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/velmarreader_"$version"*_*.deb) || fail "no velmarreader_$version*.deb made"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmarreader ] || fail "Package: $(field Package)"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libpcsclite1 libstdc++6; do
  [[ ", $(field Depends)," == *", $library "* ]] || fail "Depends lacks $library: $(field Depends)"
done
[[ "$(field Recommends)" == *pcscd* ]] || fail "Recommends lacks pcscd: $(field Recommends)"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for file in /usr/bin/velmarreader /usr/bin/velmar /usr/bin/velmar-vcard \
    /usr/share/applications/org.velmar.VelmarReader.desktop \
    /usr/share/metainfo/org.velmar.VelmarReader.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/org.velmar.VelmarReader.svg \
    /usr/share/man/man1/velmar.1.gz /usr/share/bash-completion/completions/velmar; do
  grep -qx "$file" "$work/files" || fail "$file is not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/org.velmar.VelmarReader.png" "$work/files" ||
    fail "the ${size}x${size} icon is not in the package"
done

root="$work/root"
dpkg -x "$deb" "$root"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
[ "$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/48x48/apps/org.velmar.VelmarReader.png" | xargs)" = \
  "0 0 0 48 0 0 0 48" ] || fail "the 48x48 icon is not a 48 x 48 PNG"
zcat "$root/usr/share/man/man1/velmar.1.gz" | grep -q '^\.SH' || fail "the man page has no sections"
bash -n "$root/usr/share/bash-completion/completions/velmar" || fail "the bash completion does not parse"

[ "$("$root/usr/bin/velmar" --version)" = "velmar $version" ] || fail "velmar --version"
# No display here: --help must not need one.
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/velmarreader" --help | grep -q -- "--reader" ||
  fail "velmarreader --help"
"$root/usr/bin/velmar" --reader "sim:$work/seats" detect >/dev/null || fail "velmar detect on the simulated reader"
echo "velmarreader $version: $(wc -l <"$work/files") entries, Depends: $(field Depends)"
