#!/usr/bin/python3
"""The receiver side by side with other programs on the same pty stream, under one X server.

Each program in turn, alternated round after round so that drift in the machine's load
falls on all of them, is measured on:
  - start-up: from the launch to its window mapped (median of the launches);
  - streaming: its CPU (every thread, from /proc/PID/task/*/schedstat) in % of a core and
    its RSS, while frames FF 00 i v arrive on a pty in 10 ms bursts at each rate asked;
  - frame to pixels: lone frames 300 ms apart, from the write of the last byte to the
    first change of its window's pixels the X server reports (the DAMAGE extension).
Figures are medians over the rounds, and each is also given as a ratio to the first
program (the receiver, or the baseline given with --base), measured in the same run;
a second table gives each receiver's figures as ratios to the floors and to CuteCom.

The programs: the receiver (--programme, opened on the pty with --peripherique), an
optional baseline receiver (--base, e.g. one built from another branch), the bare Qt
window (bench_fenetre_nue, start-up and RSS only: the floor), the two floors of reading
(bench_lecteur_nu, a plain read() loop with no window, streaming only; and
bench_lecteur_10hz, a bare Qt window that reads the line ten times a second, as rarely
as the receive cycle reads), and CuteCom when installed
(its session pointed at the pty, its Open button and Hex output box clicked through
XTEST at the places its 0.51 window has them; it is reported as not reading when the
pty's bytes stay unread). Runs its own Xvfb unless --affichage names a display.

Needs python3-xlib, Xvfb, xdotool (for CuteCom). Usage:
  bench/cote_a_cote.py --programme build/orvanne [--base other/orvanne] [--duree 60]
      [--debits 25600,256000] [--rondes 2] [--lancements 10] [--trames 30] [--pair non]
      [--phases demarrage,flux,pixels]
"""

import argparse
import fcntl
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty

from Xlib import X, display
from Xlib.ext import damage

PIDS_PROPRIETE = "_NET_WM_PID"


def mediane(valeurs):
    return statistics.median(valeurs) if valeurs else float("nan")


