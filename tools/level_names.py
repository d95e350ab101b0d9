#!/usr/bin/env python3
"""Writes the level-name table (resources/Resources/text/level_names.json): the readable name of
every level label key the HUD and the level select look up.

Campaign packs get "Level N" for the first CAMPAIGN_NAMES levels, so new levels need no new run;
the CDL entries come from the level folders under resources/Resources/levels. Run it again after
adding a CDL folder; translators copy the written file and change the names only.

usage: tools/level_names.py [--check]   (--check: exit 1 when the file is not what it would write)
"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS = os.path.join(ROOT, "resources", "Resources", "levels")
OUT = os.path.join(ROOT, "resources", "Resources", "text", "level_names.json")
CAMPAIGN_NAMES = 200
# Each CDL folder is named for at least this many levels, so a level added to one shows a name.
CDL_NAMES = 9
SEP = " \u00b7 "


def cdl_key(folder, shown):
    # The same rewriting as levelLabel in src/game/level_label.cpp.
    key = "#VRK" + folder + "/level" + str(shown)
    for old, new in ((" LEVELS", ""), (" TRAILER", ""), ("PARALLEL PARKING", "PARALLEL"),
                     ("PRACTICE MAP", "PRACTICE"), ("LEVEL", ""), ("FOOT", "FT")):
        key = key.replace(old, new)
    return key


def sentence(text):
    return text[:1].upper() + text[1:].lower()


def cdl_name(folder, shown):
    parts = folder.split("/")[1:]
    words = []
    for p in parts:
        m = re.fullmatch(r"(\d+) FOOT TRAILER", p)
        words.append(m.group(1) + " ft" if m else sentence(p))
    return SEP.join(["CDL"] + words + [str(shown)])


def table():
    names = {}
    for n in range(1, CAMPAIGN_NAMES + 1):
        names["#VRKlevel_%d" % n] = "Level %d" % n
        names["#VRK_Hard_level_%d" % n] = "Hard" + SEP + "Level %d" % n
        names["#vrk_crazy_level_%d" % n] = "Crazy" + SEP + "Level %d" % n
        names["#VRK_level_%dtime" % n] = "Time trial" + SEP + "Level %d" % n
    for dirpath, _, files in sorted(os.walk(LEVELS)):
        rel = os.path.relpath(dirpath, LEVELS).replace(os.sep, "/")
        if "CDL" not in rel:
            continue
        count = len([f for f in files if re.fullmatch(r"level\d+\.tmj", f)])
        if count == 0:
            continue
        for shown in range(1, max(count, CDL_NAMES) + 1):
            names[cdl_key(rel, shown)] = cdl_name(rel, shown)
    return {"version": 1,
            "comment": "Level names by label key. Translators: copy this file and change the names, never the keys.",
            "names": names}


def main():
    text = json.dumps(table(), indent=1, ensure_ascii=False) + "\n"
    if "--check" in sys.argv:
        with open(OUT, encoding="utf-8") as f:
            ok = f.read() == text
        print("level names table is up to date" if ok else "level names table is stale: run tools/level_names.py")
        return 0 if ok else 1
    if "--help" in sys.argv or "-h" in sys.argv:
        print(__doc__)
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s (%d names)" % (os.path.relpath(OUT, ROOT), len(table()["names"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
