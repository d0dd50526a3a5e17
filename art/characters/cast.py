"""The cast as SVG: every person is the same set of named parts (body, neck, back hair, ears,
head, eyes, brows, nose, mouth, front hair, headwear, glasses, hands) with their own shapes and
colours, and an expression only swaps the eyes, the brows and the mouth (and raises a hand to
the chin for 思考).

Style: flat shapes with a base and a shade tone per surface (light from the upper left), one ink
colour and one line weight for every outline.
"""

import math

W, H = 480, 840
CX = 240
LW = 3  # every outline in the cast
EXPRESSIONS = ["普通", "惊讶", "思考", "微笑", "生气"]


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a)."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(pa, pb))


def shade(c, t=0.28):
    return mix(c, "#1a1426", t)


def light(c, t=0.25):
    return mix(c, "#ffffff", t)


def f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def pts(*xy):
    return " ".join(f(v) for v in xy)


class Svg:
    def __init__(self, ink):
        self.ink = ink
        self.defs = []
        self.body = []
        self.ids = 0

    def uid(self, stem):
        self.ids += 1
        return "%s%d" % (stem, self.ids)

    def path(self, d, fill="none", stroke=True, width=LW, extra=""):
        s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
            self.ink, f(width)) if stroke else ""
        self.body.append('<path d="%s" fill="%s"%s%s/>' % (d, fill, s, extra))

    def line(self, d, color=None, width=LW, extra=""):
        self.body.append(
            '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"%s/>' % (d, color or self.ink, f(width), extra))

    def ellipse(self, x, y, rx, ry, fill, stroke=True, extra=""):
        s = ' stroke="%s" stroke-width="%s"' % (self.ink, LW) if stroke else ""
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>' % (
            f(x), f(y), f(rx), f(ry), fill, s, extra))

    def clip(self, d):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, d))
        return ' clip-path="url(#%s)"' % cid

    def group(self, extra):
        self.body.append("<g%s>" % extra)

    def end(self):
        self.body.append("</g>")

    def text(self):
        # The figure fades out over its last rows, so that where the picture ends never shows as
        # a hard line when the message window is away.
        fade = ('<linearGradient id="fadeg" x1="0" y1="0" x2="0" y2="%d" gradientUnits="userSpaceOnUse">'
                '<stop offset="%s" stop-color="#fff"/><stop offset="1" stop-color="#fff" stop-opacity="0"/>'
                '</linearGradient><mask id="fade" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" '
                'height="%d"><rect width="%d" height="%d" fill="url(#fadeg)"/></mask>'
                % (H, f((H - 110) / H), W, H, W, H))
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s%s</defs><g mask="url(#fade)">%s</g></svg>\n'
                % (W, H, W, H, fade, "".join(self.defs), "".join(self.body)))


# ---------------------------------------------------------------- geometry of a head

class Head:
    """Where the features of one face sit."""

    def __init__(self, p):
        self.dy = p.get("drop", 0)  # a shorter person stands with the head lower
        self.w = p.get("face_w", 72)
        self.jaw = p.get("jaw", 50)
        self.top = 150 + self.dy
        self.ey = 262 + self.dy  # eye line
        self.chin = p.get("chin", 350) + self.dy
        self.eye_dx = p.get("eye_dx", 31)
        self.my = self.ey + p.get("mouth_drop", 56)

    def outline(self):
        w, j, t, e, c = self.w, self.jaw, self.top, self.ey, self.chin
        cw = 18
        return ("M %s C %s %s %s C %s %s %s Q %s %s C %s %s %s C %s %s %s Z" % (
            pts(CX, t),
            pts(CX + w * 0.78, t), pts(CX + w, t + 50), pts(CX + w, e),
            pts(CX + w, e + 42), pts(CX + j + 6, c - 22), pts(CX + cw, c),
            pts(CX, c + 5), pts(CX - cw, c),
            pts(CX - j - 6, c - 22), pts(CX - w, e + 42), pts(CX - w, e),
            pts(CX - w, t + 50), pts(CX - w * 0.78, t), pts(CX, t)))


# ---------------------------------------------------------------- body parts

