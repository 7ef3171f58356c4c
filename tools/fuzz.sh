#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), replays every input kept in fuzz/corpus/<target>/ (the
# seeds and the findings of earlier runs), then fuzzes each target for a bounded time
# and prints its executions per second and total runs. Fails on any finding; each
# finding is copied into fuzz/corpus/<target>/ as a regression input, to be committed
# with its fix.
#
#   tools/fuzz.sh              about 20 s per target
#   tools/fuzz.sh --rapide     about 3 s per target
#   tools/fuzz.sh --duree=N    N seconds per target (whole seconds, more than 0), with
#                              or without --rapide
#
# ORVANNE_JOBS sets how many compilations run at once (all the processors by default).
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$racine"

duree=20
duree_donnee=
for option in "$@"; do
  case $option in
    --rapide) [ -n "$duree_donnee" ] || duree=3 ;;
    --duree=*)
      duree=${option#--duree=}
      duree_donnee=1
      # libFuzzer reads 0 (and an empty or unreadable time) as "no limit": the run would never end.
      if ! [[ $duree =~ ^[1-9][0-9]*$ ]]; then
        echo "tools/fuzz.sh : --duree attend un nombre entier de secondes plus grand que 0, pas « $duree »" >&2
        exit 2
      fi
      ;;
    *) echo "tools/fuzz.sh : option inconnue « $option »" >&2; exit 2 ;;
  esac
done

# shellcheck source=tools/paquets.sh
source tools/paquets.sh
# Both are in Paquets_Verification; the rest of the build's packages are taken to be there.
installer_paquets_manquants clang libfuzzer-14-dev

construction=build-fuzz
cmake -S . -B "$construction" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANNE_WERROR=ON -DORVANNE_SANITIZE=ON -DORVANNE_FUZZ=ON \
  -DORVANNE_BUILD_TESTS=OFF -DORVANNE_BUILD_BENCH=OFF >/dev/null
cmake --build "$construction" -j "${ORVANNE_JOBS:-$(nproc)}" --target cibles_fuzz

# The longest input each target is given: the literal scan the decoder is checked
# against copies the buffer on every cut, so its inputs stay short.
declare -A longueur_maximale=([decodeur]=4096 [nombres]=1024 [texte_aide]=4096 [stockage]=4096 [recherche]=4096 [adresse_reseau]=1024
                            [lecteur_valeurs]=16384)
# The largest single allocation, in MB, past which a target has a finding: a settings file
# of a few kilobytes needs nothing near it (Qt decoding a "@Variant(…)" asked for gigabytes).
declare -A allocation_maximale=([stockage]=64)
cibles=(decodeur nombres texte_aide stockage recherche adresse_reseau lecteur_valeurs)

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A finding's files, renamed for the corpus: trouvaille-crash-<sha1>, trouvaille-leak-…
garder_trouvailles() {
  local cible=$1 dossier=$2 fichier garde=0
  for fichier in "$dossier"/*; do
    [ -f "$fichier" ] || continue
    cp "$fichier" "fuzz/corpus/$cible/trouvaille-$(basename "$fichier")"
    echo "  gardé comme entrée de régression : fuzz/corpus/$cible/trouvaille-$(basename "$fichier")"
    rm -f "$fichier"
    garde=1
  done
  [ $garde -eq 1 ]
}

echec=0
resume=()
for cible in "${cibles[@]}"; do
  programme=$construction/fuzz/fuzz_$cible
  depot=fuzz/corpus/$cible
  travail=$construction/corpus-fuzz/$cible     # what the fuzzer adds; the repository's corpus stays as it is
  trouvailles=$construction/trouvailles/$cible
  journal=$construction/journaux/$cible.log
  mkdir -p "$depot" "$travail" "$trouvailles" "$(dirname "$journal")"
  rm -f "$trouvailles"/*
  options=(-print_final_stats=1 -timeout=10 -max_len="${longueur_maximale[$cible]}"
           -artifact_prefix="$trouvailles/")
  [ -f "fuzz/$cible.dict" ] && options+=(-dict="fuzz/$cible.dict")
  limites=()
  [ -n "${allocation_maximale[$cible]:-}" ] && limites=(-malloc_limit_mb="${allocation_maximale[$cible]}")
  options+=("${limites[@]}")

  echo "== fuzz_$cible : entrées gardées, puis ${duree} s"
  # Each kept input whole, whatever its length: a regression input is run as it was found.
  mapfile -t gardees < <(find "$depot" -type f | sort)
  if [ ${#gardees[@]} -gt 0 ] \
     && ! "$programme" -artifact_prefix="$trouvailles/" "${limites[@]}" "${gardees[@]}" >"$journal" 2>&1; then
    rm -f "$trouvailles"/*   # copies of an input the corpus already holds
    grep -v '^\(Running\|Executed\): ' "$journal" | tail -n 40
    echo "ÉCHEC : fuzz_$cible échoue sur $(sed -n 's/^Running: //p' "$journal" | tail -n 1) (journal : $journal)"
    echec=1
    resume+=("fuzz_$cible : échec sur une entrée gardée")
    continue
  fi

  statut=0
  "$programme" "${options[@]}" -max_total_time="$duree" "$travail" "$depot" >"$journal" 2>&1 || statut=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -n 1)
  par_seconde=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$journal" | tail -n 1)
  trouve=0
  compgen -G "$trouvailles/*" >/dev/null && trouve=1
  if [ $statut -ne 0 ] || [ $trouve -eq 1 ]; then
    tail -n 40 "$journal"
    garder_trouvailles "$cible" "$trouvailles" || true
    echo "ÉCHEC : fuzz_$cible a trouvé une faute (code $statut, journal : $journal)"
    echec=1
    resume+=("fuzz_$cible : trouvaille après ${executions:-?} exécutions (${par_seconde:-?} par seconde)")
    continue
  fi
  resume+=("fuzz_$cible : ${executions} exécutions en ${duree} s, ${par_seconde} par seconde")
done

echo
printf '%s\n' "${resume[@]}"
exit $echec
