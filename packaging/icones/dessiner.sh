#!/usr/bin/env bash
# Draws the PNG icons of the hicolor theme from orvanne.svg. Run it after changing
# the SVG and commit the PNGs with it: building then needs no converter.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for taille in 16 24 32 48 64 128 256; do
  mkdir -p "${taille}x${taille}"
  rsvg-convert --width "$taille" --height "$taille" orvanne.svg --output "${taille}x${taille}/orvanne.png"
done