def torso(svg, p, hd):
    """Shoulders down to the bottom edge in the main garment, with the shade on the far side."""
    sw = p["shoulders"]
    top = 398 + hd.dy
    d = ("M %s C %s %s %s C %s %s %s L %s C %s %s %s C %s %s %s Z" % (
        pts(CX - 30, top),
        pts(CX - 62, top + 8), pts(CX - sw + 26, top + 22), pts(CX - sw + 4, top + 62),
        pts(CX - sw - 6, top + 90), pts(CX - sw - 10, top + 150), pts(CX - sw - 14, H + 4),
        pts(CX + sw + 14, H + 4), pts(CX + sw + 10, top + 150),
        pts(CX + sw + 6, top + 90), pts(CX + sw - 4, top + 62), pts(CX + sw - 26, top + 22),
        pts(CX + 62, top + 8), pts(CX + 30, top)))
    base = p["garment"]
    svg.path(d, base)
    clip = svg.clip(d)
    svg.group(clip)
    # Far side in shade, and the arms set off from the chest by a fold.
    svg.path("M %s Q %s %s L %s Z" % (pts(CX + sw * 0.55, top), pts(CX + sw * 0.35, top + 300),
                                      pts(CX + sw * 0.6, H + 10), pts(CX + sw + 40, H + 10)),
             shade(base, 0.3), stroke=False)
    svg.path("M %s L %s L %s Z" % (pts(CX + sw + 40, top), pts(CX + sw * 0.55, top),
                                   pts(CX + sw + 40, H)), shade(base, 0.3), stroke=False)
    for s in (-1, 1):
        svg.line("M %s Q %s %s" % (pts(CX + s * (sw - 34), top + 90), pts(CX + s * (sw - 44), top + 250),
                                   pts(CX + s * (sw - 40), H + 4)), shade(base, 0.55))
    svg.end()
    svg.path(d)  # outline over the shading
    return top, d


def neck(svg, p, hd):
    sk = p["skin"]
    d = "M %s L %s L %s L %s Z" % (pts(CX - 25, hd.chin - 40), pts(CX - 27, 412 + hd.dy),
                                   pts(CX + 27, 412 + hd.dy), pts(CX + 25, hd.chin - 40))
    svg.path(d, sk)
    # The chin's shadow on the neck.
    svg.path("M %s Q %s %s L %s L %s Z" % (pts(CX - 26, hd.chin - 20), pts(CX, hd.chin + 34),
                                           pts(CX + 26, hd.chin - 20), pts(CX + 26, hd.chin - 40),
                                           pts(CX - 26, hd.chin - 40)),
             shade(sk, 0.22), stroke=False)


def ears(svg, p, hd):
    sk = p["skin"]
    for s in (-1, 1):
        x = CX + s * (hd.w - 3)
        svg.ellipse(x, hd.ey + 20, 11, 21, sk)
        svg.line("M %s Q %s %s" % (pts(x + s * 4, hd.ey + 8), pts(x + s * 7, hd.ey + 22),
                                   pts(x + s * 2, hd.ey + 32)), shade(sk, 0.45), 2)


def face(svg, p, hd):
    sk = p["skin"]
    d = hd.outline()
    svg.path(d, sk, stroke=False)
    svg.group(svg.clip(d))
    svg.ellipse(CX + hd.w + 34, hd.ey + 30, 62, 150, shade(sk, 0.16), stroke=False)
    if p.get("blush"):
        for s in (-1, 1):
            svg.ellipse(CX + s * (hd.eye_dx + 6), hd.ey + 30, 15, 7, mix(sk, "#e0707a", 0.35),
                        stroke=False, extra=' opacity="0.7"')
    svg.end()
    svg.path(d)
    if p.get("age", 0) >= 50:
        c = shade(sk, 0.4)
        for s in (-1, 1):
            svg.line("M %s Q %s %s" % (pts(CX + s * 20, hd.ey + 38), pts(CX + s * 27, hd.my - 8),
                                       pts(CX + s * 24, hd.my + 8)), c, 2)
            svg.line("M %s Q %s %s" % (pts(CX + s * (hd.eye_dx - 12), hd.ey + 15),
                                       pts(CX + s * hd.eye_dx, hd.ey + 19),
                                       pts(CX + s * (hd.eye_dx + 12), hd.ey + 15)), c, 2)
        if p.get("age", 0) >= 60:
            svg.line("M %s Q %s %s" % (pts(CX - 26, hd.ey - 52), pts(CX, hd.ey - 56),
                                       pts(CX + 26, hd.ey - 52)), c, 2)


