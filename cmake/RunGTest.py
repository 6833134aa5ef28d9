#!/usr/bin/env python3
"""Runs one share of a GoogleTest program's cases in as few processes as it can.

    RunGTest.py <program> <share> <shares> [<case timeout seconds>]

The cases the program lists are dealt out in turn to the shares; this share's run in one process.
A case that crashes the process or outlives its time limit is reported by name and the process is
started again with the cases after it, so every case runs even when one takes its process down.
The output is the program's own; the last line counts the cases. Exits non-zero on any failure.
"""
import os
import queue
import signal
import subprocess
import sys
import threading
import time

RUN, OK, FAILED, SKIPPED = "[ RUN      ] ", "[       OK ] ", "[  FAILED  ] ", "[  SKIPPED ] "


def listed_cases(program):
    out = subprocess.run([program, "--gtest_list_tests"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         check=False, text=True, errors="replace")
    if out.returncode != 0:
        sys.stdout.write(out.stdout)
        raise SystemExit(f"{program}: the cases could not be listed (exit {out.returncode})")
    cases, suite = [], None
    for line in out.stdout.splitlines():
        if not line.strip() or line.startswith("Running main()"):
            continue
        name = line.split("#", 1)[0].strip()
        if not line.startswith(" "):
            suite = name
        elif suite:
            cases.append(suite + name)
    return cases


def reader(stream, lines):
    for line in iter(stream.readline, ""):
        lines.put(line)
    lines.put(None)


ended = {}


def process_end(process):
    return ended.setdefault(process.pid, time.monotonic())


def run(program, cases, limit, results):
    """Runs the cases in one process; returns the ones it did not reach."""
    process = subprocess.Popen([program, "--gtest_filter=" + ":".join(cases)], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, errors="replace", start_new_session=True)
    lines = queue.Queue()
    threading.Thread(target=reader, args=(process.stdout, lines), daemon=True).start()
    current, started, seen = None, time.monotonic(), set()
    while True:
        try:
            line = lines.get(timeout=1)
        except queue.Empty:
            # A helper the program left running may hold the output open after the program ends.
            if process.poll() is not None and time.monotonic() - process_end(process) > 5:
                break
            line = ""
        if line is None:
            break
        sys.stdout.write(line)
        if line.startswith(RUN):
            current, started = line[len(RUN):].split()[0], time.monotonic()
            seen.add(current)
        for mark, verdict in ((OK, "passed"), (FAILED, "failed"), (SKIPPED, "skipped")):
            if current and line.startswith(mark + current):
                results[current] = verdict
                current = None
        if current and time.monotonic() - started > limit:
            os.killpg(process.pid, signal.SIGKILL)
            print(f"\n{FAILED}{current} did not finish within {limit} seconds: killed", flush=True)
            results[current] = "failed"
            current = None
    code = process.wait()
    if current:
        print(f"\n{FAILED}{current} ended its process (exit {code})", flush=True)
        results[current] = "failed"
    elif code != 0 and not any(v == "failed" for c, v in results.items() if c in seen):
        # Every case passed but the process did not: a leak report or a crash on the way out.
        print(f"\n{FAILED}the process ended with {code} after its cases", flush=True)
        results["(end of process)"] = "failed"
    sys.stdout.flush()
    return [c for c in cases if c not in seen]


def main():
    program, share, shares = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    limit = float(sys.argv[4]) if len(sys.argv) > 4 else 600
    mine = [c for i, c in enumerate(listed_cases(program)) if i % shares == share - 1]
    pending = [c for c in mine if ".DISABLED_" not in c and not c.startswith("DISABLED_")]
    results, count = {}, len(pending)
    while pending:
        left = run(program, pending, limit, results)
        if len(left) == len(pending):
            # Nothing started: the program does not run the cases it is given.
            for c in left:
                results[c] = "failed"
                print(f"{FAILED}{c} was never run", flush=True)
            break
        pending = left
    failed = sorted(c for c, v in results.items() if v == "failed")
    passed = sum(1 for v in results.values() if v == "passed")
    skipped = sum(1 for v in results.values() if v == "skipped")
    for c in failed:
        print(f"{FAILED}{c}")
    print(f"quelvar-gtest: {count} cases, {passed} passed, {skipped} skipped, {len(failed)} failed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
