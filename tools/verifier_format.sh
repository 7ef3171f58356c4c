#!/usr/bin/env bash
# Fails when a C++ source is not laid out as .clang-format says, listing what
# clang-format would change. To lay a file out: clang-format -i FILE.
#
#   tools/verifier_format.sh [FILE_OR_FOLDER...]   (the project's sources by default)
set -euo pipefail

racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$racine"

# The version Debian 12 ships: another version may lay the same code out differently.
clang_format=clang-format
command -v clang-format-14 >/dev/null && clang_format=clang-format-14
command -v "$clang_format" >/dev/null \
  || { echo "verifier_format.sh : clang-format introuvable (paquet clang-format)" >&2; exit 2; }

(($#)) || set -- settings reception ui tools tests bench fuzz main.cpp
mapfile -d '' sources < <(find "$@" -name build -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
((${#sources[@]})) || { echo "verifier_format.sh : aucun source trouvé" >&2; exit 2; }

if ! "$clang_format" --dry-run --Werror "${sources[@]}"; then
  echo "verifier_format.sh : mise en forme à corriger (clang-format -i FICHIER)" >&2
  exit 1
fi
echo "mise en forme : ${#sources[@]} fichiers conformes à .clang-format"