def nose(svg, p, hd):
    sk = p["skin"]
    e = hd.ey
    svg.path("M %s L %s L %s Z" % (pts(CX + 3, e + 10), pts(CX + 9, e + 36), pts(CX - 1, e + 38)),
             shade(sk, 0.18), stroke=False)
    svg.line("M %s Q %s %s" % (pts(CX + 6, e + 28), pts(CX + 10, e + 36), pts(CX + 1, e + 38)),
             shade(sk, 0.6), 2.5)


# ---------------------------------------------------------------- expressions: eyes

def eye(svg, p, hd, s, kind):
    """One eye; s = -1 on the viewer's left. kind: open, wide, aside, soft, happy, glare."""
    ex, ey = CX + s * hd.eye_dx, hd.ey
    half = p.get("eye_w", 16)
    up = p.get("eye_h", 11)
    low = 8
    iris_r = 9
    look = 0
    lid_tilt = 0
    if kind == "wide":
        up, low, iris_r = up + 4, low + 4, 7
    elif kind == "aside":
        up, look = up - 4, 5
    elif kind == "soft":
        up, low = up - 2, 3
    elif kind == "glare":
        up, low, iris_r, lid_tilt = up - 2, low - 1, 8, 7
    if kind == "happy":
        svg.line("M %s Q %s %s" % (pts(ex - s * half, ey + 3), pts(ex, ey - up - 4),
                                   pts(ex + s * half, ey + 3)), width=4.5)
        return
    inner, outer = ex - s * half, ex + s * half
    # Upper lid: from the inner corner over the top to the outer corner.
    top_inner_y = ey - up + lid_tilt
    d = "M %s C %s %s %s C %s %s %s Z" % (
        pts(inner, ey), pts(inner + s * 4, top_inner_y), pts(outer - s * 6, ey - up - 1),
        pts(outer, ey - 1), pts(outer - s * 5, ey + low), pts(inner + s * 5, ey + low),
        pts(inner, ey))
    svg.path(d, "#fbf8f2", stroke=False)
    svg.group(svg.clip(d))
    iris = p.get("iris", "#4a3526")
    ix, iy = ex + s * 0 + look, ey + 1 - (2 if kind == "aside" else 0)
    svg.ellipse(ix, iy, iris_r, iris_r + 1, iris, stroke=False)
    svg.ellipse(ix, iy + 3, iris_r * 0.8, iris_r * 0.6, light(iris, 0.25), stroke=False)
    svg.ellipse(ix, iy, iris_r * 0.45, iris_r * 0.5, "#17121c", stroke=False)
    svg.ellipse(ix - 3, iy - 3, 2.6, 2.6, "#ffffff", stroke=False)
    # The lid's shadow across the top of the eye.
    svg.path("M %s C %s %s %s L %s L %s Z" % (pts(inner, ey), pts(inner + s * 4, top_inner_y),
                                               pts(outer - s * 6, ey - up - 1), pts(outer, ey - 1),
                                               pts(outer, ey - up - 10), pts(inner, ey - up - 10)),
             shade(p["skin"], 0.1), stroke=False, extra=' transform="translate(0 3)" opacity="0.6"')
    svg.end()
    # Lash line, heavier than the lower lid.
    svg.line("M %s C %s %s %s" % (pts(inner, ey), pts(inner + s * 4, top_inner_y),
                                  pts(outer - s * 6, ey - up - 1), pts(outer, ey - 1)), width=4)
    if p.get("lashes"):
        svg.line("M %s L %s" % (pts(outer, ey - 1), pts(outer + s * 6, ey - 6)), width=3)
    svg.line("M %s Q %s %s" % (pts(inner + s * 5, ey + low - 1), pts(ex, ey + low + 1),
                               pts(outer - s * 3, ey + low - 2)), shade(p["skin"], 0.55), 2)
    if kind == "aside":
        # Half-lowered lids: the skin of the lid over the top of the eye.
        svg.path("M %s Q %s %s" % (pts(inner, ey - 2), pts(ex, ey - up - 2), pts(outer, ey - 3)))


