#!/usr/bin/env python3
"""Adds or replaces texts in resources/ZORVA500.LNG in the file's encoded form.

usage: lng_encode.py SECTION ID TEXT [ID TEXT ...]
The encoding: UTF-8 bytes ("_" written as byte 0xFF), padded with a blank to
an even count, blanks written as "_", each pair of bytes swapped, bytes shown
as Windows-1250 characters.
"""
import re
import sys
from pathlib import Path

LNG = Path(__file__).resolve().parent.parent / "resources" / "ZORVA500.LNG"


def encode(text: str) -> str:
    b = bytearray(text.encode("utf-8").replace(b"_", b"\xff"))
    if len(b) % 2:
        b.append(0x20)
    b = bytearray(0x5F if c == 0x20 else c for c in b)
    for i in range(0, len(b), 2):
        b[i], b[i + 1] = b[i + 1], b[i]
    return bytes(b).decode("cp1250", errors="strict")


def main() -> int:
    if len(sys.argv) < 4 or len(sys.argv) % 2:
        print(__doc__)
        return 2
    section = sys.argv[1]
    pairs = list(zip(sys.argv[2::2], sys.argv[3::2]))
    lines = LNG.read_text(encoding="utf-8").splitlines()
    start = next((i for i, l in enumerate(lines) if l.strip().lower() == f"[{section.lower()}]"), None)
    if start is None:
        lines += ["", f"[{section}]"]
        start = len(lines) - 1
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
    for key, text in pairs:
        value = f"{key}={encode(text)}"
        for i in range(start + 1, end):
            if re.match(rf"^{re.escape(key)}\s*=", lines[i]):
                lines[i] = value
                break
        else:
            lines.insert(end, value)
            end += 1
    LNG.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
