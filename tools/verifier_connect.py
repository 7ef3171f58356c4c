#!/usr/bin/env python3
"""Fails when a signal is connected to a lambda or a function without a context
object, listing file:line for each.

A connection without a context object outlives whatever its lambda captures: the
lambda keeps running after the object it uses is gone, and is never queued to the
object's thread. QT_NO_CONTEXTLESS_CONNECT rejects such calls only from Qt 6.7 on,
so until the Qt in use enforces it this script does.

Caught:  connect(sender, &Class::signal, functor)          three arguments
         QTimer::singleShot(delay, functor)                 two arguments
         QTimer::singleShot(delay, Qt::TimerType, functor)
         SIGNAL(...) / SLOT(...)                            string-based connections

Usage: tools/verifier_connect.py [FILE_OR_FOLDER...]
With no argument, checks the project's C++ sources.
"""

import pathlib
import re
import sys

RACINE = pathlib.Path(__file__).resolve().parent.parent
DOSSIERS_PAR_DEFAUT = ["settings", "reception", "ui", "tools", "tests", "bench", "main.cpp"]
EXTENSIONS = {".cpp", ".h", ".hpp", ".cc", ".cxx"}
DOSSIERS_IGNORES = {"build", ".git"}


def Sans_Commentaires_Ni_Textes(source):
    """The source with comments and string/char literals blanked out, keeping every
    newline so that offsets still give the right line numbers."""
    sortie = []
    i, n = 0, len(source)

    def Blanc(texte):
        return "".join(c if c == "\n" else " " for c in texte)

    while i < n:
        c = source[i]
        if source.startswith("//", i):
            fin = source.find("\n", i)
            fin = n if fin < 0 else fin
            sortie.append(Blanc(source[i:fin]))
            i = fin
        elif source.startswith("/*", i):
            fin = source.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            sortie.append(Blanc(source[i:fin]))
            i = fin
        elif c == "R" and source.startswith('R"', i) and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")):
            ouverture = source.find("(", i + 2)
            delimiteur = source[i + 2:ouverture]
            fin = source.find(")" + delimiteur + '"', ouverture)
            fin = n if fin < 0 else fin + len(delimiteur) + 2
            sortie.append('""' + Blanc(source[i + 2:fin]))
            i = fin
        elif c in "\"'":
            # A quote right after a digit is a digit separator (1'000), not a literal.
            if c == "'" and i > 0 and source[i - 1].isalnum():
                sortie.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            fin = min(j + 1, n)
            sortie.append(c + Blanc(source[i + 1:fin - 1]) + c)
            i = fin
        else:
            sortie.append(c)
            i += 1
    return "".join(sortie)


def Fin_Modele(texte, debut):
    """Offset just past the '>' closing the template argument list opened at
    texte[debut] == '<', or None when that '<' is a comparison."""
    profondeur, parentheses = 0, 0
    for j in range(debut, len(texte)):
        c = texte[j]
        if c == "<":
            profondeur += 1
        elif c == ">":
            profondeur -= 1
            if profondeur == 0:
                return j + 1
        elif c == "(":
            parentheses += 1
        elif c == ")":
            parentheses -= 1
            if parentheses < 0:
                return None
        elif c in ";{}":
            return None
    return None


def Arguments(texte, ouverture):
    """The top-level arguments of the call whose '(' is at texte[ouverture], or None
    when the parenthesis is never closed."""
    arguments, courant = [], []
    profondeur = 0
    j = ouverture + 1
    while j < len(texte):
        c = texte[j]
        if c == "<" and j > 0 and (texte[j - 1].isalnum() or texte[j - 1] == "_"):
            fin = Fin_Modele(texte, j)
            if fin is not None:
                courant.append(texte[j:fin])
                j = fin
                continue
        if c in "([{":
            profondeur += 1
        elif c in ")]}":
            if profondeur == 0:
                arguments.append("".join(courant).strip())
                return [] if arguments == [""] else arguments
            profondeur -= 1
        elif c == "," and profondeur == 0:
            arguments.append("".join(courant).strip())
            courant = []
            j += 1
            continue
        courant.append(c)
        j += 1
    return None


APPEL = re.compile(r"(?<![\w])(connect|singleShot|SIGNAL|SLOT)\s*\(")


def Fautes(chemin):
    source = chemin.read_text(encoding="utf-8", errors="replace")
    texte = Sans_Commentaires_Ni_Textes(source)
    lignes = source.splitlines()
    fautes = []
    for m in APPEL.finditer(texte):
        nom = m.group(1)
        arguments = Arguments(texte, m.end() - 1)
        if arguments is None:
            continue
        if nom == "connect":
            fautif = len(arguments) == 3
        elif nom == "singleShot":
            fautif = len(arguments) == 2 or (len(arguments) == 3 and arguments[1].startswith("Qt::"))
        else:
            fautif = True
        if fautif:
            numero = texte.count("\n", 0, m.start()) + 1
            fautes.append((numero, nom, lignes[numero - 1].strip()))
    return fautes


def Sources(chemins):
    for chemin in chemins:
        if chemin.is_file():
            yield chemin
        elif chemin.is_dir():
            for fichier in sorted(chemin.rglob("*")):
                if fichier.suffix in EXTENSIONS and fichier.is_file() \
                        and not DOSSIERS_IGNORES.intersection(fichier.relative_to(chemin).parts):
                    yield fichier
        else:
            print(f"verifier_connect : « {chemin} » introuvable", file=sys.stderr)
            sys.exit(2)


def main():
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--aide", "--help"):
        print(__doc__.strip())
        return 0
    chemins = [pathlib.Path(a) for a in sys.argv[1:]] or [RACINE / d for d in DOSSIERS_PAR_DEFAUT]
    total, nombre_fichiers = 0, 0
    for fichier in Sources(chemins):
        nombre_fichiers += 1
        for numero, nom, ligne in Fautes(fichier):
            total += 1
            affiche = fichier.relative_to(RACINE) if fichier.is_relative_to(RACINE) else fichier
            quoi = "connexion par texte" if nom in ("SIGNAL", "SLOT") else "sans objet de contexte"
            print(f"{affiche}:{numero}: {nom} {quoi} : {ligne}")
    if total:
        print(f"verifier_connect : {total} connexion(s) à corriger (donner un objet de contexte : "
              f"connect(émetteur, &Signal, contexte, fonction))", file=sys.stderr)
        return 1
    print(f"connexions : {nombre_fichiers} fichiers vérifiés, toutes ont un objet de contexte")
    return 0


if __name__ == "__main__":
    sys.exit(main())