BROW = {
    # (inner rise, outer rise, arch) above the eye line; per side where they differ.
    "calm": ((22, 25, 4), (22, 25, 4)),
    "up": ((34, 31, 8), (34, 31, 8)),
    "think": ((19, 21, 1), (31, 32, 7)),
    "soft": ((23, 24, 5), (23, 24, 5)),
    "angry": ((13, 29, -2), (13, 29, -2)),
    "sad": ((30, 21, 3), (30, 21, 3)),
}


def brows(svg, p, hd, kind):
    col = p.get("brow", shade(p["hair"], 0.35))
    thick = p.get("brow_t", 5)
    for i, s in enumerate((-1, 1)):
        ri, ro, arch = BROW[kind][i]
        xi = CX + s * (hd.eye_dx - 20)
        xo = CX + s * (hd.eye_dx + 19)
        yi, yo = hd.ey - ri, hd.ey - ro
        mx, my = (xi + xo) / 2, (yi + yo) / 2 - arch
        d = "M %s Q %s %s Q %s %s Z" % (pts(xi, yi), pts(mx, my - thick / 2), pts(xo, yo),
                                       pts(mx, my + thick * 1.2), pts(xi, yi + thick))
        svg.path(d, col, stroke=True, width=1.5)


# ---------------------------------------------------------------- expressions: mouths

def mouth(svg, p, hd, kind):
    m = hd.my
    lip = p.get("lip")
    dark = "#5a2430"
    if kind == "line":
        svg.line("M %s Q %s %s" % (pts(CX - 12, m), pts(CX, m + 2), pts(CX + 12, m - 1)))
    elif kind == "o":
        svg.ellipse(CX, m + 3, 8, 10, dark)
        svg.ellipse(CX, m + 8, 5, 3.5, "#b45a5e", stroke=False)
    elif kind == "hmm":
        svg.line("M %s Q %s %s" % (pts(CX - 7, m + 1), pts(CX + 3, m - 1), pts(CX + 13, m - 4)))
    elif kind == "grin":
        d = "M %s Q %s %s Q %s %s Z" % (pts(CX - 17, m - 3), pts(CX, m + 1), pts(CX + 17, m - 3),
                                       pts(CX, m + 20), pts(CX - 17, m - 3))
        svg.path(d, dark)
        svg.group(svg.clip(d))
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 20, m - 6), pts(CX + 20, m - 6),
                                            pts(CX + 20, m + 3), pts(CX - 20, m + 3)), "#f6f2ea",
                 stroke=False)
        svg.ellipse(CX, m + 16, 9, 5, "#c0646a", stroke=False)
        svg.end()
        svg.path(d)
    elif kind == "smile":
        svg.line("M %s Q %s %s" % (pts(CX - 15, m - 3), pts(CX, m + 8), pts(CX + 15, m - 3)))
    elif kind == "frown":
        svg.line("M %s Q %s %s" % (pts(CX - 13, m + 4), pts(CX, m - 5), pts(CX + 13, m + 4)))
    elif kind == "shout":
        d = "M %s Q %s %s Q %s %s Z" % (pts(CX - 15, m + 1), pts(CX, m - 8), pts(CX + 15, m + 1),
                                       pts(CX, m + 18), pts(CX - 15, m + 1))
        svg.path(d, dark)
        svg.group(svg.clip(d))
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 20, m - 10), pts(CX + 20, m - 10),
                                            pts(CX + 20, m - 1), pts(CX - 20, m - 1)), "#f6f2ea",
                 stroke=False)
        svg.end()
        svg.path(d)
    if lip and kind in ("line", "smile", "hmm", "frown"):
        svg.ellipse(CX, m + 7, 6, 2.2, lip, stroke=False, extra=' opacity="0.55"')


FACES = {
    # expression: (eyes, brows, mouth, loud mouth, reserved smile eyes and mouth)
    "普通": ("open", "calm", "line"),
    "惊讶": ("wide", "up", "o"),
    "思考": ("aside", "think", "hmm"),
    "微笑": ("happy", "soft", "grin"),
    "生气": ("glare", "angry", "frown"),
}


