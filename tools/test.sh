#!/usr/bin/env bash
# Installs what the build and the checks need (Debian 12 packages, listed in
# tools/paquets.sh) when it is missing, checks that every connection has a
# context object, builds the program with warnings as errors, runs every test,
# checks the Debian package and the demo, then builds and runs the tests once
# more under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   tools/test.sh              everything
#   tools/test.sh --rapide     skip the sanitizer pass
#
# ORVANNE_JOBS sets how many compilations and tests run at once (all the
# processors by default).
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$racine"
# shellcheck source=tools/paquets.sh
source tools/paquets.sh

installer_paquets_manquants "${Paquets_Construction[@]}" "${Paquets_Verification[@]}"

jobs=${ORVANNE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

# The check itself must fail on a lambda connected without a context object.
verifier_connexions() {
  cat >"$temp/sans_contexte.cpp" <<'CPP'
void Brancher(QTimer *minuterie, QObject *fenetre)
{
    QObject::connect(minuterie, &QTimer::timeout, [fenetre] { fenetre->close(); });
    QObject::connect(minuterie, &QTimer::timeout, fenetre, [fenetre] { fenetre->close(); });
}
CPP
  if tools/verifier_connect.py "$temp" >"$temp/sortie.txt" 2>&1 \
      || ! grep -q 'sans_contexte\.cpp:3: ' "$temp/sortie.txt" \
      || grep -q 'sans_contexte\.cpp:4: ' "$temp/sortie.txt"; then
    cat "$temp/sortie.txt"
    echo "tools/verifier_connect.py ne repère pas un connect sans objet de contexte" >&2
    exit 1
  fi
  tools/verifier_connect.py
}

construire_et_tester() {
  local dossier=$1; shift
  cmake -S . -B "$dossier" -G Ninja -DORVANNE_WERROR=ON "$@"
  cmake --build "$dossier" -j "$jobs"
  ctest --test-dir "$dossier" --output-on-failure -j "$jobs"
}

verifier_connexions
tools/verifier_format.sh
construire_et_tester build -DCMAKE_BUILD_TYPE=RelWithDebInfo
tools/verifier_paquet.sh build
tools/verifier_demo.sh
tools/verifier_accessibilite.sh build
tools/fuzz.sh "$@"
if [ "${1:-}" != "--rapide" ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    construire_et_tester build-sanitizers -DCMAKE_BUILD_TYPE=Debug -DORVANNE_SANITIZE=ON -DORVANNE_BUILD_BENCH=OFF
fi
