#!/usr/bin/env bash
# The library as other builds find it once installed, under a prefix that its build was not
# configured with (cmake --install --prefix, as packagers stage an install). Installs the build
# BUILD_DIR into PREFIX (emptied first); checks that kalvot.pc and the CMake package name no
# absolute prefix; adds a TrueType font that only the prefix has to its "fonts" folder; builds
# installed_fonts.c against the installed library twice, through pkg-config and through a CMake
# project doing find_package(kalvot); runs each without the environment variable KALVOT, on the
# installed library. Each must write its plot and find its bitmap and TrueType fonts in the
# prefix, beside the library, warning of nothing; so must the library once the whole prefix is
# moved elsewhere; without the prefix's "fonts" folder the program must warn that it found
# neither. The configured prefix must hold no KALVOT fonts, or it would be found there instead.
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
[ "$configured" != "$prefix" ] || fail "$build is configured for the prefix $prefix: give another"
[ ! -e "$configured/share/kalvot/fonts" ] ||
  fail "the configured prefix $configured holds KALVOT's fonts: the library would find them there"
case $prefix in
/ | /usr | /usr/local | /opt | "$HOME" | "") fail "will not empty the prefix '$prefix'" ;;
esac
moved=$prefix.moved
rm -rf "$prefix" "$moved"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/enf include/kalvot.h share/doc/kalvot/LICENSE share/doc/kalvot/HERSHEY_FONTS.txt \
  share/doc/kalvot/URW_FONT_METRICS.txt share/doc/kalvot/FONTS.txt share/kalvot/fonts/helve12.bdf; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
# Relocatable: the files through which builds find the library name neither prefix.
if found=$(grep -rlF -e "$configured" -e "$prefix" "$prefix/lib/pkgconfig" "$prefix/lib/cmake"); then
  fail "these files name an absolute prefix: $found"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fonts=$prefix/share/kalvot/fonts
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/InstalledSans.ttf"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir kalvot)
[ "$(realpath "$libdir")" = "$(realpath "$prefix/lib")" ] || fail "kalvot.pc gives libdir $libdir"
# shellcheck disable=SC2046 # the flags are words
"${CC:-cc}" "$here/installed_fonts.c" $(pkg-config --cflags --libs kalvot) \
  -o "$work/through_pkg_config"
cmake -S "$here/find_package" -B "$work/find_package" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
found=$(sed -n 's/^kalvot_DIR:PATH=//p' "$work/find_package/CMakeCache.txt")
[ "$found" = "$prefix/lib/cmake/kalvot" ] || fail "find_package(kalvot) found '$found'"
cmake --build "$work/find_package" >/dev/null
cp "$work/find_package/installed_fonts" "$work/through_find_package"

# run PROGRAM LIBDIR: runs it in a directory of its own, on the library of LIBDIR, without
# KALVOT; its output is in $out.
run() {
  local dir library
  dir=$(mktemp -d "$work/run.XXXX")
  library=$(env LD_LIBRARY_PATH="$2" ldd "$1" | grep libkalvot || true)
  [[ $library == *"=> $2/libkalvot.so"* ]] || fail "$1 is linked to: $library"
  out=$(cd "$dir" && env -u KALVOT LD_LIBRARY_PATH="$2" "$1" 2>&1) || fail "$1 failed: $out"
  [ -s "$dir/kalvot.png" ] || fail "$1 wrote no plot: $out"
}
found_fonts() {
  [[ $out != *"<<<< Warning"* && $out == *"Warnings: 0 "* ]]
}
for program in "$work/through_pkg_config" "$work/through_find_package"; do
  run "$program" "$libdir"
  found_fonts || fail "$(basename "$program") did not find its fonts: $out"
done
# The whole prefix moved: kalvot.pc and the library follow it.
mv "$prefix" "$moved"
moved_libdir=$(PKG_CONFIG_PATH=$moved/lib/pkgconfig pkg-config --variable=libdir kalvot)
[ "$(realpath "$moved_libdir")" = "$(realpath "$moved/lib")" ] ||
  fail "kalvot.pc of the moved prefix gives libdir $moved_libdir"
run "$work/through_pkg_config" "$moved/lib"
found_fonts || fail "the moved library did not find its fonts: $out"
mv "$moved" "$prefix"
# The fonts were those of the prefix: without its fonts folder, neither is found.
mv "$fonts" "$fonts.away"
run "$work/through_pkg_config" "$libdir"
mv "$fonts.away" "$fonts"
[[ $out == *"<<<< Warning 159"* && $out == *"<<<< Warning  36"* ]] ||
  fail "without the prefix's fonts, the fonts were still found: $out"
echo "installed library: installed under $prefix (configured for $configured), found through" \
  "pkg-config and find_package, fonts from $fonts, also with the prefix moved"