def expression(svg, p, hd, name):
    eyes, brow, mth = FACES[name]
    if name == "微笑" and p.get("reserved"):
        eyes, mth = "soft", "smile"
    if name == "生气" and p.get("loud"):
        mth = "shout"
    for s in (-1, 1):
        eye(svg, p, hd, s, eyes)
    brows(svg, p, hd, brow)
    mouth(svg, p, hd, mth)


# ---------------------------------------------------------------- hair

def dome(hd, grow, low_y, rise=0):
    """The hair's mass around the skull, down to low_y at the sides."""
    w = hd.w + grow
    t = hd.top - grow - rise
    return "M %s C %s %s %s C %s %s %s" % (
        pts(CX - w, low_y), pts(CX - w - 4, t + 40), pts(CX - w * 0.6, t), pts(CX, t),
        pts(CX + w * 0.6, t), pts(CX + w + 4, t + 40), pts(CX + w, low_y))


def fringe(hd, grow, side_y, tips, notch_y):
    """The front hair: the dome from the left temple to the right, then back along its locks.
    tips: (x, y) of each lock's point from right to left; notch_y: where the locks part."""
    d = dome(hd, grow, side_y)
    prev = (CX + hd.w + grow, side_y)
    for i, (x, y) in enumerate(tips):
        # Each lock curves out of the notch before it to its tip.
        nx = (prev[0] + x) / 2
        d += " Q %s %s" % (pts(nx + 6, notch_y if i else side_y - 20), pts(x, y))
        prev = (x, y)
        if i + 1 < len(tips):
            nxt = tips[i + 1]
            d += " Q %s %s" % (pts((x + nxt[0]) / 2 + 4, y - 10), pts((x + nxt[0]) / 2, notch_y))
            prev = ((x + nxt[0]) / 2, notch_y)
    d += " Q %s %s Z" % (pts(CX - hd.w - grow + 6, side_y - 30), pts(CX - hd.w - grow, side_y))
    return d


def hd_top(p):
    return 150 + p.get("drop", 0)


def draw_hair(svg, p, d, ring=True):
    base = p["hair"]
    svg.path(d, base)
    if ring:
        # Light from the upper left on the crown, shade on the far side.
        svg.group(svg.clip(d))
        svg.ellipse(CX - 40, hd_top(p) + 10, 60, 34, light(base, 0.22), stroke=False,
                    extra=' opacity="0.8"')
        svg.path("M %s L %s L %s Z" % (pts(CX + 40, 60), pts(CX + 200, 60), pts(CX + 200, 500)),
                 shade(base, 0.3), stroke=False)
        svg.end()
        svg.path(d)


# ---------------------------------------------------------------- clothes pieces

def v_shirt(svg, top, depth, color, half=30):
    svg.path("M %s L %s L %s Z" % (pts(CX - half, top), pts(CX, top + depth), pts(CX + half, top)),
             color)


def collar_points(svg, top, color, spread=34, drop=40):
    for s in (-1, 1):
        svg.path("M %s L %s L %s Z" % (pts(CX + s * 4, top + 6), pts(CX + s * spread, top - 4),
                                       pts(CX + s * 12, top + drop)), color)


def tie(svg, top, color, length=260):
    svg.path("M %s L %s L %s L %s Z" % (pts(CX - 9, top + 16), pts(CX + 9, top + 16),
                                        pts(CX + 5, top + 34), pts(CX - 5, top + 34)), color)
    svg.path("M %s L %s L %s L %s L %s Z" % (pts(CX - 5, top + 34), pts(CX + 5, top + 34),
                                             pts(CX + 14, top + length), pts(CX, top + length + 16),
                                             pts(CX - 14, top + length)), color)
    svg.path("M %s L %s L %s Z" % (pts(CX + 2, top + 40), pts(CX + 12, top + length),
                                   pts(CX + 1, top + length + 12)), shade(color, 0.3), stroke=False)


def bow_tie(svg, top, color):
    y = top + 24
    svg.path("M %s L %s L %s Z M %s L %s L %s Z" % (
        pts(CX, y), pts(CX - 24, y - 12), pts(CX - 24, y + 12),
        pts(CX, y), pts(CX + 24, y - 12), pts(CX + 24, y + 12)), color)
    svg.ellipse(CX, y, 6, 6, shade(color, 0.2))


