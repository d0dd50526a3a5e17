"""Simplified → Traditional Chinese (Taiwan phrasing) as the game ships it: OpenCC's s2twp
profile, then the reviewed fixes in art/zh_TW/overrides.txt ("converted → corrected", one a
line). Shared by scripts/convert-zh-tw (story, tables, the screens' own texts) and the picture
generators that set Chinese text in their pictures, so every Traditional text is converted by
one rule.
"""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
OVERRIDES = ROOT / "art" / "zh_TW" / "overrides.txt"

PARAM = re.compile(r"\{[^}]*\}")
HOLD = "\ue000"


def read_overrides():
    pairs = []
    for n, line in enumerate(OVERRIDES.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if "→" not in line:
            sys.exit(f"{OVERRIDES}:{n}: expected 'converted → corrected'")
        a, b = (part.strip() for part in line.split("→", 1))
        if not a:
            sys.exit(f"{OVERRIDES}:{n}: empty phrase")
        pairs.append((a, b))
    # Longer phrases first, so a long fix is not cut short by a shorter one inside it.
    pairs.sort(key=lambda p: -len(p[0]))
    return pairs


def convert(texts, overrides=None):
    """The texts converted, in one opencc run; {parameters} are held out of the conversion and
    line breaks survive."""
    overrides = read_overrides() if overrides is None else overrides
    held = []
    masked = []
    for t in texts:
        held.append(PARAM.findall(t))
        masked.append(PARAM.sub(HOLD, t))
    joined = "\n".join(m.replace("\n", "\ue001").replace("\r", "\ue002") for m in masked) + "\n"
    out = subprocess.run(["opencc", "-c", "s2twp.json"], input=joined.encode("utf-8"),
                         capture_output=True, check=True).stdout.decode("utf-8")
    lines = out.split("\n")[: len(masked)]
    if len(lines) != len(masked):
        sys.exit("opencc returned a different number of lines")
    done = []
    for line, params in zip(lines, held):
        line = line.replace("\ue001", "\n").replace("\ue002", "\r")
        for a, b in overrides:
            line = line.replace(a, b)
        parts = line.split(HOLD)
        if len(parts) != len(params) + 1:
            sys.exit("a {parameter} was lost in conversion: " + line)
        text = parts[0]
        for p, rest in zip(params, parts[1:]):
            text += p + rest
        done.append(text)
    return done
