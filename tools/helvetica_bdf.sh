#!/bin/sh
# Makes the HELV bitmap fonts (fonts/helve10, 12, 14, 18 .bdf) from the Adobe Helvetica fonts of
# Debian's xfonts-75dpi, in their ISO 10646 encoding, with pcf2bdf.
#   tools/helvetica_bdf.sh [PCF_DIR] [OUTPUT_DIR]
set -e
pcf_dir=${1:-/usr/share/fonts/X11/75dpi}
out_dir=${2:-$(dirname "$0")/../fonts}
for size in 10 12 14 18; do
  pcf2bdf -o "$out_dir/helve$size.bdf" "$pcf_dir/helvR$size.pcf.gz"
done
