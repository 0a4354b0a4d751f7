#!/usr/bin/env bash
# Installs VelmarReader's Debian package on a fresh Debian 12 root made with debootstrap, the
# way an operator would (apt install ./velmarreader_*.deb), and starts both programs there.
# Usage (as root): scripts/check-package-clean-root.sh [PACKAGE.deb]
#   default package: the newest build/release/velmarreader_*.deb (made by cpack -G DEB there).
# Needs debootstrap and Debian's package registry; takes a few minutes and about 600 MB.
set -euo pipefail
cd "$(dirname "$0")/.."

package=${1:-$(ls -t build/release/velmarreader_*.deb 2>/dev/null | head -n 1)}
if [ -z "$package" ] || [ ! -f "$package" ]; then
  echo "No package: build one with  cmake --preset release && cmake --build --preset release &&" >&2
  echo "  (cd build/release && cpack -G DEB)" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "debootstrap and chroot need root: run it with sudo" >&2
  exit 2
fi

# The same Debian mirror as this machine's apt, when it names one.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)[[:space:]]*$/\1/p' \
           /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
fi

root=$(mktemp -d /var/tmp/velmarreader-root.XXXXXX)
chmod 755 "$root"  # apt's download user reads the lists and packages inside
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "== debootstrap Debian 12 into $root"
debootstrap --variant=minbase bookworm "$root" $mirror >"$root.log" 2>&1 || {
  tail -n 20 "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$package" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt install ./$(basename "$package")"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt install -y -qq "./tmp/$(basename "$package")" >/dev/null
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' velmarreader pcscd

echo "== velmar --version"
in_root velmar --version
echo "== velmarreader --help"
in_root env QT_QPA_PLATFORM=offscreen velmarreader --help
echo "== velmar on the simulated reader"
in_root velmar --reader sim:/tmp/seats detect
echo "The package installs and both programs start on a fresh Debian 12."
