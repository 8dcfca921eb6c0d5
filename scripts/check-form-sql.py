#!/usr/bin/env python3
"""Lists the form files that hold SQL text, and exits non-zero when it lists any.

A form file is a source of a folder's form library (the FORMS list of its
sources.cmake, or a .cpp listed in neither list), the header beside such a
source, or a file named U*.cpp / U*.h, unless it is the source (or the header
beside the source) of a logic library (the LOGIC list). SQL text is a string literal (adjacent
literals joined) that holds a select ... from, insert into, update ... set,
delete from or execute procedure statement. Files named in
scripts/form-sql-allowed.txt (one path a line, # starts a comment) are not
listed; a path there that holds no SQL text any more gets a note, so that the
list only shrinks.

Usage: check-form-sql.py [--all]   (--all also shows the allowed files)
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ALLOWED = os.path.join(ROOT, "scripts", "form-sql-allowed.txt")
SOURCE_DIRS = ["platform/ini", "platform/db", "platform/script", "platform/net",
               "platform/ui", "platform/richtext", "common", "controls", "drawing",
               "documents", "printing", "pricelist", "app", "pricever"]

NAME = r"(?:[\w$\"]+|%\d)"
SQL = [re.compile(p, re.I | re.S) for p in (
    # a column list: one column, or several with commas, dots or calls
    r"\bselect\s+(?:first\s+\S+\s+|distinct\s+)?(?:\*|[\w.\"()*]+\s*,)",
    r"\bselect\s+(?:first\s+\S+\s+|distinct\s+)?[\w.\"()*]+\s+from\s+" + NAME,
    r"\bselect\s+[^;]*?[,.(][^;]*?\bfrom\s+" + NAME,
    r"\binsert\s+into\s+" + NAME + r"\s*(?:\(|values\b|select\b|default\b)",
    r"\bupdate\s+" + NAME + r"\s+set\s+" + NAME + r"\s*=",
    r"\bupdate\s+or\s+insert\s+into\s+" + NAME,
    r"\bdelete\s+from\s+" + NAME + r"(?:\s+\w+)?\s+where\b",
    r"^\s*(?-i:delete\s+from|DELETE\s+FROM)\s+" + NAME + r"\s*$",
    r"\bexecute\s+procedure\s+" + NAME,
    r"\bmerge\s+into\s+" + NAME + r"(?:\s+\w+)?\s+using\b",
)]
# Prose (a message that happens to start like a statement) ends a sentence.
PROSE = re.compile(r"[.?!]\s*$")

# A string literal: plain "...", or raw R"delim(...)delim", with an optional
# encoding prefix. Comments and character literals are skipped.
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'
    r'|(?:u8|u|U|L)?R"(?P<d>[^()\\\s]{0,16})\((?P<raw>.*?)\)(?P=d)"'
    r'|(?:u8|u|U|L)?"(?P<str>(?:[^"\\\n]|\\.)*)"'
    r"|'(?:[^'\\\n]|\\.)*'",
    re.S)


def literals(text):
    """Yields (line, text) for each run of adjacent string literals."""
    run, start, end = [], 0, 0
    for m in TOKEN.finditer(text):
        if m.group("raw") is None and m.group("str") is None:
            continue
        body = m.group("raw") if m.group("raw") is not None else m.group("str")
        if run and text[end:m.start()].strip() == "":
            run.append(body)
        else:
            if run:
                yield text.count("\n", 0, start) + 1, "".join(run)
            run, start = [body], m.start()
        end = m.end()
    if run:
        yield text.count("\n", 0, start) + 1, "".join(run)


def sql_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for line, body in literals(text):
        body = body.replace("\\n", " ").replace("\\t", " ")
        if not PROSE.search(body) and any(p.search(body) for p in SQL):
            found.append((line, " ".join(body.split())[:100]))
    return found


def declared(folder):
    """The LOGIC and FORMS lists of a folder's sources.cmake."""
    lists = {"LOGIC": [], "FORMS": []}
    path = os.path.join(ROOT, folder, "sources.cmake")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for m in re.finditer(r"set\(\s*(LOGIC|FORMS)\b(.*?)\)", text, re.S):
            lists[m.group(1)] += m.group(2).split()
    return lists


def form_files():
    files = set()
    for folder in SOURCE_DIRS:
        logic = {os.path.normpath(os.path.join(folder, p)) for p in declared(folder)["LOGIC"]}
        base = os.path.join(ROOT, folder)
        for dirpath, dirnames, names in os.walk(base):
            dirnames[:] = [d for d in dirnames if d not in ("tools", "fuzz")]
            for name in names:
                rel = os.path.relpath(os.path.join(dirpath, name), ROOT)
                stem, ext = os.path.splitext(rel)
                if ext not in (".cpp", ".h"):
                    continue
                if stem + ".cpp" in logic:
                    continue
                if name.startswith("U"):
                    files.add(rel)
                elif ext == ".cpp":
                    files.add(rel)
                    if os.path.exists(os.path.join(ROOT, stem + ".h")):
                        files.add(stem + ".h")
    return sorted(files)


def allowed():
    if not os.path.exists(ALLOWED):
        return []
    with open(ALLOWED, encoding="utf-8") as f:
        return [l.split("#", 1)[0].strip() for l in f if l.split("#", 1)[0].strip()]


def main():
    show_all = "--all" in sys.argv[1:]
    allow = allowed()
    offenders = {}
    for rel in form_files():
        found = sql_lines(os.path.join(ROOT, rel))
        if found:
            offenders[rel] = found
    status = 0
    for rel, found in offenders.items():
        if rel in allow and not show_all:
            continue
        status = status or (rel not in allow)
        tag = " (allowed)" if rel in allow else ""
        print(f"{rel}: SQL text in a form file{tag}")
        for line, body in found:
            print(f"  {rel}:{line}: {body}")
    for rel in allow:
        if rel not in offenders:
            print(f"note: {rel} holds no SQL text now; take it off {os.path.relpath(ALLOWED, ROOT)}")
    return status


if __name__ == "__main__":
    sys.exit(main())
