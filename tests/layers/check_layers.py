#!/usr/bin/env python3
"""Compares each folder's includes with the layer table of docs/architecture.md."""
import os
import re
import sys

root = sys.argv[1]
qt_core = sys.argv[2]  # the QtCore header folder: a library folder includes no other Qt module

# Top folder -> the top folders its sources may include (besides its own).
below_app = ["sale", "emission", "payment", "documents", "layouts", "domain", "nfe", "nfse", "boleto",
             "dfe", "tables", "platform"]
allowed = {
    "sale": below_app, "emission": below_app, "payment": below_app, "documents": below_app,
    "layouts": below_app,
    "domain": ["domain", "nfe", "nfse", "boleto", "dfe", "tables", "platform"],
    "nfe": ["nfe", "dfe", "tables", "platform"],
    "nfse": ["nfse", "dfe", "tables", "platform"],
    "boleto": ["boleto", "dfe", "tables", "platform"],
    "dfe": ["dfe", "tables", "platform"],
    "tables": ["tables", "platform"],
    "platform": ["platform"],
}
core_only = ["dfe", "nfe", "nfse", "boleto", "tables"]
# Library sub-folders that draw: they sit on platform/report and its Qt modules.
drawing = ["boleto/print"]
# The closed NF-e component's stand-in is the one platform folder built on the fiscal libraries.
above_libraries = {"platform/nfeutil": ["platform", "nfe", "dfe", "tables"],
                   "platform/nfseutil": ["platform", "dfe", "tables"],
                   # The slip records, data access, rules and form sit on the floor of emission/.
                   "boleto/app": below_app}
# Folders of a library top that are not libraries themselves (they may use other Qt modules).
not_core_only = ["boleto/app"]
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
faults = []
for top in allowed:
    for base, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    where = f"{rel}:{number}: {target}"
                    first = target.split("/")[0]
                    sub = "/".join(rel.split(os.sep)[:2])
                    mayUse = above_libraries.get(sub, allowed[top])
                    if kind == '"' and "/" in target:
                        if first == "app":
                            faults.append(where + " (app/ is above this folder)")
                        elif first in allowed and first not in mayUse:
                            faults.append(where + f" ({first}/ is not below {top}/)")
                    if kind == "<" and top in core_only and sub not in not_core_only and sub not in drawing and re.match(r"Q[A-Za-z]+$|Qt[A-Za-z]+/", target):
                        header = target.split("/")[-1]
                        if not target.startswith("QtCore/") and not os.path.exists(os.path.join(qt_core, header)):
                            faults.append(where + " (a library folder uses Qt Core only)")
for fault in faults:
    print(fault)
print(f"{len(faults)} include(s) against the layer table")
sys.exit(1 if faults else 0)
