#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) when it is missing, builds
# the program with warnings as errors, runs every test, checks the Debian package
# and the demo, then builds and runs the tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer.
#
#   tools/test.sh              everything
#   tools/test.sh --rapide     skip the sanitizer pass
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$racine"

paquets=(build-essential cmake ninja-build pkg-config
         qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
         libbenchmark-dev fonts-liberation2 fonts-dejavu-core)

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation des paquets manquants : ${manquants[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${manquants[@]}"
fi

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

construire_et_tester() {
  local dossier=$1; shift
  cmake -S . -B "$dossier" -G Ninja -DORVANNE_WERROR=ON "$@"
  cmake --build "$dossier" -j "$jobs"
  ctest --test-dir "$dossier" --output-on-failure -j "$jobs"
}

construire_et_tester build -DCMAKE_BUILD_TYPE=RelWithDebInfo
tools/verifier_paquet.sh build
tools/verifier_demo.sh
if [ "${1:-}" != "--rapide" ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    construire_et_tester build-sanitizers -DCMAKE_BUILD_TYPE=Debug -DORVANNE_SANITIZE=ON -DORVANNE_BUILD_BENCH=OFF
fi
