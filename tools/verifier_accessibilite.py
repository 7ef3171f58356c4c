#!/usr/bin/python3
"""Reads Orvanne through the accessibility bus, as a screen reader does.

Run inside a desktop session that has an accessibility bus (verifier_accessibilite.sh
makes one under Xvfb). Starts the robot simulator replaying two blocks on a
pseudo-terminal behind a link, then Orvanne with a settings folder of its own whose
port 1 is that link; finds the receiver window by role and name, reads its labels and
the reception area's text, then, as a screen reader does:
  - the text attributes over a frame that moved a bar, a frame that did not, and a
    byte outside any frame;
  - the sentence Ctrl+Alt+M says for the frame at the caret (a notification that
    shows, or an announcement event from Qt 6.8 on);
  - the line lost when the simulator stops, and back when it starts again, each
    announced once;
  - a bar set through its value, and its description read back;
  - the search opened with Ctrl+F, a pattern typed in its box, and the count read as
    the name of its label, following the pattern;
presses "Effacement de la zone de réception" through its action and sees the area
empty. Prints what a screen reader user hears at each step. Exit status 0 when all of
that holds, 1 otherwise.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

RECEPTEUR = "Kessimo"
ZONE = "Zone de réception"
EFFACER = "Effacement de la zone de réception"
MOTIF = "Motif cherché"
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


# The two blocks the simulator replays, then an hour's silence (it keeps the line open
# until it is stopped): a frame alone in its block, which moves bar 3 to 64, then one
# followed by another byte, which moves nothing. In the area: "FF 0 3 40 FF 0 2 80 41 ".
JOURNAL = """bloc 00:00:00.000 0 FF 00 03 40
bloc 00:00:00.500 500 FF 00 02 80 41
bloc 01:00:00.500 3600500 00
"""
TEXTE_ATTENDU = "FF 0 3 40 FF 0 2 80 41 "
# After the line comes back, one frame for bar 5, then silence again.
JOURNAL_REPRISE = """bloc 00:00:00.000 0 FF 00 05 10
bloc 01:00:00.000 3600000 00
"""


def attendre(condition, delai, quoi):
    """The first true value condition() gives within delai seconds; the events that
    arrive meanwhile are handled."""
    limite = time.monotonic() + delai
    contexte = GLib.MainContext.default()
    while True:
        while contexte.iteration(False):
            pass
        try:
            valeur = condition()
        except Exception:  # the tree changes under us while the program starts
            valeur = None
        if valeur:
            return valeur
        if time.monotonic() > limite:
            raise Echec(f"délai dépassé : {quoi}")
        time.sleep(0.05)


class Annonces:
    """What the reception area says, as a screen reader hears it wherever the focus
    is: the name of the area's notification each time it shows (Qt before 6.8), or
    the text of an announcement event (Qt 6.8 on)."""

    def __init__(self):
        self.zone = None
        self.entendues = []
        pyatspi.Registry.registerEventListener(self.evenement, "object:state-changed:showing",
                                               "object:announcement")

    def evenement(self, e):
        if self.zone is None:
            return
        if e.type == "object:announcement" and e.source == self.zone:
            self.entendues.append(str(e.any_data))
        elif (e.type.startswith("object:state-changed:showing") and e.detail1
              and e.source.getRole() == pyatspi.ROLE_NOTIFICATION and e.source.parent == self.zone):
            self.entendues.append(e.source.name)

    def attendre(self, debut, quoi):
        """The first sentence heard from now on that begins with `debut`."""
        deja = len(self.entendues)
        return attendre(lambda: next((a for a in self.entendues[deja:] if a.startswith(debut)), None), 30, quoi)

    def depuis(self, n):
        return self.entendues[n:]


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


def attributs(zone, position):
    """The attributes a screen reader reads at `position`, and the run they cover."""
    ensemble, debut, fin = zone.queryText().getAttributeRun(position, False)
    return dict(a.split(":", 1) for a in ensemble), debut, fin


def verifier_attributs(zone):
    """The marks as text attributes: over a frame that acted, one that did not, and
    the byte between them and the end, each run the mark's characters exactly.
    Qt's Linux bridge passes on the standard attributes only (colours, weight,
    underline); the mark's own (orvanne-trame…) reach a reader in process, and the
    sentence of Ctrl+Alt+M says them."""
    agie, debut, fin = attributs(zone, 1)
    if (debut, fin) != (0, 9) or agie.get("weight") != "700" or "bg-color" not in agie:
        raise Echec(f"attributs de la trame appliquée : {agie} sur {debut}-{fin}")
    print(f"attributs sur « FF 0 3 40 » (trame appliquée), caractères {debut} à {fin} : {agie}")
    vue, debut, fin = attributs(zone, 12)
    if (debut, fin) != (10, 19) or vue.get("underline") != "single" or "weight" in vue:
        raise Echec(f"attributs de la trame sans effet : {vue} sur {debut}-{fin}")
    print(f"attributs sur « FF 0 2 80 » (trame sans effet), caractères {debut} à {fin} : {vue}")
    rien, debut, fin = attributs(zone, 20)
    if rien or (debut, fin) != (19, len(TEXTE_ATTENDU)):
        raise Echec(f"attributs hors trame : {rien} sur {debut}-{fin}")
    print(f"attributs sur « 41 » (hors trame), caractères {debut} à {fin} : aucun")


def presser_ctrl_alt_m():
    """Ctrl+Alt+M from the keyboard, through the accessibility bus's synthesizer."""
    controle_alt = (1 << pyatspi.MODIFIER_CONTROL) | (1 << pyatspi.MODIFIER_ALT)
    pyatspi.Registry.generateKeyboardEvent(controle_alt, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        pyatspi.Registry.generateKeyboardEvent(ord("m"), None, pyatspi.KEY_SYM)
    finally:
        pyatspi.Registry.generateKeyboardEvent(controle_alt, None, pyatspi.KEY_UNLOCKMODIFIERS)


def donner_le_focus(pid, acc):
    """The keyboard to `acc`: its window first (under Xvfb no window manager gives it),
    then the control, through its accessible action."""
    fenetres = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name",
                               f"^{RECEPTEUR}$"], capture_output=True, text=True, timeout=30).stdout.split()
    if not fenetres:
        raise Echec(f"pas de fenêtre X « {RECEPTEUR} »")
    subprocess.run(["xdotool", "windowfocus", "--sync", fenetres[0]], check=True, timeout=30)
    actions = acc.queryAction()
    noms = [actions.getName(i) for i in range(actions.nActions)]
    if "SetFocus" not in noms:
        raise Echec(f"« {acc.name} » n'offre pas de prise du focus : {noms}")
    actions.doAction(noms.index("SetFocus"))
    attendre(lambda: acc.getState().contains(pyatspi.STATE_FOCUSED), 10, f"« {acc.name} » n'a pas le focus")


