#!/usr/bin/env bash
# Checks Orvanne through the real accessibility bus: a private X display (Xvfb), a
# private D-Bus session that starts the accessibility bus on demand (at-spi2-core),
# and tools/verifier_accessibilite.py reading the receiver as a screen reader does.
# Nothing of the user's own session or settings is used.
#
#   tools/verifier_accessibilite.sh [BUILD_FOLDER]     (build/ by default)
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
construction=${1:-$racine/build}
[ -d "$construction" ] || { echo "verifier_accessibilite.sh : dossier $construction introuvable" >&2; exit 1; }
construction=$(cd "$construction" && pwd)
orvanne=$construction/orvanne
robot=$construction/tools/orvanne-robot/orvanne-robot

erreur() {
  echo "verifier_accessibilite.sh : $1" >&2
  exit 1
}

[ -x "$orvanne" ] || erreur "$orvanne introuvable : construisez d'abord le programme"
[ -x "$robot" ] || erreur "$robot introuvable : construisez d'abord le simulateur"
for outil in xvfb-run dbus-run-session xdotool; do
  command -v "$outil" >/dev/null || erreur "$outil introuvable (paquets xvfb, dbus et xdotool)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || erreur "bus d'accessibilité introuvable (paquet at-spi2-core)"
# The system's Python, which has the Debian bindings, whatever python3 comes first in PATH.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || erreur "pyatspi introuvable (paquet python3-pyatspi)"

# The shell's own settings must not leak in: offscreen would hide the windows from the bus.
exec env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS \
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$racine/tools/verifier_accessibilite.py" "$orvanne" "$robot"
