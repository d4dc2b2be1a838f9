#!/usr/bin/env python3
"""Times commands in turn, round after round, against the last one.

    python3 bench/paired.py ROUNDS PRISTINE FILE NAME=COMMAND ... NAME=BASE

Before every run FILE is restored from PRISTINE (not timed); each round runs
every command once, in the order given, so that a machine whose speed drifts
slows them alike. Prints, per command, the median wall time, the median of
its per-round ratio to BASE (the last command), and the same two for the
processor time (user and system) the run used. Two warm-up rounds are not
counted. Commands are split on blanks; none is given a shell.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time


def run(words, pristine, target):
    shutil.copyfile(pristine, target)
    start = time.perf_counter()
    child = subprocess.Popen(words, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"paired: {' '.join(words)} failed")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    rounds, pristine, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    named = [argument.split("=", 1) for argument in sys.argv[4:]]
    walls = {name: [] for name, _ in named}
    cpus = {name: [] for name, _ in named}
    for round_number in range(rounds + 2):
        for name, command in named:
            wall, cpu = run(command.split(), pristine, target)
            if round_number >= 2:
                walls[name].append(wall)
                cpus[name].append(cpu)
    base = named[-1][0]
    print("| Command | Wall ms | Wall ratio | CPU ms | CPU ratio |")
    print("|---|---:|---:|---:|---:|")
    for name, _ in named:
        wall_ratio = statistics.median(a / b for a, b in zip(walls[name], walls[base]))
        cpu_ratio = statistics.median(a / b for a, b in zip(cpus[name], cpus[base]) if b > 0)
        print(f"| {name} | {statistics.median(walls[name]) * 1000:.1f} | {wall_ratio:.2f} "
              f"| {statistics.median(cpus[name]) * 1000:.1f} | {cpu_ratio:.2f} |")


if __name__ == "__main__":
    main()