def lapels(svg, top, color, sw, depth=230, width=58, notch=True):
    for s in (-1, 1):
        d = "M %s L %s L %s L %s L %s Z" % (
            pts(CX + s * 30, top - 4), pts(CX + s * (30 + width), top + 70),
            pts(CX + s * (22 + width * 0.5), top + 110) if notch else pts(CX + s * (30 + width), top + 90),
            pts(CX + s * 6, top + depth), pts(CX + s * 4, top + depth - 30))
        svg.path(d, color)


def buttons(svg, x, y0, n, gap, color):
    for i in range(n):
        svg.ellipse(x, y0 + i * gap, 6, 6, color)


def cross_collar(svg, top, under, over, depth=200, band=26):
    """A robe's crossed collar: the left panel over the right, with its band."""
    svg.path("M %s L %s L %s Z" % (pts(CX - 34, top - 2), pts(CX + 34, top - 2), pts(CX, top + depth)),
             under)
    for s, d in ((1, depth - 40), (-1, depth)):
        svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * 34, top - 4), pts(CX + s * (34 + band), top + 4),
                                            pts(CX - s * 10, top + d + band), pts(CX - s * 10, top + d)),
                 over)


def hand(svg, p, hd, sleeve):
    """A hand raised to the chin: a loose fist pressed under the jaw, the forearm rising from
    below."""
    sk = p["skin"]
    hx, hy = CX + 24, hd.chin - 4  # the top of the fist, pressed under the jaw
    sw = p["shoulders"]
    ex, ey = CX + sw - 40, hy + 250  # the elbow, resting on the other arm
    # The other arm across the chest, holding the elbow up.
    under = "M %s L %s Q %s %s L %s Z" % (pts(CX - sw - 12, ey + 10), pts(ex + 10, ey + 16),
                                          pts(ex + 56, ey + 44), pts(ex + 6, ey + 76),
                                          pts(CX - sw - 16, ey + 80))
    svg.path(under, sleeve)
    svg.path("M %s L %s L %s Z" % (pts(CX - sw - 12, ey + 56), pts(ex + 6, ey + 76),
                                   pts(CX - sw - 16, ey + 80)), shade(sleeve, 0.3), stroke=False)
    svg.path(under)
    # The forearm from the elbow up to the wrist.
    arm = "M %s L %s L %s Q %s %s Z" % (pts(hx - 28, hy + 46), pts(hx + 30, hy + 40),
                                        pts(ex + 38, ey + 10), pts(ex, ey + 50), pts(ex - 34, ey + 4))
    svg.path(arm, sleeve)
    svg.path("M %s L %s L %s Q %s %s Z" % (pts(hx + 6, hy + 44), pts(hx + 30, hy + 40),
                                           pts(ex + 38, ey + 10), pts(ex + 20, ey + 40), pts(ex + 4, ey + 20)),
             shade(sleeve, 0.3), stroke=False)
    svg.path(arm)
    svg.path("M %s L %s L %s L %s Z" % (pts(hx - 26, hy + 46), pts(hx + 28, hy + 40),
                                        pts(hx + 34, hy + 60), pts(hx - 20, hy + 68)),
             shade(sleeve, 0.2))  # cuff
    fist = "M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s Z" % (
        pts(hx - 34, hy + 2), pts(hx - 30, hy - 14), pts(hx + 10, hy - 16), pts(hx + 28, hy - 6),
        pts(hx + 40, hy + 2), pts(hx + 38, hy + 36), pts(hx + 24, hy + 48),
        pts(hx + 8, hy + 56), pts(hx - 22, hy + 54), pts(hx - 30, hy + 40),
        pts(hx - 40, hy + 28), pts(hx - 38, hy + 14), pts(hx - 34, hy + 2))
    svg.path(fist, sk)
    svg.group(svg.clip(fist))
    svg.ellipse(hx + 36, hy + 40, 30, 30, shade(sk, 0.18), stroke=False)
    svg.end()
    svg.path(fist)
    # Curled fingers towards the viewer, and the thumb up along the jaw.
    for i in range(3):
        y = hy + 8 + i * 13
        svg.line("M %s Q %s %s" % (pts(hx - 30, y + 2), pts(hx - 6, y + 8), pts(hx + 22, y + 2)),
                 shade(sk, 0.55), 2)
