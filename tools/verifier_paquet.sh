#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it without installing
# it: its dependencies resolve, and the unpacked programs run. The unpacked orvanne
# is started headless on the unpacked simulator's pseudo-terminal, must open it,
# keep running while frames arrive, and end cleanly on SIGTERM.
#
#   tools/verifier_paquet.sh [BUILD_FOLDER]     (build/ by default)
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
construction=$(cd "${1:-$racine/build}" && pwd)

echo "== Paquet Debian"
(cd "$construction" && rm -f orvanne_*.deb && cpack -G DEB >/dev/null)
paquet=$(ls "$construction"/orvanne_*.deb)
echo "$paquet"
dpkg-deb --field "$paquet" Depends
apt-get install --simulate --no-install-recommends "$paquet" >/dev/null
echo "dépendances : résolues"

temp=$(mktemp -d)
robot_pid=""
orvanne_pid=""
nettoyer() {
  [ -n "$orvanne_pid" ] && kill -KILL "$orvanne_pid" 2>/dev/null || true
  [ -n "$robot_pid" ] && kill -TERM "$robot_pid" 2>/dev/null && wait "$robot_pid" 2>/dev/null || true
  rm -rf "$temp"
}
trap nettoyer EXIT

dpkg -x "$paquet" "$temp/racine"
bin="$temp/racine/usr/bin"
test -f "$temp/racine/usr/share/orvanne/KESSIMO_AIDE.TXT"
test -f "$temp/racine/usr/share/applications/orvanne.desktop"
"$bin/orvanne-robot" --help >/dev/null
echo "orvanne-robot --help : ok"

# The simulator prints its device on a line of its own.
"$bin/orvanne-robot" --intervalle 150 >"$temp/robot.txt" 2>&1 &
robot_pid=$!
for _ in $(seq 100); do
  peripherique=$(sed -n 's/^Périphérique : //p' "$temp/robot.txt")
  [ -n "$peripherique" ] && break
  sleep 0.05
done
[ -n "$peripherique" ] || { cat "$temp/robot.txt"; echo "le simulateur n'a pas donné de périphérique" >&2; exit 1; }

mkdir -p "$temp/config/Orvanne"
printf '[Ports]\nCom1=%s\n' "$peripherique" >"$temp/config/Orvanne/Orvanne.conf"
(cd "$temp" && XDG_CONFIG_HOME="$temp/config" QT_QPA_PLATFORM=offscreen exec "$bin/orvanne") \
  >"$temp/orvanne.txt" 2>&1 &
orvanne_pid=$!

ouvert=""
for _ in $(seq 200); do
  for fd in /proc/"$orvanne_pid"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$peripherique" ] && ouvert=1
  done
  [ -n "$ouvert" ] && break
  sleep 0.05
done
[ -n "$ouvert" ] || { cat "$temp/orvanne.txt"; echo "orvanne n'a pas ouvert $peripherique" >&2; exit 1; }
echo "orvanne a ouvert $peripherique"

sleep 2   # frames keep arriving meanwhile
kill -0 "$orvanne_pid" || { cat "$temp/orvanne.txt"; echo "orvanne s'est arrêté pendant la réception" >&2; exit 1; }
grep -q "trame\|salve\|Périphérique" "$temp/robot.txt"
kill -TERM "$orvanne_pid"
code=0
wait "$orvanne_pid" || code=$?
orvanne_pid=""
[ "$code" -eq 0 ] || { cat "$temp/orvanne.txt"; echo "orvanne a fini avec le code $code" >&2; exit 1; }
echo "orvanne : arrêt propre sur SIGTERM"
