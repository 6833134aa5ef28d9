#!/usr/bin/env python3
"""Lists the functions of the program's folders that no path of the program reaches, and fails for each
one the allow-list does not name.

The libraries of those folders are compiled with a section per function, and beside each object the
compiler's launcher (cmake/relatar-inline) lists what it inlined there; the program is linked with
--gc-sections and a map. A function defined in one of their archives (nm: T or t, not an inline or
template copy) is reached when the map holds its section, or when it was inlined into a reached function
of its object: the same answer whatever the build inlines. A library of those folders the program does
not link at all counts as a whole.

Allow-list lines: "<qualified name or prefix ending in *>  # <reason>"; a line without a reason is an
error. Blank lines and lines starting with "#" are comments."""
import argparse
import glob
import os
import re
import subprocess
import sys

ap = argparse.ArgumentParser()
ap.add_argument("--build", required=True)
ap.add_argument("--map", required=True)
ap.add_argument("--allow", required=True)
ap.add_argument("--folders", required=True, help="the program's folders, separated by |")
ap.add_argument("--nm", default="nm")
ap.add_argument("--cxxfilt", default="c++filt")
args = ap.parse_args()
FOLDERS = args.folders.split("|")

if not os.path.isfile(args.map):
    sys.exit(f"{args.map} is missing: build the program (target quelvar) first")


def base_twin(symbol):
    """A complete-object constructor or destructor is an alias that lives in its base-object twin's section;
    names are compared in this form everywhere (it also joins a lambda's copies of both constructors)."""
    for a, b in (("C1E", "C2E"), ("D1E", "D2E")):
        if a in symbol:
            return symbol.replace(a, b, 1)
    return symbol


# Kept input sections: "/path/libx.a(member.o):(.text.symbol)".
kept = set()
kept_anywhere = set()  # inline and template copies: one of the archives' copies is kept
linked = set()
# An optimised build may put a function among the cold or start-up ones: ".text.unlikely.symbol".
entry = re.compile(r"\s(\S+\.a)\(([^)]+)\):\(\.text\.(?:(?:unlikely|hot|startup|exit)\.)?([^)]+)\)\s*$")
with open(args.map, encoding="utf-8", errors="replace") as f:
    for line in f:
        m = entry.search(line)
        if m:
            # The program is linked in the build folder: its map names archives from there.
            archive = os.path.realpath(os.path.join(args.build, m.group(1)))
            kept.add((archive, m.group(2), base_twin(m.group(3))))
            kept_anywhere.add(base_twin(m.group(3)))
            linked.add(archive)

archives = []
for top in FOLDERS:
    for base, _, files in os.walk(os.path.join(args.build, top)):
        archives += [os.path.realpath(os.path.join(base, n)) for n in files if n.endswith(".a")]


def inline_lists(archive):
    """member -> [(callee, caller)] from the lists beside the archive's objects."""
    lib = os.path.basename(archive)[3:-2]
    objects = os.path.join(os.path.dirname(archive), "CMakeFiles", lib + ".dir")
    lists = {}
    for path in glob.glob(os.path.join(objects, "**", "*.o.inline"), recursive=True):
        with open(path, encoding="utf-8") as f:
            lists[os.path.basename(path)[: -len(".inline")]] = [tuple(l.split()) for l in f if len(l.split()) == 2]
    return lists


# Sanitizer and compiler helpers, thunks and the standard library's copies for a file's own types (a
# std::function's handler of a lambda) are not the code's own functions.
generated = ("asan.", "__", "_GLOBAL__", ".L", "_ZTh", "_ZTv", "_ZTc", "_ZNSt", "_ZNKSt", "_ZSt")
starts = ("_GLOBAL__sub_I", "__cxx_global_var_init")


def internal(name):
    """A function of a file's own (static, or in an anonymous namespace at any depth), which the compiler
    may inline everywhere and so never emit."""
    if name.startswith("_ZL"):
        return True
    m = re.match(r"_ZN[KVRO]*", name)
    i = m.end() if m else len(name)
    while i < len(name) and name[i].isdigit():
        j = i
        while name[j].isdigit():
            j += 1
        n = int(name[i:j])
        if name[j:j + n] == "_GLOBAL__N_1":
            return True
        i = j + n
        if name[i:i + 1] == "L":
            i += 1
    return False

dropped = {}  # mangled name -> library
whole = []
member_line = re.compile(r"^(?:.*\.a\()?([^()]*\.o)\)?:$")
for archive in sorted(archives):
    lib = os.path.relpath(archive, os.path.realpath(args.build))
    if archive not in linked:
        whole.append(lib)
        continue
    out = subprocess.run([args.nm, "--defined-only", archive], capture_output=True, text=True, check=True).stdout
    defined = {}  # member -> its functions
    member = None
    for line in out.splitlines():
        m = member_line.match(line)
        if m:
            member = m.group(1)
            defined.setdefault(member, set())
            continue
        parts = line.split()
        if len(parts) == 3 and parts[1] in ("T", "t") and member is not None:
            defined[member].add(parts[2])
    lists = inline_lists(archive)
    missing_lists = sorted(set(defined) - set(lists))
    if missing_lists:
        sys.exit(f"{lib}: no list of inlined functions for {', '.join(missing_lists)}: build with the reachability "
                 "launcher (cmake/relatar-inline)")
    for member, symbols in defined.items():
        pairs = [(base_twin(c), base_twin(r)) for c, r in lists[member]]
        symbols = symbols | {c for c, _ in pairs if internal(c)}
        own = {base_twin(s) for s in defined[member]}

        def kept_here(name):
            shared = name not in own and not internal(name) and "$" not in name
            return (archive, member, name) in kept or (shared and name in kept_anywhere)

        # Static initialisers always run: what they inlined is reached.
        reached = {name for name in own | {r for _, r in pairs} if kept_here(name) or name.startswith(starts)}
        grew = True
        while grew:
            grew = False
            for callee, caller in pairs:
                if caller in reached and callee not in reached:
                    reached.add(callee)
                    grew = True
        for symbol in symbols:
            if symbol.startswith(generated) or "$" in symbol:
                continue
            if base_twin(symbol) not in reached:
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
