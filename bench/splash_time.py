#!/usr/bin/env python3
"""Time from the start of ZORVA500 to its splash screen mapped on the X display.

    python3 bench/splash_time.py PROGRAM INSTALL_DIR [RUNS]

PROGRAM is the ZORVA500 binary, INSTALL_DIR a demo installation (setup INI,
language file, database), as scripts/run.sh makes it. The display is $DISPLAY;
without one, a private Xvfb with openbox is started on a free display number.
Each run starts the program in INSTALL_DIR, watches the root window's
substructure events (xev) and stops at the first window the program maps;
the program is then ended. Prints each time and min/median/max in ms.
With --strace FILE the last run is traced (strace -f -r) into FILE, to see
where the time before the splash goes.
"""
import os
import select
import signal
import statistics
import subprocess
import sys
import time


def free_display():
    for n in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise SystemExit("no free display number")


def wait_for_display(env, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            return
        time.sleep(0.05)
    raise SystemExit("the display did not start")


def one_run(program, install, env, trace=None):
    xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, bufsize=0)
    time.sleep(0.3)   # xev selects its events
    # Drain what xev printed so far.
    buf = b""
    while select.select([xev.stdout], [], [], 0.05)[0]:
        if not os.read(xev.stdout.fileno(), 65536):
            break
    cmd = [program]
    if trace:
        cmd = ["strace", "-f", "-r", "-o", trace] + cmd
    start = time.monotonic()
    prog = subprocess.Popen(cmd, cwd=install, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = None
    deadline = start + 20
    try:
        while mapped is None and time.monotonic() < deadline:
            r, _, _ = select.select([xev.stdout], [], [], 0.5)
            if not r:
                continue
            now = time.monotonic()
            chunk = os.read(xev.stdout.fileno(), 65536)
            if not chunk:
                break
            buf += chunk
            if b"MapNotify" in buf:
                mapped = now
    finally:
        prog.send_signal(signal.SIGTERM)
        try:
            prog.wait(5)
        except subprocess.TimeoutExpired:
            prog.kill()
            prog.wait()
        xev.terminate()
        xev.wait()
    if mapped is None:
        raise SystemExit("the splash was not shown")
    return (mapped - start) * 1000


def main():
    args = sys.argv[1:]
    trace = None
    if "--strace" in args:
        i = args.index("--strace")
        trace = args[i + 1]
        del args[i:i + 2]
    if len(args) < 2:
        raise SystemExit(__doc__)
    program, install = os.path.abspath(args[0]), os.path.abspath(args[1])
    runs = int(args[2]) if len(args) > 2 else 5
    env = dict(os.environ)
    own = []
    if not env.get("DISPLAY"):
        env["DISPLAY"] = free_display()
        own.append(subprocess.Popen(["Xvfb", env["DISPLAY"], "-screen", "0", "1400x900x24"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for_display(env)
        own.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.0)
    try:
        times = []
        for i in range(runs):
            t = one_run(program, install, env, trace if trace and i == runs - 1 else None)
            times.append(t)
            print(f"run {i + 1}: {t:.0f} ms", flush=True)
        print(f"splash shown after min {min(times):.0f} / median {statistics.median(times):.0f} / max {max(times):.0f} ms")
    finally:
        for p in reversed(own):
            p.terminate()
            p.wait()


if __name__ == "__main__":
    main()
