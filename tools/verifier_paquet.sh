#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it without installing
# it: lintian (pedantic), the AppStream metadata and the menu entry have no error
# and no warning; the programs are stripped and hardened; the files a Debian
# package carries are there; its dependencies resolve, and the unpacked programs
# run. The unpacked orvanne is started headless on the unpacked simulator's
# pseudo-terminal, must open it, keep running while frames arrive, and end
# cleanly on SIGTERM.
#
#   tools/verifier_paquet.sh [BUILD_FOLDER]     (build/ by default)
#
# Needs the Debian packages lintian, appstream, desktop-file-utils and binutils.
set -euo pipefail

for outil in lintian:lintian appstreamcli:appstream desktop-file-validate:desktop-file-utils \
             readelf:binutils; do
  command -v "${outil%%:*}" >/dev/null ||
    { echo "${outil%%:*} manque : installez le paquet Debian ${outil#*:}" >&2; exit 1; }
done

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
construction=$(cd "${1:-$racine/build}" && pwd)

# Fortified calls leave no trace in a program whose every call is proven safe at
# compile time (see packaging/lintian-overrides): check the build's settings.
cache="$construction/CMakeCache.txt"
if ! grep -q '^ORVANNE_DURCIR:BOOL=ON$' "$cache" || grep -q '^ORVANNE_SANITIZE:BOOL=ON$' "$cache" ||
   ! grep -qiE '^CMAKE_BUILD_TYPE:STRING=(Release|RelWithDebInfo|MinSizeRel)$' "$cache"; then
  echo "le paquet se construit avec ORVANNE_DURCIR=ON, sans ORVANNE_SANITIZE," \
       "et CMAKE_BUILD_TYPE=Release ou RelWithDebInfo" >&2
  exit 1
fi

echo "== Paquet Debian"
(cd "$construction" && rm -f orvanne_*.deb && cpack -G DEB >cpack.txt 2>&1) ||
  { cat "$construction/cpack.txt"; echo "cpack a échoué" >&2; exit 1; }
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

echo "== lintian --pedantic"
# Overridden tags (packaging/lintian-overrides, each with its reason) are not shown;
# informational ones are, but only errors and warnings fail the check.
code=0
lintian --pedantic --display-info --fail-on error,warning "$paquet" \
  2> >(grep -v "running with root privileges" >&2) || code=$?
[ "$code" -eq 0 ] || { echo "lintian : erreurs ou avertissements (code $code)" >&2; exit 1; }
echo "lintian : ni erreur ni avertissement"

dpkg -x "$paquet" "$temp/racine"
bin="$temp/racine/usr/bin"
share="$temp/racine/usr/share"
for fichier in orvanne/KESSIMO_AIDE.TXT applications/orvanne.desktop \
               doc/orvanne/copyright doc/orvanne/changelog.gz \
               man/man1/orvanne.1.gz man/man1/orvanne-robot.1.gz \
               man/fr/man1/orvanne.1.gz man/fr/man1/orvanne-robot.1.gz \
               icons/hicolor/scalable/apps/orvanne.svg lintian/overrides/orvanne; do
  test -f "$share/$fichier" || { echo "absent du paquet : /usr/share/$fichier" >&2; exit 1; }
done
for taille in 16 24 32 48 64 128 256; do
  icone="$share/icons/hicolor/${taille}x${taille}/apps/orvanne.png"
  # A PNG signature, then the width and height as the first fields of its header.
  [ "$(od -An -tx1 -N24 "$icone" | tr -d ' \n')" = \
    "89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$taille" "$taille")" ] ||
    { echo "icône ${taille}x${taille} absente ou de la mauvaise taille" >&2; exit 1; }
done
echo "fichiers du paquet : présents"

echo "== appstreamcli validate-tree"
# The metainfo file with every rule of "validate", and the menu entry it launches.
code=0
sortie=$(appstreamcli validate-tree --no-net --pedantic --explain "$temp/racine" 2>&1) || code=$?
echo "$sortie"
if [ "$code" -ne 0 ] || grep -q '^[EW]:' <<<"$sortie"; then
  echo "appstreamcli : erreurs ou avertissements" >&2
  exit 1
fi

echo "== desktop-file-validate"
# It reports warnings with a zero exit status: its output is what counts.
code=0
sortie=$(desktop-file-validate "$share/applications/orvanne.desktop" 2>&1) || code=$?
[ -z "$sortie" ] || echo "$sortie"
if [ "$code" -ne 0 ] || grep -q ': \(error\|warning\):' <<<"$sortie"; then
  echo "desktop-file-validate : erreurs ou avertissements" >&2
  exit 1
fi
echo "entrée de menu : valide"

echo "== Durcissement"
# lintian rates a missing BIND_NOW as information only: checked here instead.
for programme in orvanne orvanne-robot; do
  elf="$bin/$programme"
  en_tete=$(readelf -h "$elf"); dynamique=$(readelf -d "$elf"); segments=$(readelf -lW "$elf")
  symboles=$(readelf --dyn-syms -W "$elf"); sections=$(readelf -SW "$elf")
  grep -q 'Type: *DYN' <<<"$en_tete" || { echo "$programme n'est pas PIE" >&2; exit 1; }
  grep -q 'FLAGS.*BIND_NOW' <<<"$dynamique" || { echo "$programme : pas de BIND_NOW" >&2; exit 1; }
  grep -q GNU_RELRO <<<"$segments" || { echo "$programme : pas de RELRO" >&2; exit 1; }
  grep -q __stack_chk_fail <<<"$symboles" || { echo "$programme : pas de protection de pile" >&2; exit 1; }
  ! grep -q '\.symtab\|\.debug_\|\.comment' <<<"$sections" || { echo "$programme : pas dépouillé" >&2; exit 1; }
done
echo "orvanne, orvanne-robot : PIE, RELRO, BIND_NOW, protection de pile, dépouillés"

"$bin/orvanne-robot" --help >/dev/null
echo "orvanne-robot --help : ok"

# The simulator prints its device on a line of its own.
"$bin/orvanne-robot" --intervalle 150 --verbeux >"$temp/robot.txt" 2>&1 &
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

# The simulator prints every burst, marked "(perdue)" when nobody holds the line
# open, and says "ne lit plus" when the reader stops reading: wait until ten
# bursts have reached orvanne while it keeps running.
recues=0
for _ in $(seq 200); do
  kill -0 "$orvanne_pid" 2>/dev/null || break
  recues=$(grep '^Salve : ' "$temp/robot.txt" | grep -vc '(perdue)' || true)
  [ "$recues" -ge 10 ] && break
  sleep 0.05
done
kill -0 "$orvanne_pid" 2>/dev/null ||
  { cat "$temp/orvanne.txt"; echo "orvanne s'est arrêté pendant la réception" >&2; exit 1; }
[ "$recues" -ge 10 ] ||
  { cat "$temp/robot.txt"; echo "orvanne n'a reçu que $recues salves sur 10" >&2; exit 1; }
! grep -q "ne lit plus" "$temp/robot.txt" ||
  { cat "$temp/robot.txt"; echo "orvanne a cessé de lire la ligne" >&2; exit 1; }
echo "orvanne a reçu $recues salves sans s'arrêter"
kill -TERM "$orvanne_pid"
code=0
wait "$orvanne_pid" || code=$?
orvanne_pid=""
[ "$code" -eq 0 ] || { cat "$temp/orvanne.txt"; echo "orvanne a fini avec le code $code" >&2; exit 1; }
echo "orvanne : arrêt propre sur SIGTERM"
