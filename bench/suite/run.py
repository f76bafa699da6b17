#!/usr/bin/env python3
"""The benchmark suite: the game beside bare windows and a peer engine.

usage: run.py BUILD_DIR [--runs N] [--rounds N] [--quick] [--only start|page|pulse]
              [--link] [--cpus LIST] [--markdown FILE]

BUILD_DIR holds a build of the game with the benchmarks (mokero,
bench/suite/*). Every program runs on one private Xvfb screen, the programs
in turns within each round, so that all of them see the same load; the
tables give medians, and the medians of ratios taken within each round,
with the load average beside each figure. The start-up references are a
bare QLabel of the game's size and font and a bare Xlib window (the floor);
the peer is Debian's onscripter running a minimal game written here: the
same long text script, picture and looping WAV as the game's minimal data
folder. --cpus runs everything on those CPUs only (taskset), e.g. 0,1 for a
two-core machine; --link adds the game linked with lazy binding and with
-z now but no relro to the start-up rounds.
"""
import argparse
import datetime
import os
import shutil
import sys

import measure
import report
from games import PEER, REPO, peer_font, write_games
from harness import Display, Pulse, Watcher

VARIANTS = (("lazy", "mokero_lazy"), ("norelro", "mokero_norelro"))


def arguments():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=5, help="runs of the page figures and of the sound server's")
    ap.add_argument("--rounds", type=int, default=15, help="start-up rounds")
    ap.add_argument("--idle-seconds", type=float, default=5.0)
    ap.add_argument("--quick", action="store_true", help="one run, three rounds, short idle samples")
    ap.add_argument("--markdown", help="also write the tables to this file")
    ap.add_argument("--only", choices=["start", "page", "pulse"], help="only the start-up rounds, the page "
                    "figures (skip, idle, memory) or the idle runs through PulseAudio")
    ap.add_argument("--link", action="store_true", help="the game's other link options in the start-up rounds")
    ap.add_argument("--cpus", help="run on these CPUs only, as taskset's list (0,1 emulates two cores)")
    a = ap.parse_args()
    if a.quick:
        a.runs, a.rounds, a.idle_seconds = 1, 3, 2.0
    return a


def stamp(a, what):
    cpus = "%d cores" % os.cpu_count()
    if a.cpus:
        cpus = "%d of %d cores (taskset %s)" % (len(os.sched_getaffinity(0)), os.cpu_count(), a.cpus)
    return "%s, %s, %s; load: the 1-minute load average while taken" % (
        datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), cpus, what)


def cpu_list(text):
    cpus = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cpus.update(range(int(lo), int(hi or lo) + 1))
    return cpus


def main():
    a = arguments()
    if a.cpus:
        os.sched_setaffinity(0, cpu_list(a.cpus))  # every program started inherits it
    build = os.path.abspath(a.build)
    suite_dir = os.path.join(build, "bench", "suite")
    names = ["bench_reference", "bench_label", "bench_xlib", "screenwatch", "bench_game", "bench_micro"]
    exe = {n: os.path.join(suite_dir, n) for n in names}
    mokero = os.path.join(build, "mokero")
    for path in list(exe.values()) + [mokero]:
        if not os.path.exists(path):
            sys.exit("missing %s: build with -DMOKERO_BENCH=ON first" % path)
    have_peer = os.path.exists(PEER) and peer_font() is not None
    if not have_peer:
        print("note: no %s or no Japanese TTF font; the peer's column stays empty" % PEER)
    have_pulse = shutil.which("pulseaudio") is not None and shutil.which("pactl") is not None
    if not have_pulse:
        print("note: no pulseaudio or pactl; the runs through a sound server are left out")
        if a.only == "pulse":
            sys.exit(1)

    tmp, ours_dir, peer_dir, geo = write_games(mokero, have_peer)
    variants = ()
    if a.link:
        variants = tuple((v, name) for v, name in VARIANTS if os.path.exists(os.path.join(suite_dir, name)))
        for _, name in variants:
            shutil.copy2(os.path.join(suite_dir, name), ours_dir)
    d = Display()
    w = Watcher(exe["screenwatch"], d.env)
    pulse = Pulse() if have_pulse else None
    s = measure.Suite(d, w, pulse, exe, ours_dir, peer_dir, geo, variants)
    rounds, pages, pulses, latency, cycles, mic = [], [], [], [], None, None
    try:
        if a.only in (None, "start"):
            for r in range(a.rounds + 1):
                print("start-up round %d of %d" % (r, a.rounds), file=sys.stderr, flush=True)
                got = measure.start_round(s, r, with_variants=bool(variants))
                if r > 0:  # round 0 warms the caches and is not counted
                    rounds.append(got)
        for run in range(a.runs + 1):
            if a.only in (None, "pulse") and pulse:
                print("sound server run %d of %d" % (run, a.runs), file=sys.stderr, flush=True)
                got = measure.pulse_run(s, a.idle_seconds)
                if run > 0:
                    pulses.append(got)
            if a.only in (None, "page"):
                print("page run %d of %d" % (run, a.runs), file=sys.stderr, flush=True)
                got = measure.page_run(s, a.idle_seconds)
                if run > 0:
                    pages.append(got)
                    if a.only is None:
                        latency.append(measure.game_mode(exe["bench_game"], d.env, ["latency", ours_dir, "20"]))
        if a.only is None:
            cycles = measure.game_mode(exe["bench_game"], d.env, ["cycles", os.path.join(REPO, "data"), "100"])
    finally:
        w.close()
        d.close()
        if pulse:
            pulse.close()
        shutil.rmtree(tmp, ignore_errors=True)
    if a.only is None:
        print("micro-benchmarks", file=sys.stderr, flush=True)
        mic = measure.micro(exe["bench_micro"], 3 if a.quick else 7)

    text = ""
    if rounds:
        text += "%s\n\n%s\n" % (stamp(a, "%d interleaved start-up rounds" % len(rounds)),
                                report.start_table(rounds, variants))
    if pages:
        text += "%s\n\n%s\n" % (stamp(a, "%d runs of the page figures, the programs in turns" % len(pages)),
                                report.page_table(pages, cycles, latency, mic))
    if pulses:
        text += "%s\n\n%s\n" % (stamp(a, "%d runs through PulseAudio, the programs in turns" % len(pulses)),
                                report.pulse_table(pulses))
    print(text)
    if a.markdown:
        with open(a.markdown, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