def verifier_marque_au_curseur(pid, zone, annonces):
    """Ctrl+Alt+M with the caret on each frame: the sentence is announced."""
    donner_le_focus(pid, zone)
    for position, debut in ((1, "Trame appliquée : barre 3 réglée à 64"),
                            (12, "Trame sans effet pour la barre 2, valeur 128 : suivie d'autres octets")):
        zone.queryText().setCaretOffset(position)
        attendre(lambda: zone.queryText().caretOffset == position, 10, "le curseur ne va pas à la trame")
        presser_ctrl_alt_m()
        phrase = annonces.attendre(debut, f"Ctrl+Alt+M au caractère {position} n'annonce pas « {debut} »")
        print(f"Ctrl+Alt+M au caractère {position} : « {phrase} »")


def verifier_barre_par_valeur(recepteur):
    """A bar set through its value, as a screen reader sets it: its description says so."""
    barre = trouver(recepteur, pyatspi.ROLE_SCROLL_BAR, "Barre 3")
    avant = barre.description
    barre.queryValue().currentValue = 200
    attendu = "Barre 3 : 200, déplacée à la main"
    description = attendre(lambda: barre.description.startswith(attendu) and barre.description, 10,
                           f"la description de la barre 3 ne suit pas sa valeur : {barre.description!r}")
    print(f"barre 3 mise à 200 par sa valeur : description « {avant} » devenue « {description} »")