def centile(valeurs, p):
    if not valeurs:
        return float("nan")
    v = sorted(valeurs)
    return v[min(len(v) - 1, max(0, int(-(-p * len(v) // 1)) - 1))]


class Serveur_X:
    """Xvfb on a free display, or the display given."""

    def __init__(self, nom):
        self.processus = None
        if nom:
            self.nom = nom
            return
        lecture, ecriture = os.pipe()
        self.processus = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(ecriture,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(ecriture)
        numero = b""
        while not numero.endswith(b"\n"):
            octet = os.read(lecture, 1)
            if not octet:
                sys.exit("Xvfb did not start")
            numero += octet
        os.close(lecture)
        self.nom = ":" + numero.decode().strip()

    def arreter(self):
        if self.processus:
            self.processus.terminate()
            self.processus.wait()


class Ligne:
    """A pty: the robot writes to its master, the program reads its slave."""

    def __init__(self):
        self.maitre, self.esclave = os.openpty()
        tty.setraw(self.esclave)
        self.chemin = os.ttyname(self.esclave)

    def non_lus(self):
        return struct.unpack("i", fcntl.ioctl(self.esclave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def ecrire(self, octets):
        vue = memoryview(octets)
        while vue:
            vue = vue[os.write(self.maitre, vue):]

    def fermer(self):
        os.close(self.maitre)
        os.close(self.esclave)


def trames(nombre, hasard):
    return b"".join(bytes((0xFF, 0, hasard.randrange(7), hasard.randrange(256))) for _ in range(nombre))


class Programme:
    lit_la_ligne = True
    a_une_fenetre = True

    def __init__(self, nom, commande):
        self.nom, self.commande = nom, commande

    def lancer(self, ligne, affichage):
        self.dossier = tempfile.mkdtemp(prefix="cote-a-cote-")
        env = dict(os.environ, DISPLAY=affichage, HOME=self.dossier, XDG_CONFIG_HOME=self.dossier + "/.config",
                   XDG_RUNTIME_DIR=self.dossier, QT_QPA_PLATFORM="xcb")
        env.pop("QT_ACCESSIBILITY", None)
        self.preparer(ligne)
        self.processus = subprocess.Popen(self.arguments(ligne), env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        return self.processus

    def preparer(self, ligne):
        pass

    def arguments(self, ligne):
        return list(self.commande)

    def apres_affichage(self, fenetre, affichage):
        pass

    def arreter(self):
        self.processus.terminate()
        try:
            self.processus.wait(5)
        except subprocess.TimeoutExpired:
            self.processus.kill()
            self.processus.wait()
        shutil.rmtree(self.dossier, ignore_errors=True)


class Recepteur(Programme):
    def arguments(self, ligne):
        return list(self.commande) + ["--peripherique", ligne.chemin, "--vitesse", "256000"]


class Fenetre_Nue(Programme):
    lit_la_ligne = False


class Plancher(Programme):
    """A floor of reading: a small program of the bench given the pty's path."""

    def __init__(self, nom, commande, a_une_fenetre):
        super().__init__(nom, commande)
        self.a_une_fenetre = a_une_fenetre

    def arguments(self, ligne):
        return list(self.commande) + ["--peripherique", ligne.chemin]


class CuteCom(Programme):
    def preparer(self, ligne):
        dossier = os.path.join(self.dossier, ".config", "CuteCom")
        os.makedirs(dossier)
        with open(os.path.join(dossier, "CuteCom5.conf"), "w") as f:
            f.write("[sessions]\n1\\BaudRate=256000\n1\\DataBits=8\n1\\Device=%s\n1\\FlowControl=0\n"
                    "1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n1\\name=Default\nsize=1\n" % ligne.chemin)

    def apres_affichage(self, fenetre, affichage):
        hauteur = fenetre.get_geometry().height
        env = dict(os.environ, DISPLAY=affichage)
        for x, y in ((50, 43), (101, hauteur - 44)):  # Open, then Hex output
            subprocess.run(["xdotool", "mousemove", "--window", str(fenetre.id), str(x), str(y), "click", "1"],
                           env=env, check=False)
            time.sleep(0.3)


def fenetre_de(ecran, pid):
    """The mapped top-level window the process put its pid on, or None."""
    propriete = ecran.intern_atom(PIDS_PROPRIETE)
    for fenetre in ecran.screen().root.query_tree().children:
        try:
            valeur = fenetre.get_full_property(propriete, X.AnyPropertyType)
            if valeur and valeur.value[0] == pid and fenetre.get_attributes().map_state == X.IsViewable:
                return fenetre
        except Exception:
            continue
    return None


def attendre_fenetre(ecran, processus, limite=10.0):
    fin = time.monotonic() + limite
    while time.monotonic() < fin and processus.poll() is None:
        fenetre = fenetre_de(ecran, processus.pid)
        if fenetre:
            return fenetre
        time.sleep(0.001)
    return None


def cpu_secondes(pid):
    total = 0
    for tache in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tache)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def rss_mo(pid):
    with open("/proc/%d/status" % pid) as f:
        for ligne in f:
            if ligne.startswith("VmRSS:"):
                return int(ligne.split()[1]) / 1024
    return float("nan")


def flux(ligne, debit, duree, hasard, arret):
    """Whole frames every 10 ms, as many as the clock says are due."""
    debut = time.monotonic()
    envoyes = 0
    prochain = debut
    while not arret.is_set():
        prochain += 0.01
        time.sleep(max(0.0, prochain - time.monotonic()))
        ecoule = min(time.monotonic() - debut, duree)
        dus = int(ecoule * debit) // 4 * 4
        if dus > envoyes:
            ligne.ecrire(trames((dus - envoyes) // 4, hasard))
            envoyes = dus
        if ecoule >= duree:
            break


def demarrage(programme, ecran, affichage):
    ligne = Ligne()
    debut = time.monotonic()
    processus = programme.lancer(ligne, affichage)
    fenetre = attendre_fenetre(ecran, processus)
    ms = (time.monotonic() - debut) * 1000 if fenetre else None
    programme.arreter()
    ligne.fermer()
    return ms


def diffusion(programme, ecran, affichage, debits, duree, hasard):
    """CPU % and RSS at each rate, RSS once up; None where the program did not read."""
    ligne = Ligne()
    processus = programme.lancer(ligne, affichage)
    resultat = {"rss_depart": None, "cpu": {}, "rss": {}, "lit": True}
    if programme.a_une_fenetre:
        fenetre = attendre_fenetre(ecran, processus)
        if not fenetre:
            programme.arreter()
            ligne.fermer()
            return None
        programme.apres_affichage(fenetre, affichage)
    time.sleep(1.0)
    resultat["rss_depart"] = rss_mo(processus.pid)
    for debit in debits:
        arret = threading.Event()
        avant_cpu, avant = cpu_secondes(processus.pid), time.monotonic()
        robot = threading.Thread(target=flux, args=(ligne, debit, duree, hasard, arret))
        robot.start()
        robot.join()
        time.sleep(0.3)  # the last settle and read
        resultat["cpu"][debit] = 100 * (cpu_secondes(processus.pid) - avant_cpu) / (time.monotonic() - avant)
        resultat["rss"][debit] = rss_mo(processus.pid)
        if ligne.non_lus() > 4096:
            resultat["lit"] = False
    programme.arreter()
    ligne.fermer()
    return resultat


def trame_aux_pixels(programme, ecran, affichage, nombre, hasard):
    """ms from each lone frame's write to the first damage of the program's window."""
    ligne = Ligne()
    processus = programme.lancer(ligne, affichage)
    fenetre = attendre_fenetre(ecran, processus)
    delais = []
    if not fenetre:
        print("%s: no window mapped within 10 s" % programme.nom, file=sys.stderr)
    else:
        programme.apres_affichage(fenetre, affichage)
        time.sleep(1.0)
        fenetre.damage_create(damage.DamageReportRawRectangles)
        ecran.sync()
        for _ in range(nombre):
            fin_calme = time.monotonic() + 0.3
            while time.monotonic() < fin_calme:  # let earlier paints through, then forget them
                while ecran.pending_events():
                    ecran.next_event()
                time.sleep(0.005)
            ligne.ecrire(trames(1, hasard))
            ecrite = time.monotonic()
            limite = ecrite + 1.0
            while time.monotonic() < limite:
                if ecran.pending_events():
                    ecran.next_event()
                    delais.append((time.monotonic() - ecrite) * 1000)
                    break
                time.sleep(0.0002)
    programme.arreter()
    ligne.fermer()
    return delais


def main():
    options = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    options.add_argument("--programme", required=True, help="the receiver to measure")
    options.add_argument("--base", help="a baseline receiver to measure in the same run")
    options.add_argument("--nue", help="the bare Qt window (bench_fenetre_nue); by default beside this script's build")
    options.add_argument("--pair", default="oui", help="'non' leaves CuteCom out")
    options.add_argument("--affichage", help="an X display to use instead of a private Xvfb")
    options.add_argument("--duree", type=float, default=60, help="seconds of stream at each rate and round")
    options.add_argument("--debits", default="25600,256000", help="bytes a second, comma separated")
    options.add_argument("--rondes", type=int, default=2)
    options.add_argument("--lancements", type=int, default=10)
    options.add_argument("--trames", type=int, default=30)
    options.add_argument("--phases", default="demarrage,flux,pixels",
                         help="which measures to take, comma separated (demarrage, flux, pixels)")
    o = options.parse_args()
    phases = set(o.phases.split(","))
    debits = [int(d) for d in o.debits.split(",")]

    programmes = [Recepteur("orvanne", [os.path.abspath(o.programme)])]
    if o.base:
        programmes.insert(0, Recepteur("base", [os.path.abspath(o.base)]))
    nue = o.nue or os.path.join(os.path.dirname(os.path.abspath(o.programme)), "bench", "bench_fenetre_nue")
    if os.access(nue, os.X_OK):
        programmes.append(Fenetre_Nue("bare Qt window", [nue]))
    for nom, binaire, fenetre in (("read() loop", "bench_lecteur_nu", False),
                                  ("Qt reader 10/s", "bench_lecteur_10hz", True)):
        chemin = os.path.join(os.path.dirname(nue), binaire)
        if os.access(chemin, os.X_OK):
            programmes.append(Plancher(nom, [chemin], fenetre))
    if o.pair != "non" and shutil.which("cutecom"):
        programmes.append(CuteCom("cutecom", [shutil.which("cutecom")]))

    serveur = Serveur_X(o.affichage)
    try:
        ecran = display.Display(serveur.nom)
        ecran.set_error_handler(lambda *erreur: None)  # windows that go while they are looked at
        ecran.damage_query_version()
        hasard = random.Random(23)
        departs = {p.nom: [] for p in programmes if p.a_une_fenetre}
        for _ in range(o.lancements if "demarrage" in phases else 0):
            for p in programmes:
                if not p.a_une_fenetre:
                    continue
                ms = demarrage(p, ecran, serveur.nom)
                if ms is not None:
                    departs[p.nom].append(ms)
        flux_mesures = {p.nom: [] for p in programmes if p.lit_la_ligne}
        rss_depart = {p.nom: [] for p in programmes}
        for _ in range(o.rondes if "flux" in phases else 0):
            for p in programmes:
                if not p.lit_la_ligne:
                    ligne = Ligne()
                    processus = p.lancer(ligne, serveur.nom)
                    if attendre_fenetre(ecran, processus):
                        time.sleep(1.0)
                        rss_depart[p.nom].append(rss_mo(processus.pid))
                    p.arreter()
                    ligne.fermer()
                    continue
                r = diffusion(p, ecran, serveur.nom, debits, o.duree, hasard)
                if r:
                    flux_mesures[p.nom].append(r)
                    rss_depart[p.nom].append(r["rss_depart"])
        pixels = {}
        for p in programmes:
            if p.lit_la_ligne and p.a_une_fenetre and "pixels" in phases:
                # Once more if none arrived: a window not found in time, on a loaded machine.
                pixels[p.nom] = trame_aux_pixels(p, ecran, serveur.nom, o.trames, hasard) or \
                    trame_aux_pixels(p, ecran, serveur.nom, o.trames, hasard)
    finally:
        serveur.arreter()

    reference = programmes[0].nom
    print("Side by side on %s, %d launches, %d rounds of %.0f s at each of %s B/s, %d lone frames"
          % (serveur.nom, o.lancements, o.rondes, o.duree, ", ".join(map(str, debits)), o.trames))
    print("Medians; in brackets the ratio to '%s' from the same run.\n" % reference)

    def rapport(valeur, base):
        return "%8.2f (%5.2f)" % (valeur, valeur / base) if base == base and base else "%8.2f" % valeur

    lignes = [("start-up to mapped window, ms", {n: mediane(v) for n, v in departs.items()}),
              ("RSS once up, MB", {n: mediane(v) for n, v in rss_depart.items()})]
    for debit in debits:
        lignes.append(("CPU at %d B/s, %% of a core" % debit,
                       {n: mediane([r["cpu"][debit] for r in v]) for n, v in flux_mesures.items() if v}))
        lignes.append(("RSS after %d B/s, MB" % debit,
                       {n: mediane([r["rss"][debit] for r in v]) for n, v in flux_mesures.items() if v}))
    lignes.append(("frame to pixels, median ms", {n: mediane(v) for n, v in pixels.items()}))
    lignes.append(("frame to pixels, p95 ms", {n: centile(v, 0.95) for n, v in pixels.items()}))
    noms = [p.nom for p in programmes]
    print("%-34s" % "measure" + "".join("%-18s" % n for n in noms))
    for titre, valeurs in lignes:
        if all(v != v for v in valeurs.values()):  # a phase not taken
            continue
        base = valeurs.get(reference, float("nan"))
        print("%-34s" % titre + "".join("%-18s" % (rapport(valeurs[n], base) if n in valeurs else "-")
                                        for n in noms))
    # Each receiver against the floors (and CuteCom): what it costs above what receiving,
    # or a Qt window, costs at the least.
    recepteurs = [p.nom for p in programmes if isinstance(p, Recepteur)]
    planchers = [n for n in ("read() loop", "Qt reader 10/s", "cutecom", "bare Qt window") if n in noms]
    if planchers:
        print("\nRatios of each receiver to the floors and to CuteCom, from the same run:")
        print("%-34s%-16s" % ("measure", "receiver") + "".join("%-16s" % n for n in planchers))
        for titre, valeurs in lignes:
            for r in recepteurs:
                v = valeurs.get(r, float("nan"))
                if v != v:
                    continue
                cellules = []
                for n in planchers:
                    b = valeurs.get(n, float("nan"))
                    cellules.append("%-16s" % ("%.2f×" % (v / b) if b == b and b else "-"))
                print("%-34s%-16s" % (titre, r) + "".join(cellules))
    for n, v in flux_mesures.items():
        if v and not all(r["lit"] for r in v):
            print("note: %s left the pty's bytes unread: its figures are not of a stream received" % n)
    for n, v in pixels.items():
        print("%s: %d of %d lone frames reached the pixels" % (n, len(v), o.trames))


if __name__ == "__main__":
    main()
