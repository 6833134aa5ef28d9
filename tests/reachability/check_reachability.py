#!/usr/bin/env python3
"""Lists the functions of sale/, emission/, payment/, layouts/ and documents/ that the program's link
dropped as unreferenced, and fails for each one the allow-list does not name.

The libraries of those folders are compiled with a section per function; the program is linked with
--gc-sections and a map. A function defined in one of their archives (nm: T or t, not an inline or
template copy) whose section the map does not hold is reached by no path of the program. A library
of those folders the program does not link at all counts as a whole.

Allow-list lines: "<qualified name or prefix ending in *>  # <reason>"; a line without a reason is an
error. Blank lines and lines starting with "#" are comments."""
import argparse
import os
import re
import subprocess
import sys

FOLDERS = ("sale", "emission", "payment", "layouts", "documents")

ap = argparse.ArgumentParser()
ap.add_argument("--build", required=True)
ap.add_argument("--map", required=True)
ap.add_argument("--allow", required=True)
ap.add_argument("--nm", default="nm")
ap.add_argument("--cxxfilt", default="c++filt")
args = ap.parse_args()

if not os.path.isfile(args.map):
    sys.exit(f"{args.map} is missing: build the program (target quelvar) first")

# Kept input sections: "/path/libx.a(member.o):(.text.symbol)".
kept = set()
linked = set()
entry = re.compile(r"\s(\S+\.a)\(([^)]+)\):\((\.text\.[^)]+)\)\s*$")
with open(args.map, encoding="utf-8", errors="replace") as f:
    for line in f:
        m = entry.search(line)
        if m:
            # The program is linked in the build folder: its map names archives from there.
            archive = os.path.realpath(os.path.join(args.build, m.group(1)))
            kept.add((archive, m.group(2), m.group(3)))
            linked.add(archive)

archives = []
for top in FOLDERS:
    for base, _, files in os.walk(os.path.join(args.build, top)):
        archives += [os.path.realpath(os.path.join(base, n)) for n in files if n.endswith(".a")]

dropped = {}  # mangled name -> library
whole = []
member_line = re.compile(r"^(?:.*\.a\()?([^()]*\.o)\)?:$")
for archive in sorted(archives):
    lib = os.path.relpath(archive, os.path.realpath(args.build))
    if archive not in linked:
        whole.append(lib)
        continue
    out = subprocess.run([args.nm, "--defined-only", archive], capture_output=True, text=True, check=True).stdout
    member = None
    for line in out.splitlines():
        m = member_line.match(line)
        if m:
            member = m.group(1)
            continue
        parts = line.split()
        if len(parts) != 3 or parts[1] not in ("T", "t") or member is None:
            continue
        symbol = parts[2]
        # Sanitizer and compiler helpers are not the code's own functions.
        if symbol.startswith(("asan.", "__", "_GLOBAL__", ".L")) or "$" in symbol:
            continue
        # A complete-object constructor or destructor is an alias that lives in its base-object twin's section.
        twins = [symbol] + [symbol.replace(a, b, 1) for a, b in (("C1E", "C2E"), ("D1E", "D2E")) if a in symbol]
        if not any((archive, member, ".text." + t) in kept for t in twins):
            dropped.setdefault(symbol, lib)

names = {}
if dropped:
    mangled = sorted(dropped)
    out = subprocess.run([args.cxxfilt], input="\n".join(mangled) + "\n", capture_output=True, text=True, check=True).stdout
    for m, d in zip(mangled, out.splitlines()):
        names[d] = dropped[m]

allowed = []
faults = []
with open(args.allow, encoding="utf-8") as f:
    for n, raw in enumerate(f, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        name, _, reason = line.partition("#")
        if not reason.strip():
            faults.append(f"{args.allow}:{n}: no reason given: {line}")
        allowed.append(name.strip())


def allows(entry, name):
    if entry.endswith("*"):
        return name.startswith(entry[:-1])
    return name == entry or name.startswith(entry + "(")


used = set()
missing = []
for name in sorted(list(names) + whole):
    hit = [a for a in allowed if allows(a, name)]
    used.update(hit)
    if not hit:
        missing.append(f"{names.get(name, name)}: {name}")
for a in allowed:
    if a not in used:
        print(f"note: the allow-list line '{a}' matches nothing any more; it may go")
for line in missing:
    faults.append("reached by no path of the program: " + line)
for fault in faults:
    print(fault)
print(f"{len(names)} functions and {len(whole)} libraries unreached, {len(missing)} of them not on the list")
sys.exit(1 if faults else 0)