def presser_touche(symbole, modificateurs=0):
    """One key from the keyboard, with `modificateurs` held, through the bus's synthesizer."""
    if modificateurs:
        pyatspi.Registry.generateKeyboardEvent(modificateurs, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        pyatspi.Registry.generateKeyboardEvent(symbole, None, pyatspi.KEY_SYM)
    finally:
        if modificateurs:
            pyatspi.Registry.generateKeyboardEvent(modificateurs, None, pyatspi.KEY_UNLOCKMODIFIERS)


def verifier_compte_recherche(pid, recepteur, zone):
    """Ctrl+F in the area, a pattern typed: the count is the name of the bar's label, as a
    screen reader reads it, and follows the pattern; Escape closes the bar."""
    donner_le_focus(pid, zone)
    presser_touche(ord("f"), 1 << pyatspi.MODIFIER_CONTROL)
    motif = attendre(lambda: trouver(recepteur, pyatspi.ROLE_TEXT, MOTIF), 10, f"pas de champ « {MOTIF} »")
    attendre(lambda: motif.getState().contains(pyatspi.STATE_FOCUSED), 10, f"« {MOTIF} » n'a pas le focus")
    for saisie, compte in (("FF0003??", "1 trouvée"), ("FF 00 ?? ??", "3 trouvées")):
        motif.queryEditableText().setTextContents(saisie)
        attendre(lambda: trouver(recepteur, pyatspi.ROLE_LABEL, compte), 10,
                 f"le compte « {compte} » n'est pas lu pour « {saisie} » : "
                 f"{[a.name for a in descendants(recepteur) if a.getRole() == pyatspi.ROLE_LABEL]}")
        print(f"recherche de « {saisie} » : le compte se lit « {compte} »")
    presser_touche(0xFF1B)  # Escape
    attendre(lambda: not motif.getState().contains(pyatspi.STATE_SHOWING), 10, "la recherche ne se ferme pas")


def peripherique_du_robot(sortie):
    """The device the simulator printed in its output file, once it has."""

    def peripherique():
        sortie.seek(0)
        m = re.search(r"^Périphérique : (/dev/\S+)$", sortie.read(), re.M)
        return m.group(1) if m else None

    return attendre(peripherique, 10, "le simulateur n'a pas donné son périphérique")


def lancer_robot(robot, dossier, journal, nom):
    chemin_journal = os.path.join(dossier, f"{nom}.journal")
    with open(chemin_journal, "w") as f:
        f.write(journal)
    sortie = open(os.path.join(dossier, f"{nom}.txt"), "w+")
    processus = subprocess.Popen([robot, "--rejouer", chemin_journal, "--lien", os.path.join(dossier, "robot")],
                                 stdout=sortie, stderr=subprocess.STDOUT)
    return processus, sortie


def arreter(processus):
    if processus is not None and processus.poll() is None:
        processus.terminate()
        try:
            processus.wait(10)
        except subprocess.TimeoutExpired:
            processus.kill()
            processus.wait()


def verifier(orvanne, robot):
    # The output files close before their folder goes, and the processes stop before
    # either, whatever fails on the way (a simulator that never gives its device too).
    with tempfile.TemporaryDirectory(prefix="orvanne-a11y.") as dossier:
        robot_p = reprise_p = orvanne_p = None
        sorties = []
        try:
            annonces = Annonces()
            robot_p, sortie = lancer_robot(robot, dossier, JOURNAL, "robot")
            sorties.append(sortie)
            peripherique_du_robot(sortie)
            lien = os.path.join(dossier, "robot")
            os.makedirs(os.path.join(dossier, "Orvanne"))
            with open(os.path.join(dossier, "Orvanne", "Orvanne.conf"), "w") as conf:
                conf.write(f"[Ports]\nCom1={lien}\n")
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
            annonces.zone = zone
            recu = attendre(lambda: texte(zone) == TEXTE_ATTENDU and texte(zone), 30,
                            f"la zone ne montre pas {TEXTE_ATTENDU!r} : {texte(zone)!r}")
            print(f"zone de réception : {recu!r}")

            verifier_attributs(zone)
            verifier_marque_au_curseur(orvanne_p.pid, zone, annonces)

            # The simulator stops: the line is lost, its link awaited; it starts again: back.
            vus = len(annonces.entendues)
            arreter(robot_p)
            perte = annonces.attendre("Liaison perdue : en attente de ", "la perte de la liaison n'est pas annoncée")
            print(f"simulateur arrêté : « {perte} »")
            reprise_p, sortie = lancer_robot(robot, dossier, JOURNAL_REPRISE, "reprise")
            sorties.append(sortie)
            retour = annonces.attendre("Liaison rétablie", "le retour de la liaison n'est pas annoncé")
            print(f"simulateur relancé : « {retour} »")
            attendre(lambda: texte(zone).endswith("FF 0 5 10 "), 30, "rien reçu après la reprise")
            entendues = [a for a in annonces.depuis(vus) if a.startswith("Liaison")]
            if entendues != [perte, retour]:
                raise Echec(f"la liaison devait être annoncée une fois perdue, une fois rétablie : {entendues}")

            verifier_barre_par_valeur(recepteur)
            verifier_compte_recherche(orvanne_p.pid, recepteur, zone)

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
            for p in (orvanne_p, robot_p, reprise_p):
                arreter(p)
            for sortie in sorties:
                sortie.close()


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
    print("accessibilité : fenêtre, étiquettes, barres, texte reçu, repères des trames, annonces, "
          "valeur d'une barre, compte de la recherche et effacement vus sur le bus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
