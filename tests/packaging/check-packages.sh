#!/usr/bin/env bash
# The Debian packages as an office installs them: lintian finds no error in
# them; unpacked into a temporary root (dpkg -x, no installation), the
# programs start and tell their version, and the module template builds
# against the SDK in the root and passes its tests.
#
#   tests/packaging/check-packages.sh PACKAGE_DIR VERSION
set -euo pipefail
packages=$1
version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(nproc)

shopt -s nullglob
debs=("$packages"/*.deb)
if [ ${#debs[@]} -eq 0 ]; then
  echo "no packages in $packages" >&2
  exit 1
fi

echo "== lintian"
lintian --fail-on error "${debs[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for deb in "${debs[@]}"; do
  dpkg -x "$deb" "$work/root"
done

echo "== the programs in the unpacked root"
export LD_LIBRARY_PATH="$work/root/usr/lib"
export QT_QPA_PLATFORM=offscreen
expect() {
  local want=$1
  shift
  local got
  got=$("$@")
  if [ "$got" != "$want" ]; then
    echo "$*: printed \"$got\", expected \"$want\"" >&2
    exit 1
  fi
  echo "$*: $got"
}
expect "Brenvik $version" "$work/root/usr/bin/Brenvik" --version
expect "VrelHost $version" "$work/root/usr/bin/VrelHost" --version
expect "vrelmenu $version" "$work/root/usr/bin/vrelmenu" --version
"$work/root/usr/bin/vrelmenu" --help | grep -q '^  vrelmenu check FILE' ||
  { echo "vrelmenu --help does not list check from its widget library" >&2; exit 1; }
"$work/root/usr/bin/vrelmenu" menu "$source_dir/examples/sample.dat" --level 1 >/dev/null ||
  { echo "vrelmenu menu (widget library) failed on the sample menu" >&2; exit 1; }

echo "== the module template against the SDK in the root"
cmake -S "$source_dir/examples/module-template" -B "$work/template" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/root/usr" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/template" -j "$jobs"
(cd "$work/template" && ctest --output-on-failure)
