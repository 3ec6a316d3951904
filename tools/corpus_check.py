#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs torvel over real bibliography files and counts references that lose or garble data.

Usage: tools/corpus_check.py TORVEL FILE_OR_FOLDER... [--per-file] [--examples N]

For every file, torvel gives the records as read (--to json) and the list as text (--to text,
one line per record, in the same order). Each reference is counted in every category it falls in:

  empty slot      the title, author or journal slot shows nothing while a synonym tag holds the
                  data (T1 for TI, A1 for AU, T2/JA/J2/J1 for JO/JF, L2/LK for a web page's UR)
  doubled stop    ".." that is not an ellipsis, or "?." / "!.", where the record's own text has
                  no such pair
  page range      "pSTART-END" that does not read back to the record's end page (an end shorter
                  than the start standing for the start's leading digits and itself), or a range
                  for a single page
  name OTHERS     an author "others" printed as a name
  suffix initial  a name suffix (Jr, Sr, II, III, IV) printed as an initial instead of after
                  the family name

It also prints the number of records of each file, so two runs can be compared. Not a test of the
suite: the files are other people's and are not part of the repository.
"""
import argparse
import json
import os
import re
import subprocess
import sys

JOURNAL_TYPES = {"JOUR", "MGZN", "EJOUR", "INPR", "JFULL"}
WEB_TYPES = {"ELEC", "WEB", "WEBPAGE"}
SUFFIX = re.compile(r"^(Jr\.?|Sr\.?|Jnr\.?|Snr\.?|II|III|IV)$", re.I)
CATEGORIES = ["empty slot", "doubled stop", "page range", "name OTHERS", "suffix initial"]


def run(torvel, path, fmt):
    r = subprocess.run([torvel, "--today", "2025-03-07", "--to", fmt, path],
                       capture_output=True)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def first(rec, *tags):
    for t in tags:
        for v in rec.get(t, []):
            if v.strip():
                return v.strip()
    return ""


def plain(s):
    """A value as a reference would show it: markup tags and entities read, blanks single."""
    s = re.sub(r"</?(i|b|em|strong|sup|sub|span)\b[^>]*>", "", s, flags=re.I)
    s = re.sub(r"<br\s*/?>", " ", s, flags=re.I)
    s = s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&amp;", "&")
    return " ".join(s.split())


def empty_slot(rec, line):
    ty = first(rec, "TY").upper()
    checks = []
    if not first(rec, "TI") and first(rec, "T1"):
        checks.append(first(rec, "T1"))
    shown = " ".join(line.split())
    if not first(rec, "AU") and first(rec, "A1"):
        # The author slot is empty when the number is followed by its empty slot's stop, or
        # (newspapers, web pages) by the title itself.
        after = shown.split(" ", 1)[1] if " " in shown else ""
        title = plain(first(rec, "TI", "T1"))[:20]
        if after.startswith(". ") or (title and after.startswith(title)):
            return True
    journal = ty in JOURNAL_TYPES or (ty not in {"BOOK", "EBOOK", "CHAP", "CPAPER", "CONF", "THES",
                                                  "RPRT", "GOVDOC", "NEWS"} | WEB_TYPES and first(rec, "JO"))
    if journal and not first(rec, "JO", "JF") and first(rec, "T2", "JA", "J2", "J1"):
        checks.append(first(rec, "T2", "JA", "J2", "J1"))
    if ty in WEB_TYPES and not first(rec, "UR") and first(rec, "L2", "LK"):
        checks.append(first(rec, "L2", "LK"))
    return any(plain(c)[:40] not in shown for c in checks)


def doubled_stop(rec, line):
    held = " ".join(" ".join(v) for v in rec.values())
    for m in re.finditer(r"(?<!\.)\.\.(?!\.)|[?!]\.", line):
        if m.group(0) not in held:
            return True
    return False


def page_range(rec, line):
    sp, ep = first(rec, "SP"), first(rec, "EP")
    # Only ends that are one page: "784 vol.2" or "7, 2110" are not read back.
    if not sp or not ep or re.search(r"[\s,;]", sp + ep):
        return False
    m = re.search(r"\bp" + re.escape(sp) + r"(?:-(\S*?))?[.,]?(?:\s|$)", line)
    if not m:
        return False  # not printed as a range at all (other formatters, totals)
    tail = m.group(1)
    if ep == sp:
        return tail is not None
    if not tail:
        return True

    # An end shorter than the start stands for the start's leading digits and itself.
    def whole(end):
        return sp[: len(sp) - len(end)] + end if len(end) < len(sp) else end

    return whole(tail) != whole(ep)


def name_others(rec, line):
    names = [n.strip().lower() for n in rec.get("AU", []) + rec.get("A2", [])]
    return any(n in ("others", "et al.", "et al") for n in names) and re.search(r"\bOTHERS\b|\bET AL\b", line) is not None


def suffix_initial(rec, line):
    for name in rec.get("AU", []) + rec.get("A2", []):
        parts = [p.strip() for p in name.split(",")]
        if len(parts) < 2:
            continue
        suffixes = [p for p in parts[1:] if SUFFIX.match(p)]
        if suffixes and f"{parts[0].upper()} {suffixes[0]}" not in line and parts[0].upper() in line:
            return True
    return False


TESTS = [empty_slot, doubled_stop, page_range, name_others, suffix_initial]


def files_of(args):
    for p in args:
        if os.path.isdir(p):
            for name in sorted(os.listdir(p)):
                if not name.endswith((".md", ".txt")):
                    yield os.path.join(p, name)
        else:
            yield p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("torvel")
    ap.add_argument("paths", nargs="+")
    ap.add_argument("--per-file", action="store_true")
    ap.add_argument("--examples", type=int, default=0)
    args = ap.parse_args()
    totals = dict.fromkeys(CATEGORIES, 0)
    files_hit = dict.fromkeys(CATEGORIES, 0)
    records = 0
    for path in files_of(args.paths):
        _, js = run(args.torvel, path, "json")
        try:
            recs = json.loads(js) if js.strip() else []
        except json.JSONDecodeError:
            recs = []
        _, text = run(args.torvel, path, "text")
        lines = text.split("\n")[: len(recs)] if recs else []
        records += len(recs)
        hits = dict.fromkeys(CATEGORIES, 0)
        for rec, line in zip(recs, lines):
            for cat, test in zip(CATEGORIES, TESTS):
                if test(rec, line):
                    hits[cat] += 1
                    if args.examples > 0:
                        print(f"  [{cat}] {os.path.basename(path)}: {line[:160]}")
        for cat in CATEGORIES:
            totals[cat] += hits[cat]
            files_hit[cat] += 1 if hits[cat] else 0
        if args.per_file:
            print(f"{os.path.basename(path)}: {len(recs)} records " +
                  ", ".join(f"{c} {hits[c]}" for c in CATEGORIES if hits[c]))
    print(f"records: {records}")
    print("| category | references | files |")
    print("|---|---|---|")
    for cat in CATEGORIES:
        print(f"| {cat} | {totals[cat]} | {files_hit[cat]} |")


if __name__ == "__main__":
    sys.exit(main())
