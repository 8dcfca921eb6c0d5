#!/usr/bin/env python3
"""Runs every test binary of a build once as one whole process, its tests in
shuffled order, several binaries at a time.

ctest runs each test in a process of its own; this run finds the tests that
pass only that way: a test that leaves a hook, a registry or a setting behind
for the next one fails here. The seed is printed, so a failing order can be
run again:

    scripts/run-whole-binaries.py build --seed 1234
    QT_QPA_PLATFORM=offscreen build/tests/test_app --gtest_shuffle --gtest_random_seed=1234

The binaries are the ones ctest knows (the executables of its tests); the
template database is made first, as ctest's fixture makes it. Exits non-zero
when a binary fails; the output of each failed binary is printed.
"""

import argparse
import json
import os
import random
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


# Qt's notes on the offscreen platform, printed by every widget test.
NOISE = re.compile(r"^(This plugin does not support|QStandardPaths: XDG_RUNTIME_DIR not set)")


def test_binaries(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    found = []
    for test in json.loads(out).get("tests", []):
        command = test.get("command") or []
        if not command:
            continue
        exe = command[0]
        name = os.path.basename(exe)
        if name.startswith("test_") and os.access(exe, os.X_OK) and exe not in found:
            found.append(exe)
    return found


def make_template(build):
    subprocess.run(["ctest", "-R", "^create_template_db$", "--output-on-failure"], cwd=build,
                   check=True, stdout=subprocess.DEVNULL)


def run_one(exe, seed, timeout, env):
    start = time.monotonic()
    cmd = [exe, "--gtest_shuffle", f"--gtest_random_seed={seed}", "--gtest_brief=1"]
    try:
        # In the binary's folder, as ctest runs it (tests may leave files in it).
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, env=env,
                              errors="replace", cwd=os.path.dirname(exe))
        ok, output = proc.returncode == 0, proc.stdout + proc.stderr
        status = "ok" if ok else f"exit {proc.returncode}"
    except subprocess.TimeoutExpired as e:
        ok = False
        output = (e.stdout or b"").decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        status = f"timed out after {timeout} s"
    return exe, ok, status, time.monotonic() - start, output


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="binaries run at a time")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("ZORVA_SHUFFLE_SEED", "0")) or None,
                        help="gtest's random seed (1-99999; default ZORVA_SHUFFLE_SEED, else a new one)")
    parser.add_argument("--timeout", type=int, default=1200, help="seconds one binary may take")
    parser.add_argument("--no-template", action="store_true", help="the template database is already made")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    seed = args.seed or random.randint(1, 99999)
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")

    if not args.no_template:
        make_template(build)
    binaries = test_binaries(build)
    print(f"Whole-binary run of {len(binaries)} test binaries, shuffled with seed {seed}, "
          f"{args.jobs} at a time", flush=True)
    start = time.monotonic()
    failed = []
    # The longest binaries first, so that the run is not left waiting for one at the end.
    binaries.sort(key=lambda b: os.path.getsize(b), reverse=True)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for exe, ok, status, seconds, output in pool.map(lambda b: run_one(b, seed, args.timeout, env), binaries):
            print(f"  {os.path.basename(exe):32} {status:>24} {seconds:8.1f} s", flush=True)
            if not ok:
                failed.append((exe, output))
    for exe, output in failed:
        shown = "\n".join(line for line in output.splitlines() if not NOISE.match(line))
        print(f"\n==== {os.path.basename(exe)} (seed {seed}) ====\n{shown}", flush=True)
    print(f"Whole-binary run: {len(binaries) - len(failed)} of {len(binaries)} binaries passed "
          f"in {time.monotonic() - start:.0f} s (seed {seed})", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
