"""Small SVG toolkit shared by the picture generators.

Everything here is standard-library Python: a picture is built as SVG text, rendered with
rsvg-convert and, for the large opaque pictures, re-encoded as JPEG (pngtopnm | cjpeg), which is
several times smaller than PNG once the grain is on. Randomness always comes from a Random seeded
by the picture's name, so a rebuild gives the same bytes.
"""

import concurrent.futures
import json
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import zlib
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets" / "Resources"
WORK = ROOT / "build" / "art"

SERIF = "Noto Serif CJK SC"
SANS = "Noto Sans CJK SC"
# The same faces with Traditional Chinese glyph forms.
TRADITIONAL_FAMILIES = {SERIF: "Noto Serif CJK TC", SANS: "Noto Sans CJK TC"}


def palette():
    with open(ROOT / "art" / "palette.json", encoding="utf-8") as f:
        data = json.load(f)
    data.pop("comment", None)
    return data


def seeded(name):
    """A Random that depends only on the name (Python's own hash() changes per run)."""
    return random.Random(zlib.crc32(name.encode("utf-8")))


def mix(a, b, t):
    """Blend two #rrggbb colours; t=0 gives a, t=1 gives b."""
    pa = [int(a[i : i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i : i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(pa, pb))


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{escape(fmt(v), {chr(34): "&quot;"})}"')
    return " ".join(out)


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0
        self._blurs = {}
        # Set with set_texts(): every text drawn is recorded, or looked up and shown translated.
        self.seen = None
        self.translations = None

    def set_texts(self, seen=None, translations=None):
        """Records the texts drawn into `seen` (a set), or draws each as `translations` gives
        it (a dict, in the Traditional faces)."""
        self.seen, self.translations = seen, translations

    def uid(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    # --- paint servers and filters -------------------------------------------------------------
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        gid = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        s = "".join(
            f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
            for o, c, a in (st if len(st) == 3 else (st[0], st[1], 1) for st in stops)
        )
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}"{units}>{s}</linearGradient>'
        )
        return f"url(#{gid})"

    def radial(self, stops, cx, cy, r, fx=None, fy=None):
        gid = self.uid("rg")
        s = "".join(
            f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
            for o, c, a in (st if len(st) == 3 else (st[0], st[1], 1) for st in stops)
        )
        fxy = f' fx="{fmt(fx)}" fy="{fmt(fy)}"' if fx is not None else ""
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{fxy} gradientUnits="userSpaceOnUse">{s}</radialGradient>'
        )
        return f"url(#{gid})"

    def blur(self, sd):
        if sd not in self._blurs:
            fid = self.uid("bl")
            self.defs.append(
                f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="{fmt(sd)}"/></filter>'
            )
            self._blurs[sd] = f"url(#{fid})"
        return self._blurs[sd]

    # --- shapes --------------------------------------------------------------------------------
    def add(self, text):
        self.body.append(text)

    def el(self, tag, **kw):
        self.body.append(f"<{tag} {attrs(kw)}/>")

    def rect(self, x, y, w, h, fill, **kw):
        self.el("rect", x=x, y=y, width=w, height=h, fill=fill, **kw)

    def poly(self, pts, fill, **kw):
        self.el("polygon", points=" ".join(f"{fmt(float(a))},{fmt(float(b))}" for a, b in pts), fill=fill, **kw)

    def line(self, x1, y1, x2, y2, stroke, width=2, **kw):
        self.el("line", x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=width, **kw)

    def path(self, d, fill="none", **kw):
        self.el("path", d=d, fill=fill, **kw)

    def circle(self, cx, cy, r, fill, **kw):
        self.el("circle", cx=cx, cy=cy, r=r, fill=fill, **kw)

    def ellipse(self, cx, cy, rx, ry, fill, **kw):
        self.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **kw)

    def text(self, x, y, s, size, fill, family=SERIF, weight=400, anchor="middle", **kw):
        if self.seen is not None:
            self.seen.add(s)
        if self.translations is not None:
            s = self.translations.get(s, s)
            family = TRADITIONAL_FAMILIES.get(family, family)
        self.body.append(
            f'<text {attrs(dict(x=x, y=y, font_family=family, font_size=size, font_weight=weight, fill=fill, text_anchor=anchor, **kw))}>{escape(s)}</text>'
        )

    def open(self, **kw):
        self.body.append(f"<g {attrs(kw)}>")

    def close(self):
        self.body.append("</g>")

    # --- surface treatments --------------------------------------------------------------------
    def grain(self, seed, opacity=0.10, freq=0.85):
        """Fine film grain over everything, to take the clean vector edge off."""
        fid = self.uid("gr")
        self.defs.append(
            f'<filter id="{fid}" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">'
            f'<feTurbulence type="fractalNoise" baseFrequency="{fmt(freq)}" numOctaves="2" seed="{seed % 9973}" stitchTiles="stitch"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 0.5  0 0 0 0 0.5  0 0 0 0 0.5  0 0 0 -2.2 1.5"/>'
            "</filter>"
        )
        fid2 = self.uid("gr")
        self.defs.append(
            f'<filter id="{fid2}" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">'
            f'<feTurbulence type="fractalNoise" baseFrequency="{fmt(freq)}" numOctaves="2" seed="{(seed * 7 + 3) % 9973}" stitchTiles="stitch"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 -2.2 1.5"/>'
            "</filter>"
        )
        self.rect(0, 0, self.w, self.h, "#000", filter=f"url(#{fid})", opacity=opacity)
        self.rect(0, 0, self.w, self.h, "#fff", filter=f"url(#{fid2})", opacity=opacity * 0.6)

    def halftone(self, x, y, w, h, color, opacity=0.18, step=7, fade_up=True):
        """A printed dot screen, densest at the bottom edge, fading out towards the top."""
        pid = self.uid("ht")
        self.defs.append(
            f'<pattern id="{pid}" width="{step}" height="{step}" patternUnits="userSpaceOnUse" patternTransform="rotate(30)">'
            f'<circle cx="{step / 2}" cy="{step / 2}" r="{step * 0.3:.2f}" fill="{color}"/></pattern>'
        )
        mid = self.uid("hm")
        g = self.linear([(0, "#fff", 0 if fade_up else 1), (1, "#fff", 1 if fade_up else 0)])
        self.defs.append(
            f'<mask id="{mid}"><rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{g}"/></mask>'
        )
        self.rect(x, y, w, h, f"url(#{pid})", opacity=opacity, mask=f"url(#{mid})")

    def vignette(self, strength=0.55, color="#000"):
        g = self.radial(
            [(0, color, 0), (0.6, color, 0), (1, color, strength)],
            self.w / 2,
            self.h * 0.42,
            self.h * 0.72,
        )
        self.rect(0, 0, self.w, self.h, g)

    def tostring(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
            f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>\n'
        )


