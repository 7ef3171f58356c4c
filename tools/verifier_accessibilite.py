#!/usr/bin/python3
"""Reads Orvanne through the accessibility bus, as a screen reader does.

Run inside a desktop session that has an accessibility bus (verifier_accessibilite.sh
makes one under Xvfb). Starts the robot simulator on a pseudo-terminal, then Orvanne
with a settings folder of its own whose port 1 is that pseudo-terminal; finds the
receiver window by role and name, reads its labels and the reception area's text once
a frame has arrived, presses "Effacement de la zone de réception" through its action
and sees the area empty. Exit status 0 when all of that holds, 1 otherwise.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

RECEPTEUR = "Kessimo"
ZONE = "Zone de réception"
EFFACER = "Effacement de la zone de réception"
ETIQUETTES = [
    "Port Com  1",
    "Vitesse : 4800 Bauds",
    "Parité : N",
    "Nombre de bits de données : 8",
    "Nombre de bits d'arrêt : 1",
    "Contrôle de flux : comNone",
]
BARRES = [f"Barre {i}" for i in range(8)]


class Echec(Exception):
    pass


def attendre(condition, delai, quoi):
    """The first true value condition() gives within delai seconds."""
    limite = time.monotonic() + delai
    while True:
        try:
            valeur = condition()
        except Exception:  # the tree changes under us while the program starts
            valeur = None
        if valeur:
            return valeur
        if time.monotonic() > limite:
            raise Echec(f"délai dépassé : {quoi}")
        time.sleep(0.1)


def descendants(racine, profondeur=0):
    if racine is None or profondeur > 30:
        return
    yield racine
    for i in range(racine.childCount):
        yield from descendants(racine.getChildAtIndex(i), profondeur + 1)


def application(pid):
    bureau = pyatspi.Registry.getDesktop(0)
    for i in range(bureau.childCount):
        app = bureau.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def trouver(racine, role, nom):
    for acc in descendants(racine):
        if acc.getRole() == role and acc.name == nom:
            return acc
    return None


def texte(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def peripherique_du_robot(sortie):
    """The device the simulator printed in its output file, once it has."""

    def peripherique():
        sortie.seek(0)
        m = re.search(r"^Périphérique : (/dev/\S+)$", sortie.read(), re.M)
        return m.group(1) if m else None

    return attendre(peripherique, 10, "le simulateur n'a pas donné son périphérique")


def verifier(orvanne, robot):
    # The output file closes before its folder goes, and the processes stop before
    # either, whatever fails on the way (a simulator that never gives its device too).
    with tempfile.TemporaryDirectory(prefix="orvanne-a11y.") as dossier, \
            open(os.path.join(dossier, "robot.txt"), "w+") as sortie_robot:
        robot_p = orvanne_p = None
        try:
            # One frame every two seconds: once cleared, the area stays empty long enough to see it.
            robot_p = subprocess.Popen([robot, "--intervalle", "2000"], stdout=sortie_robot,
                                       stderr=subprocess.STDOUT)
            chemin = peripherique_du_robot(sortie_robot)
            os.makedirs(os.path.join(dossier, "Orvanne"))
            with open(os.path.join(dossier, "Orvanne", "Orvanne.conf"), "w") as conf:
                conf.write(f"[Ports]\nCom1={chemin}\n")
            environnement = dict(os.environ, XDG_CONFIG_HOME=dossier, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            environnement.pop("QT_QPA_PLATFORM", None)  # the real X display, not offscreen
            orvanne_p = subprocess.Popen([orvanne], env=environnement, cwd=dossier)

            app = attendre(lambda: application(orvanne_p.pid), 30, "Orvanne n'apparaît pas sur le bus")
            try:
                recepteur = attendre(lambda: trouver(app, pyatspi.ROLE_FRAME, RECEPTEUR), 30,
                                     f"pas de fenêtre « {RECEPTEUR} »")
            except Echec:
                print("ce que le bus montre d'Orvanne :", file=sys.stderr)
                for acc in descendants(app):
                    print(f"  {acc.getRoleName()} « {acc.name} »", file=sys.stderr)
                raise
            print(f"fenêtre trouvée : {recepteur.name} ({recepteur.getRoleName()})")

            noms = attendre(lambda: {a.name for a in descendants(recepteur)
                                     if a.getRole() == pyatspi.ROLE_LABEL} >= set(ETIQUETTES) and
                            [a.name for a in descendants(recepteur) if a.getRole() == pyatspi.ROLE_LABEL],
                            20, "les étiquettes des réglages")
            print("étiquettes : " + " | ".join(noms))
            barres = [a.name for a in descendants(recepteur) if a.getRole() == pyatspi.ROLE_SCROLL_BAR]
            if not set(BARRES) <= set(barres):
                raise Echec(f"barres attendues {BARRES}, trouvées {barres}")

            zone = trouver(recepteur, pyatspi.ROLE_TEXT, ZONE)
            if zone is None:
                raise Echec(f"pas de zone de texte « {ZONE} »")
            recu = attendre(lambda: "FF 0 " in texte(zone) and texte(zone), 30, "aucune trame dans la zone")
            print(f"zone de réception : {recu!r}")

            bouton = trouver(recepteur, pyatspi.ROLE_PUSH_BUTTON, EFFACER)
            if bouton is None:
                raise Echec(f"pas de bouton « {EFFACER} »")
            actions = bouton.queryAction()
            noms_actions = [actions.getName(i) for i in range(actions.nActions)]
            appui = next((i for i, n in enumerate(noms_actions) if n.lower() in ("press", "click")), None)
            if appui is None:
                raise Echec(f"le bouton n'offre pas d'appui : {noms_actions}")
            actions.doAction(appui)
            attendre(lambda: texte(zone) == "", 10, "la zone ne s'est pas vidée")
            print(f"« {EFFACER} » pressé ({noms_actions[appui]}) : zone vide")

            # Read from outside all along, the program still ends as it should on SIGTERM.
            orvanne_p.terminate()
            etat = orvanne_p.wait(30)
            if etat != 0:
                raise Echec(f"Orvanne s'est terminé avec l'état {etat} au lieu de 0")
        finally:
            for p in (orvanne_p, robot_p):
                if p is not None and p.poll() is None:
                    p.terminate()
                    try:
                        p.wait(10)
                    except subprocess.TimeoutExpired:
                        p.kill()
                        p.wait()


def main():
    analyse = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    analyse.add_argument("orvanne")
    analyse.add_argument("robot")
    arguments = analyse.parse_args()
    try:
        verifier(os.path.abspath(arguments.orvanne), os.path.abspath(arguments.robot))
    except Echec as echec:
        print(f"verifier_accessibilite : {echec}", file=sys.stderr)
        return 1
    print("accessibilité : fenêtre, étiquettes, barres, texte reçu et effacement vus sur le bus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
