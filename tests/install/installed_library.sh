#!/usr/bin/env bash
# The library as other builds find it once installed. Installs the build BUILD_DIR into PREFIX,
# the prefix it is configured with (emptied first), so that the installed library looks for its
# data there; adds a TrueType font that only the prefix has to its "fonts" folder; builds
# installed_fonts.c against the installed library twice, through pkg-config and through a CMake
# project doing find_package(kalvot); runs each without the environment variable KALVOT, on the
# installed library. Each must write its plot and find its bitmap and TrueType fonts, warning of
# nothing; without the prefix's "fonts" folder the program must warn that it found neither.
# The prefix is emptied: it is one of the tests' own, never a system or home directory.
#
#   tests/install/installed_library.sh BUILD_DIR PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
prefix=$2
fail() {
  echo "installed library: $*" >&2
  exit 1
}

configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$configured" = "$prefix" ] || fail "$build is configured for the prefix '$configured', not $prefix"
case $prefix in
/ | /usr | /usr/local | /opt | "$HOME" | "") fail "will not empty the prefix '$prefix'" ;;
esac
rm -rf "$prefix"
cmake --install "$build" >/dev/null
for file in bin/enf include/kalvot.h share/doc/kalvot/LICENSE share/doc/kalvot/HERSHEY_FONTS.txt \
  share/doc/kalvot/URW_FONT_METRICS.txt share/doc/kalvot/FONTS.txt share/kalvot/fonts/helve12.bdf; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fonts=$prefix/share/kalvot/fonts
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/InstalledSans.ttf"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir kalvot)
# shellcheck disable=SC2046 # the flags are words
"${CC:-cc}" "$here/installed_fonts.c" $(pkg-config --cflags --libs kalvot) \
  -o "$work/through_pkg_config"
cmake -S "$here/find_package" -B "$work/find_package" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
found=$(sed -n 's/^kalvot_DIR:PATH=//p' "$work/find_package/CMakeCache.txt")
[ "$found" = "$prefix/lib/cmake/kalvot" ] || fail "find_package(kalvot) found '$found'"
cmake --build "$work/find_package" >/dev/null
cp "$work/find_package/installed_fonts" "$work/through_find_package"

# run PROGRAM: runs it in a directory of its own, on the installed library, without KALVOT; its
# output is in $out.
run() {
  local dir library
  dir=$(mktemp -d "$work/run.XXXX")
  library=$(env LD_LIBRARY_PATH="$libdir" ldd "$1" | grep libkalvot || true)
  [[ $library == *"=> $libdir/libkalvot.so"* ]] || fail "$1 is linked to: $library"
  out=$(cd "$dir" && env -u KALVOT LD_LIBRARY_PATH="$libdir" "$1" 2>&1) || fail "$1 failed: $out"
  [ -s "$dir/kalvot.png" ] || fail "$1 wrote no plot: $out"
}
for program in "$work/through_pkg_config" "$work/through_find_package"; do
  run "$program"
  [[ $out != *"<<<< Warning"* && $out == *"Warnings: 0 "* ]] ||
    fail "$(basename "$program") did not find its fonts: $out"
done
# The fonts were those of the prefix: without its fonts folder, neither is found.
mv "$fonts" "$fonts.away"
run "$work/through_pkg_config"
mv "$fonts.away" "$fonts"
[[ $out == *"<<<< Warning 159"* && $out == *"<<<< Warning  36"* ]] ||
  fail "without the prefix's fonts, the fonts were still found: $out"
echo "installed library: found through pkg-config and find_package, fonts from $fonts"
