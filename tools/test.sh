#!/usr/bin/env bash
# Everything the continuous integration runs, in this order:
#   1. installs what the build and the checks need (the Debian packages listed in
#      tools/paquets.sh) when it is missing;
#   2. the connection check (tools/verifier_connect.py), after making sure it
#      still catches a lambda connected without a context object;
#   3. the format check (tools/verifier_format.sh);
#   4. the build in build/ (RelWithDebInfo, warnings as errors) and
#   5. every test there (ctest, headless);
#   6. the Debian package check (tools/verifier_paquet.sh);
#   7. the demo check (tools/verifier_demo.sh, headless);
#   8. the accessibility check (tools/verifier_accessibilite.sh, under Xvfb);
#   9. fuzzing (tools/fuzz.sh: the kept inputs, then 20 s per target);
#  10. the sanitizer pass: a Debug build in build-sanitizers/ with AddressSanitizer
#      and UndefinedBehaviorSanitizer, without the benchmarks, and every test again.
#
#   tools/test.sh              everything
#   tools/test.sh --rapide     fuzzes 3 s per target instead of 20 and skips step 10
#   tools/test.sh --duree=N    fuzzes N seconds per target (also with --rapide)
#
# ORVANNE_JOBS sets how many compilations and tests run at once (all the
# processors by default); ORVANNE_DELAI_TEST, in seconds, how long one test program
# may run before ctest stops it (300 by default: the slowest takes about 30 s alone,
# several times that on a loaded machine or under the sanitizers).
set -euo pipefail

# Checked before anything runs: a mistake here would otherwise only show when the
# fuzzing starts, minutes later. The options go on to tools/fuzz.sh as they are.
rapide=0
for option in "$@"; do
  case $option in
    --rapide) rapide=1 ;;
    --duree=*)
      # The same rule as tools/fuzz.sh: whole seconds, more than 0.
      [[ ${option#--duree=} =~ ^[1-9][0-9]*$ ]] || {
        echo "tools/test.sh : --duree attend un nombre entier de secondes plus grand que 0, pas « ${option#--duree=} »" >&2
        exit 2
      }
      ;;
    *) echo "tools/test.sh : option inconnue « $option » (possibles : --rapide, --duree=N)" >&2; exit 2 ;;
  esac
done

delai_test=${ORVANNE_DELAI_TEST:-300}
[[ $delai_test =~ ^[1-9][0-9]*$ ]] || {
  echo "tools/test.sh : ORVANNE_DELAI_TEST attend un nombre entier de secondes plus grand que 0, pas « $delai_test »" >&2
  exit 2
}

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
  ctest --test-dir "$dossier" --output-on-failure -j "$jobs" --timeout "$delai_test"
}

verifier_connexions
tools/verifier_format.sh
construire_et_tester build -DCMAKE_BUILD_TYPE=RelWithDebInfo
tools/verifier_paquet.sh build
tools/verifier_demo.sh
tools/verifier_accessibilite.sh build
tools/fuzz.sh "$@"
if ((rapide == 0)); then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    construire_et_tester build-sanitizers -DCMAKE_BUILD_TYPE=Debug -DORVANNE_SANITIZE=ON -DORVANNE_BUILD_BENCH=OFF
fi
