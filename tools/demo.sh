#!/usr/bin/env bash
# Orvanne without a robot, in one command: installs what is missing (Debian),
# builds into build/, starts the robot simulator on a pseudo-terminal and starts
# Orvanne on it, with a settings folder of its own so the user's settings are never
# touched. Closing Orvanne (or Ctrl-C) stops the simulator and removes that folder.
set -euo pipefail

depot=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd -P)
readonly depot
# shellcheck source=tools/paquets.sh
source "$depot/tools/paquets.sh"
readonly construction="$depot/build"
readonly robot="$construction/tools/orvanne-robot/orvanne-robot"
readonly orvanne="$construction/orvanne"

usage() {
    cat <<'TXT'
Utilisation : tools/demo.sh [--sans-installation] [--headless SECONDES] [-- OPTIONS DU SIMULATEUR]

Démonstration d'Orvanne sans robot : installe les paquets manquants (apt-get,
avec sudo si besoin), construit le programme dans build/, lance le simulateur
de robot (orvanne-robot) sur un pseudo-terminal, puis Orvanne, dont le port 1
est relié à ce pseudo-terminal par des réglages temporaires : vos propres
réglages ne sont ni lus ni modifiés. Fermer Orvanne arrête le simulateur et
efface les réglages temporaires.

  --sans-installation   n'installe rien (les paquets sont déjà là)
  --headless SECONDES   sans fenêtre (QT_QPA_PLATFORM=offscreen), arrête Orvanne
                        au bout de ce temps ; échoue si Orvanne s'arrête avant ou
                        n'a jamais ouvert le pseudo-terminal
  -h, --aide, --help    affiche cette aide
  -- OPTIONS            passées telles quelles au simulateur
                        (voir build/tools/orvanne-robot/orvanne-robot --aide)

Exemples :
  tools/demo.sh
  tools/demo.sh --sans-installation -- --aleatoire --intervalle 400
  tools/demo.sh -- --anomalie coupee,index7 --anomalie-une-sur 2
  tools/demo.sh -- --valeurs --avec-trames 9 --intervalle 10
TXT
}

erreur() {
    printf 'demo.sh : %s\n' "$1" >&2
    exit "${2:-1}"
}

installer=1
duree_sans_fenetre=""
arguments_robot=()
while (($#)); do
    case $1 in
        --sans-installation) installer=0 ;;
        --headless | --headless=*)
            if [[ $1 == *=* ]]; then valeur=${1#*=}; else shift; valeur=${1-}; fi
            [[ $valeur =~ ^[1-9][0-9]{0,5}$ ]] \
                || erreur "--headless attend un nombre de secondes, pas « $valeur »" 2
            duree_sans_fenetre=$valeur ;;
        -h | --aide | --help) usage; exit 0 ;;
        --) shift; arguments_robot=("$@"); break ;;
        *) erreur "option inconnue : « $1 » (les options du simulateur vont après --)" 2 ;;
    esac
    shift
done

if ((installer)); then
    installer_paquets_manquants "${Paquets_Construction[@]}" \
        || erreur "relancez avec --sans-installation si les paquets sont déjà là"
fi

# An existing build folder keeps its own settings; a new one is made with Ninja.
if [[ ! -f $construction/CMakeCache.txt ]]; then
    cmake -S "$depot" -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$construction" --target orvanne orvanne-robot

if [[ -z $duree_sans_fenetre && -z ${DISPLAY-} && -z ${WAYLAND_DISPLAY-} && -z ${QT_QPA_PLATFORM-} ]]; then
    erreur "aucun affichage graphique (DISPLAY et WAYLAND_DISPLAY sont vides) : lancez la démonstration depuis le bureau, ou essayez --headless 10"
fi

dossier=$(mktemp -d "${TMPDIR:-/tmp}/orvanne-demo.XXXXXX")
readonly dossier
journal="$dossier/orvanne-robot.txt"
robot_pid=""
orvanne_pid=""
suivi_pid=""

# Runs once, however the script ends: Orvanne closed, Ctrl-C, an error.
# shellcheck disable=SC2317 # reached through the trap
nettoyer() {
    trap - EXIT INT TERM HUP
    if [[ -n $orvanne_pid ]]; then
        kill -TERM "$orvanne_pid" 2>/dev/null || true
        wait "$orvanne_pid" 2>/dev/null || true
    fi
    if [[ -n $robot_pid ]]; then
        kill -TERM "$robot_pid" 2>/dev/null || true
        wait "$robot_pid" 2>/dev/null || true
    fi
    if [[ -n $suivi_pid ]]; then
        # tail ends by itself once the simulator is gone, after its last lines.
        wait "$suivi_pid" 2>/dev/null || true
    fi
    rm -rf -- "$dossier"
}
trap nettoyer EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

"$robot" "${arguments_robot[@]}" >"$journal" &
robot_pid=$!

peripherique=""
for ((essai = 0; essai < 100; essai++)); do
    if ligne=$(grep -m 1 '^Périphérique : ' "$journal"); then
        peripherique=${ligne#Périphérique : }
        break
    fi
    kill -0 "$robot_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $peripherique ]]; then
    etat=0
    wait "$robot_pid" || etat=$?
    robot_pid=""
    cat -- "$journal"
    # The simulator printed its help, or refused its options (it said why).
    ((etat == 0)) && exit 0
    erreur "le simulateur ne s'est pas lancé (état $etat)"
fi
# The path goes into a settings file: accept a plain device path only.
[[ $peripherique =~ ^/dev/[A-Za-z0-9._/+-]+$ ]] \
    || erreur "chemin de périphérique inattendu : « $peripherique »"

tail -n +1 -s 0.2 -f --pid="$robot_pid" -- "$journal" &
suivi_pid=$!

mkdir -p -- "$dossier/Orvanne"
printf '[Ports]\nCom1=%s\n' "$peripherique" >"$dossier/Orvanne/Orvanne.conf"

# Orvanne reads its help file from the current folder, where the build puts it.
cd -- "$construction"
if [[ -n $duree_sans_fenetre ]]; then
    XDG_CONFIG_HOME=$dossier QT_QPA_PLATFORM=offscreen "$orvanne" &
else
    XDG_CONFIG_HOME=$dossier "$orvanne" &
fi
orvanne_pid=$!

etat=0
if [[ -n $duree_sans_fenetre ]]; then
    for ((essai = 0; essai < duree_sans_fenetre * 10; essai++)); do
        kill -0 "$orvanne_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$orvanne_pid" 2>/dev/null; then
        kill -TERM "$orvanne_pid"
        wait "$orvanne_pid" || true
    else
        wait "$orvanne_pid" || etat=$?
        echo "demo.sh : orvanne s'est arrêté avant la fin du temps prévu (état $etat)" >&2
        ((etat != 0)) || etat=1
    fi
    orvanne_pid=""
    if [[ $peripherique == /dev/pts/* ]] && ! grep -q '^Le périphérique est ouvert' "$journal"; then
        echo "demo.sh : orvanne n'a pas ouvert le périphérique du simulateur ($peripherique)" >&2
        etat=1
    fi
else
    wait "$orvanne_pid" || etat=$?
    orvanne_pid=""
fi
exit "$etat"
