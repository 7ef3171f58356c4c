#!/usr/bin/env bash
# Checks the demo's wiring without a display: the simulator starts, orvanne opens
# its pseudo-terminal through the temporary port mapping, frames go out, and
# everything stops with no process or temporary folder left behind.
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
robot="$racine/build/tools/orvanne-robot/orvanne-robot"
avant=$(pgrep -c -f "^$robot" || true)

TMPDIR="$temp" "$racine/tools/demo.sh" --sans-installation --headless 3 >"$temp/sortie.txt" 2>&1 \
  || { cat "$temp/sortie.txt"; echo "la démonstration a échoué" >&2; exit 1; }

grep -q "Le périphérique est ouvert" "$temp/sortie.txt" \
  || { cat "$temp/sortie.txt"; echo "orvanne n'a pas ouvert le simulateur" >&2; exit 1; }
envoyees=$(sed -n 's/^Arrêt : \([0-9]*\) trames envoyées.*/\1/p' "$temp/sortie.txt")
[ "${envoyees:-0}" -gt 0 ] || { cat "$temp/sortie.txt"; echo "aucune trame envoyée" >&2; exit 1; }
if compgen -G "$temp/orvanne-demo.*" >/dev/null; then
  echo "la démonstration a laissé son dossier temporaire" >&2; exit 1
fi
apres=$(pgrep -c -f "^$robot" || true)
[ "$apres" -le "$avant" ] || { echo "le simulateur tourne encore" >&2; exit 1; }
echo "démonstration : $envoyees trames envoyées, orvanne branché, tout arrêté"
