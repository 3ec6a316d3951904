#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs torvel over real bibliography files and counts references that lose or garble data.

Usage: tools/corpus_check.py TORVEL FILE_OR_FOLDER... [--per-file] [--examples N]

For every file, torvel gives the records as read (--to json) and the list as text (--to text,
one line per record, in the same order). Each reference is counted in every category it falls in:

  empty slot      the title, author, journal or proceedings slot shows nothing while a synonym tag
                  holds the data (T1 or ST for TI, A1 for AU, T2/JA/J2/J1 for JO/JF, JO for a
                  conference's C3/T2/BT, L2/LK for a web page's UR)
  doubled stop    ".." that is not an ellipsis, or "?." / "!.", where the record's own text has
                  no such pair
  page range      "pSTART-END" that does not read back to the record's end page (an end shorter
                  than the start standing for the start's leading digits and itself), or a range
                  for a single page
  name OTHERS     an author "others" printed as a name
  suffix initial  a name suffix (Jr, Sr, II, III, IV, 2nd, 3rd, 4th) printed as an initial
                  instead of after the family name
  initials lost   a name printed with fewer initials than its given names hold ("T.W." and
                  "RM" are two), or with initials as its family name ("Liu R." in a RIS file)
  names merged    fewer authors or editors read than a BibTeX field names ("and" at brace depth
                  0 with any blanks around it separates them)
  particle as initial  a BibTeX name's lower-case "von" part printed as initials
  subtitle dropped, organization dropped, urldate dropped, volumes dropped
                  a BibTeX field that the reference has a place for and does not show (an
                  organization where there is no author or no publisher; an urldate where the
                  reference says when the page was retrieved)
  whole range in SP  a range written whole under SP with no EP, not printed as a range
  dash range      a page range printed with its en dash, em dash, minus or "--"
  raw markup      HTML tags or entities printed as they stand
  empty record    a reference that shows nothing but punctuation, from a record that holds
                  something a reference shows or nothing at all
  no-value mark   R's NA, pandas' nan or null (or a search tool's "Query date: ...") printed as
                  a volume, issue, page or report number
  edition doubled an edition that says "ed." or "edition" itself, printed with the style's "ed."
  empty month     a year followed by the separator of a month that has no name ("2018, , ")
  page total as page  a page total written where the pages go printed as a page ("p21 p.")
  page placeholder    what databases write for a work without page numbers printed as pages
                  ("pNo-Specified", "pN.PAG", "punpaginated"), or an end page "+" ("p997-+")
  month name dropped  a month (and day) under DA by its name ("SEP 22", Web of Science) left
                  out of a reference that shows the month
  particle after given names  a name written "Wesenbeeck, B. K. van" printed without the
                  particle before its family name
  names in one value  "Griffiths RR, Johnson MW, ...", a list of names in one value, printed as
                  one name
  doubled space   two spaces in a row where the style writes one
  year cut short  a date that holds a year of four digits printed without it ("May 2020" as "May")

The BibTeX categories read the .bib file itself, lightly, and find each entry's reference by its
title.

It also prints the number of records of each file, so two runs can be compared. Not a test of the
suite: the files are other people's and are not part of the repository.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import unicodedata

JOURNAL_TYPES = {"JOUR", "MGZN", "EJOUR", "INPR", "JFULL"}
WEB_TYPES = {"ELEC", "WEB", "WEBPAGE"}
SUFFIX = re.compile(r"^(Jr\.?|Sr\.?|Jnr\.?|Snr\.?|II|III|IV)$", re.I)
CATEGORIES = ["empty slot", "doubled stop", "page range", "name OTHERS", "suffix initial", "initials lost",
              "names merged", "particle as initial", "subtitle dropped", "organization dropped", "urldate dropped",
              "volumes dropped", "whole range in SP", "dash range", "raw markup", "empty record", "no-value mark",
              "edition doubled", "empty month", "page total as page", "page placeholder", "month name dropped",
              "particle after given names", "names in one value", "doubled space", "year cut short"]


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
    s = re.sub(r"([?!])\.$", r"\1", s.strip())  # "Why?." shows as "Why?"
    return " ".join(s.split())


def empty_slot(rec, line):
    ty = first(rec, "TY").upper()
    checks = []
    if not first(rec, "TI") and first(rec, "T1", "ST"):
        checks.append(first(rec, "T1", "ST"))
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
    if ty in {"CONF", "CPAPER"} and not first(rec, "C3", "T2", "BT") and first(rec, "JO"):
        checks.append(first(rec, "JO"))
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
    # A value that marks no value, or WoS's "+" (and the pages after), is no end to read back.
    sp, ep = (v if not NO_VALUE.match(v) and v != "+" else "" for v in (first(rec, "SP"), first(rec, "EP")))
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
    names = [n.strip().rstrip(",").strip().lower() for n in rec.get("AU", []) + rec.get("A2", [])]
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


# ---- Names -----------------------------------------------------------------------------------

SUFFIX_WORD = re.compile(r"^(Jr\.?|Sr\.?|Jnr\.?|Snr\.?|II|III|IV|2nd|3rd|4th)$", re.I)
DOTTED = re.compile(r"^(?:[^\W\d_]\.){1,}[^\W\d_]\.?$")  # "T.W." or "T.W", not "J.-P."


def ascii_fold(s, upper=True):
    """Letters without accents, upper-cased; everything but letters, digits and parentheses a blank."""
    s = unicodedata.normalize("NFKD", s)
    s = "".join(c for c in s if not unicodedata.combining(c))
    s = "".join((c.upper() if upper else c) if c.isalnum() or c in "()" else " " for c in s)
    return " ".join(s.split())


def initials_expected(given, small_letters=True):
    """How many initials the given names stand for: one a word, one a letter of "T.W." and of
    capitals run together ("RM") in a name that is not all capitals."""
    n = 0
    words = re.sub(r"\([^()]*\)", " ", given.replace("~", " ")).split()  # "(Shadi)": another form
    for k, word in enumerate(words):
        word = word.lstrip(".")
        if SUFFIX_WORD.match(word) or (k > 0 and word.startswith("-")) or not any(c.isalnum() for c in word):
            continue  # "J. -M." is "J.-M."; a lone ";" is no name
        run_together = small_letters and re.fullmatch(r"[A-Z]{2,4}", word)
        n += sum(1 for c in word if c.isalpha()) if DOTTED.match(word) or run_together else 1
    return n


def printed_initials(line, family):
    """The initials printed after the family name, or None when the family name is not found.
    Names are printed in capitals: the line keeps its case, so a word of a title is no name."""
    folded = ascii_fold(line, upper=False)
    fam = ascii_fold(family)
    if not fam:
        return None
    # The most initials any name of that family shows: a list may hold two Smiths.
    pattern = r"(?:^|\s)" + re.escape(fam) + r"(?: [A-Za-z0-9]{1,4})?(?: \(([^()]*)\))?(?=\s|$|\()"
    counts = [len(m.group(1).split()) if m.group(1) else 0 for m in re.finditer(pattern, folded)]
    return max(counts) if counts else None


def record_names(rec):
    return [n for t in ("AU", "A1", "A2", "ED", "A3") for n in rec.get(t, []) if n.strip()]


def initials_lost_in_records(rec, line):
    """A stored name printed with fewer initials than its given names hold, or with initials as
    its family name ("Liu R.")."""
    for name in record_names(rec):
        name = name.strip()
        # A corporate name is shown whole; "et al." ends a list; a value of many commas is a
        # list of names that no reader can tell apart.
        if name.endswith(",") or name.lower() in ("others", "et al.", "et al") or name.count(",") > 2:
            continue
        parts = name.split(",")
        if len(parts) > 2 and all(re.fullmatch(r"\S+ [A-Z]{1,3}", p.strip()) for p in parts):
            continue  # "Liechti ME, Dolder PC, Schmid Y": several names in one value
        if "," in name:
            family, given = name.split(",", 1)
            given = " ".join(p for p in given.split(",") if not SUFFIX_WORD.match(p.strip()))
            given = " ".join(trailing_particles(given)[0])  # "Hoek, W. van der"
        else:
            words = name.split()
            if len(words) < 2:
                continue
            if DOTTED.match(words[-1]) or re.fullmatch(r"[A-Z]\.?", words[-1]):
                family, given = " ".join(words[:-1]), words[-1]  # MEDLINE's "Liu R."
            else:
                family, given = words[-1], " ".join(words[:-1])
        expected = initials_expected(given, re.search("[a-z]", name) is not None)
        printed = printed_initials(line, family)
        if printed is not None and printed < expected:
            return True
    return False


# ---- BibTeX sources ----------------------------------------------------------------------------

def bib_value(text, i):
    """The value at text[i:] (braced, quoted, or a bare word, joined by #) and where it ends."""
    parts = []
    while True:
        while i < len(text) and text[i].isspace():
            i += 1
        if i >= len(text):
            return "".join(parts), i
        c = text[i]
        if c in "{\"":
            close = "}" if c == "{" else '"'
            depth, j = 0, i + 1
            while j < len(text):
                if text[j] == "{":
                    depth += 1
                elif text[j] == "}":
                    if depth == 0 and close == "}":
                        break
                    depth -= 1
                elif text[j] == '"' and close == '"' and depth == 0:
                    break
                j += 1
            parts.append(text[i + 1:j])
            i = j + 1
        else:
            m = re.match(r"[^\s,#}]+", text[i:])
            word = m.group(0) if m else ""
            parts.append(word if word.isdigit() else "")  # a macro: not known here
            i += len(word)
        while i < len(text) and text[i].isspace():
            i += 1
        if i < len(text) and text[i] == "#":
            i += 1
            continue
        return "".join(parts), i


def bib_entries(text):
    """(type, fields) of every entry of a BibTeX file, fields lower-case; a light reading that
    is enough to find what a reference should show."""
    for m in re.finditer(r"@\s*([A-Za-z][\w-]*)\s*[{(]", text):
        kind = m.group(1).lower()
        if kind in ("string", "preamble", "comment"):
            continue
        i = m.end()
        comma = text.find(",", i)
        if comma < 0:
            continue
        i = comma + 1
        fields = {}
        while True:
            f = re.compile(r"\s*([A-Za-z][\w:.+-]*)\s*=").match(text, i)
            if not f:
                break
            value, i = bib_value(text, f.end())
            fields.setdefault(f.group(1).lower(), value)
            if i < len(text) and text[i] == ",":
                i += 1
        yield kind, fields


def tex_plain(s):
    """TeX text as plain letters: accents and commands dropped, their arguments kept."""
    s = re.sub(r"\\url\s*\{([^}]*)\}", r"\1", s)
    s = re.sub(r"\\[^A-Za-z\s]", "", s)
    s = re.sub(r"\\(aa|AA)(?![A-Za-z])\s*", lambda m: m.group(1)[0], s)  # \aa is one letter
    s = re.sub(r"\\(o|O|l|L|ss|ae|AE|oe|OE|i|j)(?![A-Za-z])\s*", r"\1", s)  # letters: \o, \ss
    s = re.sub(r"\\[A-Za-z](?:\s+(?=[A-Za-z])|(?=[{}]))", "", s)  # one-letter accents: \c c, \k{e}, {\d}
    s = re.sub(r"\\[A-Za-z]+\*?", " ", s)
    return s.replace("{", "").replace("}", "").replace("~", " ")


def split_bib_names(field):
    """Names of an author or editor field: "and" at brace depth 0 with any blanks around it."""
    names, depth, start, i = [], 0, 0, 0
    while i < len(field):
        c = field[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
        elif depth == 0 and c.isspace():
            m = re.compile(r"\s+and\s+", re.S | re.I).match(field, i)
            if m:
                names.append(field[start:i])
                start = i = m.end()
                continue
        i += 1
    names.append(field[start:])
    return [n.strip() for n in names if n.strip()]


def bib_words(s):
    """Words at brace depth 0, split at blanks, "~" and (kept apart) commas."""
    words, depth, cur = [], 0, ""
    for c in s:
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
        if depth == 0 and (c.isspace() or c == "~" or c == ","):
            if cur:
                words.append(cur)
            cur = ""
            if c == ",":
                words.append(",")
            continue
        cur += c
    if cur:
        words.append(cur)
    return words


def is_von(word):
    """BibTeX's test: the first letter at brace depth 0 (or of a special character) is lower-case."""
    depth = 0
    for i, c in enumerate(word):
        if c == "{":
            depth += 1
            if i + 1 < len(word) and word[i + 1] == "\\" and depth == 1:
                m = re.match(r"\{\\[^A-Za-z]?([A-Za-z]+)", word[i:])
                return bool(m) and m.group(1)[0].islower()
        elif c == "}":
            depth -= 1
        elif depth == 0 and c.isalpha():
            return c.islower()
    return False


def bib_name_parts(name):
    """(von, last, first) of one name by BibTeX's grammar; None for "others" or a corporate name."""
    words = bib_words(name)
    if not words or tex_plain(name).strip().lower() == "others":
        return None
    if len(words) == 1 and words[0].startswith("{") and words[0].endswith("}"):
        return None
    if "," in words:
        parts, cur = [], []
        for w in words:
            if w == ",":
                parts.append(cur)
                cur = []
            else:
                cur.append(w)
        parts.append(cur)
        head = parts[0]
        first = parts[-1] if len(parts) > 1 else []
        von = []
        while len(head) > 1 and is_von(head[0]):
            von.append(head.pop(0))
        return " ".join(von), " ".join(head), " ".join(first)
    first, rest = [], list(words)
    while len(rest) > 1 and not is_von(rest[0]):
        first.append(rest.pop(0))
    von = []
    while len(rest) > 1 and is_von(rest[0]):
        von.append(rest.pop(0))
    return " ".join(von), " ".join(rest), " ".join(first)


def bib_name_checks(fields, rec, line):
    """Hits among "initials lost", "names merged" and "particle as initial" for one entry."""
    hits = set()
    for field, tags in (("author", ("AU",)), ("editor", ("A2",))):
        if field not in fields:
            continue
        names = split_bib_names(fields[field])
        stored = [v for t in tags for v in rec.get(t, [])]
        if len(stored) < len(names):
            hits.add("names merged")
        for name in names:
            parts = bib_name_parts(name)
            if parts is None:
                continue
            von, last, first = (tex_plain(p).strip() for p in parts)
            words, tail = trailing_particles(first)  # "Walle, C. G. Van De"
            first, von = " ".join(words), " ".join(tail + von.split())
            expected = initials_expected(first, re.search("[a-z]", name) is not None)
            family = (von + " " + last).strip()
            printed = printed_initials(line, family)
            if printed is None:
                # The family name without its von part, printed with initials: the von part
                # became initials (a word of a title that matches the name shows none).
                if von and expected > 0 and (printed_initials(line, last) or 0) > expected:
                    hits.add("particle as initial")
                continue
            if printed < expected:
                hits.add("initials lost")
    return hits


def shown_text(s):
    return ascii_fold(tex_plain(s))


def bib_field_checks(kind, fields, line):
    """Hits among the fields that should reach the reference."""
    hits = set()
    shown = ascii_fold(line)

    def holds(value, length=24):
        v = shown_text(value)[:length].strip()
        return len(v) < 4 or v in shown

    for field in ("subtitle", "journalsubtitle", "booksubtitle"):
        if field in fields and not holds(fields[field]):
            hits.add("subtitle dropped")
    # A web page has no publisher: its organization shows only as its author.
    org = fields.get("organization", "")
    no_author = not fields.get("author") and not fields.get("editor")
    no_publisher = not any(fields.get(f) for f in ("publisher", "institution", "school"))
    web_page = kind in ("online", "misc", "electronic", "www", "webpage")
    if org and (no_author or (no_publisher and not web_page)) and not holds(org):
        hits.add("organization dropped")
    urldate = fields.get("urldate", "")
    m = re.match(r"\s*(\d{4})", urldate)
    if m and "Retrieved on" in line:
        retrieved = line[line.rfind("Retrieved on"):]
        if m.group(1) not in retrieved:
            hits.add("urldate dropped")
    volumes = fields.get("volumes", "").strip()
    if volumes.isdigit() and f"{volumes}v." not in line:
        hits.add("volumes dropped")
    return hits


def align_bib(path, recs, lines):
    """(index, kind, fields) for every entry of the file whose title finds its reference."""
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return
    by_title = {}
    for i, rec in enumerate(recs):
        key = ascii_fold(first(rec, "TI", "T1"))[:30]
        if len(key) >= 8:
            by_title.setdefault(key, []).append(i)
    for kind, fields in bib_entries(text):
        key = shown_text(fields.get("title", ""))[:30]
        found = by_title.get(key)
        if not found:
            continue
        i = found.pop(0) if len(found) > 1 else found[0]
        if i < len(lines):
            yield i, kind, fields


# ---- Pages, markup, empty references ------------------------------------------------------------

RANGE = re.compile(r"^\s*(\w*?\d+)\s*(?:--?|[\u2013\u2014\u2212])\s*(\w*?\d+)\s*$")


def short_range(a, b):
    common = 0
    if len(a) == len(b):
        while common < len(a) and a[common] == b[common]:
            common += 1
    return f"{a}-{b[common:]}"


def whole_range_in_sp(rec, line):
    if first(rec, "EP"):
        return False
    m = RANGE.match(first(rec, "SP"))
    return bool(m) and m.group(1) != m.group(2) and "p" + short_range(m.group(1), m.group(2)) not in line


def dash_range(rec, line):
    return re.search(r"\bp\w*\d+\s*(?:[\u2013\u2014\u2212]|--)\s*\w*\d", line) is not None


def raw_markup(rec, line):
    return re.search(r"</?(sc|span|i|b|em|strong|sup|sub|u|br)\b[^>]*>|&(amp|lt|gt|quot|nbsp);", line, re.I) is not None


# Tags that some formatter shows: a record without any of them has nothing to show.
SHOWN_TAGS = {"TI", "T1", "AU", "A1", "A2", "ED", "AG", "JO", "JF", "T2", "JA", "J2", "J1", "BT", "C3", "PB",
              "Y1", "PY", "DA", "UR", "L2", "LK", "SP", "VL"}


def empty_record(rec, line):
    # A record of fields that no reference shows (biblatex-apa's legal entries) has nothing to
    # lose; one of no field at all should not be there (an "@" in a comment read as an entry).
    holds_other = any(t != "TY" and any(v.strip() for v in vs) for t, vs in rec.items())
    if holds_other and not any(first(rec, tag) for tag in SHOWN_TAGS):
        return False
    fixed_text = r"(\(unpublished\)\.|Ph D Thesis\.|\(Retrieved on [^)]*\)\.)?"
    return re.fullmatch(r"\d+\.[\s.,;:]*" + fixed_text + r"[\s.]*", line) is not None


# ---- Copy edits: what data tools write, editions, dates, pages, names, spacing -----------------------

NO_VALUE = re.compile(r"^(NA|nan|NaN|null|NULL|Query date: .*)$")
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"]
MONTH_NAME = re.compile(r"^(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\b", re.I)
PARTICLES = {"van", "von", "der", "den", "de", "del", "della", "di", "da", "das", "dos", "do", "du", "des", "la",
             "le", "ten", "ter", "zu", "vom"}

def trailing_particles(given):
    """The given names of "Wesenbeeck, B. K. van" and the particles after them that lead the
    family name: lower-case ones, more than one ("Van De"), or one after initials only."""
    words = given.split()
    tail = []
    while len(words) > 1 and words[-1].lower() in PARTICLES:
        tail.insert(0, words.pop())
    small = all(w[0].islower() for w in tail)
    if not tail or not (small or len(tail) > 1 or all(re.fullmatch(r"\w\.?", w) for w in words)):
        return given.split(), []
    return words, tail



def no_value_mark(rec, line):
    for tag in ("VL", "IS", "SP", "EP", "M1"):
        for v in rec.get(tag, []):
            for part in re.split(r"-", v.strip()) if tag == "SP" else [v.strip()]:
                if not NO_VALUE.match(part):
                    continue
                mark = re.escape(part.split(":")[0])
                if re.search(r"(?:[\s,;-]|\bp|No\. )" + mark + r"(?=[;,.\s-]|:|$)", line):
                    return True
    return False


def edition_doubled(rec, line):
    return re.search(r"\b(?:ed\.?|edn\.?|edition\.?)\s+ed\.", line, re.I) is not None


def empty_month(rec, line):
    return re.search(r"\b\d{4}, , ", line) is not None


def page_total_as_page(rec, line):
    return re.search(r"\bp\d+ ?(?:p|pp|pages)\b\.?", line) is not None


def page_placeholder(rec, line):
    return re.search(r"\bp(?:No[ -]|N\.PAG|unpaginated)|\bp\S+-\+", line) is not None


def month_name_dropped(rec, line):
    ty = first(rec, "TY").upper()
    if first(rec, "Y1") or ty not in JOURNAL_TYPES | {"NEWS"} or not MONTH_NAME.match(first(rec, "DA")):
        return False
    year = first(rec, "PY")
    return bool(year) and year in line and not any(f"{year}, {m}" in line for m in MONTHS)


def particle_after_given(rec, line):
    folded = ascii_fold(line)
    for name in record_names(rec):
        parts = [p.strip() for p in name.split(",")]
        if len(parts) != 2 or not parts[0]:
            continue
        tail = trailing_particles(parts[1])[1]
        if not tail:
            continue
        if ascii_fold(" ".join(tail) + " " + parts[0]) not in folded:
            return True
    return False


def names_in_one_value(rec, line):
    for name in record_names(rec):
        parts = [p.strip() for p in name.split(",")]
        listed = [re.fullmatch(r"(.*[a-z].*) ([A-Z](?:-?[A-Z]){0,4})", p) for p in parts]
        if len(parts) < 2 or not all(listed):
            continue
        if any(f"{ascii_fold(m.group(1))} (" not in ascii_fold(line) + " " for m in listed):
            return True
    return False


def doubled_space(rec, line):
    # The style's own: an empty thesis year before "(unpublished)", a conference day without month.
    rest = re.sub(r"\.  \(unpublished\)\.$|,  \d", "", line.rstrip())
    return "  " in rest


def year_cut_short(rec, line):
    date = first(rec, "Y1") or first(rec, "PY")
    m = re.search(r"(?<!\d)\d{4}(?!\d)", date)
    return bool(m) and m.group(0) not in line


# Tests of a record and its line; the BibTeX sources add those of bib_name_checks and
# bib_field_checks, and "initials lost" is judged from the source there.
TESTS = {"empty slot": empty_slot, "doubled stop": doubled_stop, "page range": page_range,
         "name OTHERS": name_others, "suffix initial": suffix_initial, "initials lost": initials_lost_in_records,
         "whole range in SP": whole_range_in_sp, "dash range": dash_range, "raw markup": raw_markup,
         "empty record": empty_record, "no-value mark": no_value_mark, "edition doubled": edition_doubled,
         "empty month": empty_month, "page total as page": page_total_as_page, "page placeholder": page_placeholder,
         "month name dropped": month_name_dropped, "particle after given names": particle_after_given,
         "names in one value": names_in_one_value, "doubled space": doubled_space, "year cut short": year_cut_short}


def files_of(args):
    for p in args:
        if os.path.isdir(p):
            for folder, subfolders, names in os.walk(p):
                subfolders.sort()
                for name in sorted(names):
                    if not name.endswith((".md", ".txt")):
                        yield os.path.join(folder, name)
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
        found = [set() for _ in lines]
        bib = path.lower().endswith(".bib")
        for i, (rec, line) in enumerate(zip(recs, lines)):
            for cat, test in TESTS.items():
                if not (bib and cat == "initials lost") and test(rec, line):
                    found[i].add(cat)
        if bib:
            for i, kind, fields in align_bib(path, recs, lines):
                found[i] |= bib_name_checks(fields, recs[i], lines[i]) | bib_field_checks(kind, fields, lines[i])
        hits = dict.fromkeys(CATEGORIES, 0)
        for i, cats in enumerate(found):
            for cat in cats:
                hits[cat] += 1
                if args.examples > 0:
                    print(f"  [{cat}] {os.path.basename(path)}: {lines[i][:160]}")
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
