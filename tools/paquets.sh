# Debian 12 packages the project needs, in one place; sourced by tools/test.sh
# and tools/demo.sh. Adding a package is one line in one of the two lists.
# shellcheck shell=bash disable=SC2034 # the lists are read by the scripts that source this file

# To build and run the program and its simulator (what the demo needs). The
# fonts are the ones the windows are drawn for (Arial and Times New Roman metrics).
Paquets_Construction=(
    build-essential
    cmake
    ninja-build
    pkg-config
    qt6-base-dev
    qt6-serialport-dev
    qt6-translations-l10n
    libgl-dev
    fonts-liberation2
    fonts-dejavu-core
    file # CPack's Debian generator reads the binaries' types with it to find their library dependencies
)

# Besides, to run every check of tools/test.sh: benchmarks, the Debian package
# and its menu entry, fuzzing, formatting, the accessibility tree under a
# virtual display, the scripts' own helpers.
Paquets_Verification=(
    python3
    libbenchmark-dev
    lintian
    appstream
    desktop-file-utils
    clang
    libfuzzer-14-dev
    clang-format
    xvfb
    xauth # xvfb-run cannot start a display without it, and xvfb only recommends it
    at-spi2-core
    python3-pyatspi
    xdotool # gives the receiver the keyboard under Xvfb, which has no window manager to do it
    dbus-x11
)

# Installs those of the given packages that are missing, with apt-get (through
# sudo when not root, after an apt-get update). Without apt-get it only says
# what is needed and carries on: the build will tell what is really missing.
installer_paquets_manquants() {
    local script=${0##*/} manquants=() paquet
    if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
        printf '%s : apt-get introuvable, rien n'"'"'est installé ; il faut : %s\n' "$script" "$*" >&2
        return 0
    fi
    for paquet in "$@"; do
        dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed' \
            || manquants+=("$paquet")
    done
    if ((${#manquants[@]} == 0)); then
        echo "Paquets : tout est déjà installé."
        return 0
    fi
    local sudo=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            printf '%s : il manque %s ; installez-les en root (apt-get install)\n' "$script" "${manquants[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installation de : ${manquants[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${manquants[@]}"
}