# --- rendering ---------------------------------------------------------------------------------


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        sys.exit(f"missing tools: {' '.join(missing)} (run scripts/bootstrap --assets)")


def render(svg, out, jpeg_quality=None, workdir=None):
    """Writes the picture to `out` (.png, or .jpg when a quality is given). Returns `out`."""
    out = pathlib.Path(out)
    out.parent.mkdir(parents=True, exist_ok=True)
    wd = pathlib.Path(workdir or WORK)
    wd.mkdir(parents=True, exist_ok=True)
    src = wd / (out.stem + ".svg")
    src.write_text(svg.tostring(), encoding="utf-8")
    if jpeg_quality is None:
        subprocess.run(["rsvg-convert", "-o", str(out), str(src)], check=True)
        return out
    with tempfile.NamedTemporaryFile(suffix=".png", dir=wd, delete=False) as tmp:
        png = pathlib.Path(tmp.name)
    try:
        subprocess.run(["rsvg-convert", "-b", "#000000", "-o", str(png), str(src)], check=True)
        pnm = subprocess.run(["pngtopnm", str(png)], check=True, capture_output=True).stdout
        jpg = subprocess.run(
            # Baseline, not progressive: the game decodes a baseline picture in less than half
            # the time (the title's two pictures are on the way to its first frame).
            ["cjpeg", "-quality", str(jpeg_quality), "-optimize"],
            input=pnm,
            check=True,
            capture_output=True,
        ).stdout
        out.write_bytes(jpg)
    finally:
        png.unlink(missing_ok=True)
    return out


def run_all(jobs, workers=None):
    """Runs (callable, args...) jobs on a few threads (the renders are separate processes)."""
    workers = workers or min(6, os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        futures = [pool.submit(j[0], *j[1:]) for j in jobs]
        for f in futures:
            f.result()


def write_grey_png(path, width, height, rows):
    """Writes an 8-bit greyscale PNG; `rows` yields one bytes object of `width` levels per row."""
    import struct

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def chapters(folder="CSV"):
    """The chapter table's rows as (number, name, title), read at build time so a retitled row
    gets its banner redrawn; `folder` is the table's language (CSV, CSV_zh_TW)."""
    import csv

    path = ASSETS / folder / "ChapterDataMaster.csv"
    if not path.exists():
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return [(int(r[0]), r[1], r[2]) for r in csv.reader(f) if r and r[0].strip().lstrip("-").isdigit()]


def arc_of(chapter):
    if 10 <= chapter <= 15:
        return "fox"
    if 16 <= chapter <= 19:
        return "labyrinth"
    if chapter >= 24:
        return "fragment"
    return "main"
