"""Who looks like what: each person's proportions, colours, hair, headwear and clothes, drawn from
the parts in cast.py. Colours come from the shared palette (its arc colours and its `people` tones)."""

from cast import (CX, H, Svg, Head, brows, buttons, collar_points, cross_collar, dome, draw_hair,
                  ears, expression, face, fringe, hand, lapels, light, mix, neck, nose, pts, shade,
                  torso, tie, bow_tie, v_shirt)


def people(pal):
    h, s, lab, pp = pal["harbour"], pal["shrine"], pal["labyrinth"], pal["people"]
    return {
        "林": dict(age=45, skin=pp["skin_warm"], hair=pp["hair_black"], iris=pp["eye_brown"],
                  face_w=73, jaw=54, chin=352, shoulders=158, garment=pp["coat_charcoal"],
                  sleeve=pp["coat_charcoal"], reserved=True, brow_t=6, eye_h=10,
                  hair_style="side_part", clothes="trench", tie=h["wine"]),
        "管家": dict(age=65, skin=pp["skin_old"], hair=pp["hair_grey"], iris=pp["eye_grey"],
                   face_w=69, jaw=46, chin=354, shoulders=132, garment=pp["black_cloth"],
                   sleeve=pp["black_cloth"], reserved=True, brow_t=6, brow=pp["hair_grey_dark"],
                   hair_style="combed_back", clothes="tailcoat"),
        "馆主": dict(age=55, skin=pp["skin_warm"], hair=pp["hair_salt"], iris=pp["eye_brown"],
                   face_w=74, jaw=54, chin=350, shoulders=146, garment=pp["shirt_white"],
                   sleeve=pp["shirt_white"], reserved=True, brow_t=6, brow=pp["hair_black"],
                   hair_style="master", beard=pp["hair_salt_dark"], clothes="waistcoat",
                   vest=h["wine"], watch=h["amber"]),
        "鸿川": dict(age=45, skin=pp["skin_fair"], hair=pp["hair_black"], iris=pp["eye_dark"],
                   face_w=71, jaw=52, chin=352, shoulders=152, garment=h["slate"],
                   sleeve=h["slate"], loud=True, brow_t=5, hair_style="slick", clothes="suit",
                   tie=h["amber"], eye_h=10),
        "钟表匠": dict(age=65, skin=pp["skin_old"], hair=pp["hair_white"], iris=pp["eye_brown"],
                    face_w=72, jaw=52, chin=350, shoulders=136, garment=pp["shirt_cream"],
                    sleeve=pp["shirt_cream"], reserved=True, brow_t=7, brow=pp["hair_grey"],
                    hair_style="bald", glasses="round", clothes="apron",
                    apron=pp["leather"], moustache=pp["hair_white"]),
        "学徒": dict(age=16, skin=pp["skin_tan"], hair=pp["hair_brown"], iris=pp["eye_brown"],
                   face_w=67, jaw=42, chin=344, shoulders=118, garment=pp["shirt_blue"],
                   sleeve=pp["shirt_blue"], blush=True, eye_w=16, eye_h=12, brow_t=5,
                   hair_style="under_cap", headwear="flat_cap", drop=30, cap=h["slate"],
                   clothes="braces", braces=pp["leather"], loud=True),
        "小满": dict(age=18, skin=pp["skin_fair"], hair=pp["hair_brown_dark"], iris=pp["eye_brown"],
                   face_w=65, jaw=40, chin=342, shoulders=116, garment=pp["oilskin"],
                   sleeve=pp["oilskin"], blush=True, lashes=True, lip=pp["lip"], eye_h=12,
                   brow_t=4, drop=18, hair_style="braid", clothes="oilskin", lining=h["ink"]),
        "记者": dict(age=33, skin=pp["skin_fair"], hair=pp["hair_brown_dark"], iris=pp["eye_dark"],
                   face_w=69, jaw=47, chin=350, shoulders=138, garment=pp["tweed"],
                   sleeve=pp["tweed"], brow_t=5, hair_style="neat", headwear="fedora",
                   hat=h["ink"], glasses="square", clothes="reporter", tie=h["rust"], holds="notebook",
                   ring_up=0),
        "老马": dict(age=55, skin=pp["skin_tan"], hair=pp["hair_grey"], iris=pp["eye_dark"],
                   face_w=78, jaw=62, chin=356, shoulders=172, garment=h["ink"], sleeve=h["ink"],
                   loud=True, brow_t=8, eye_w=15, eye_h=9, hair_style="none", headwear="knit",
                   knit=h["rust"], stubble=True, clothes="peacoat", scarf=pp["wool_grey"],
                   holds="folded_arms"),
        "阿竹": dict(age=13, skin=pp["skin_warm"], hair=pp["hair_black"], iris=pp["eye_brown"],
                   face_w=64, jaw=40, chin=346, shoulders=108, garment=pp["bamboo"],
                   sleeve=pp["bamboo"], blush=True, eye_w=17, eye_h=13, brow_t=4,
                   hair_style="boy", clothes="robe", drop=70, collar=s["paper"], mouth_drop=52),
        "村长": dict(age=68, skin=pp["skin_old"], hair=pp["hair_white"], iris=pp["eye_grey"],
                   face_w=71, jaw=48, chin=352, shoulders=132, garment=pp["robe_grey"],
                   sleeve=pp["robe_grey"], brow_t=8, brow=pp["hair_white"], reserved=False,
                   hair_style="topknot", beard=pp["hair_white"], long_beard=True,
                   clothes="haori", collar=s["paper"], stick=s["wood"]),
        "白露": dict(age=24, skin=pp["skin_fair"], hair=pp["hair_black"], iris=pp["eye_dark"],
                   face_w=66, jaw=41, chin=344, shoulders=116, garment=s["paper"],
                   sleeve=s["paper"], lashes=True, lip=pp["lip"], eye_h=11, brow_t=4,
                   reserved=True, drop=12, hair_style="hime", clothes="miko", hakama=s["vermilion"],
                   ribbon=s["vermilion"]),
        "狐神": dict(age=30, skin=pp["skin_pale"], hair=pp["hair_silver"], iris=s["lantern"],
                   face_w=66, jaw=40, chin=344, shoulders=120, garment=pp["robe_white"],
                   sleeve=pp["robe_white"], lashes=True, lip=s["vermilion"], eye_h=11, brow_t=4,
                   reserved=True, drop=-24, hair_style="fox", headwear="fox",
                   clothes="divine", trim=s["vermilion"], gold=s["lantern"], mask=s["paper"]),
        "奥尔瓦尼": dict(age=60, skin=pp["skin_fair"], hair=pp["hair_salt"], iris=lab["verdigris"],
                     face_w=72, jaw=50, chin=352, shoulders=142, garment=pp["frock_green"],
                     sleeve=pp["frock_green"], brow_t=6, brow=pp["hair_salt_dark"],
                     hair_style="curls", beard=pp["hair_salt_dark"], pointed_beard=True,
                     glasses="monocle", clothes="frock", cravat=s["paper"], vest=lab["stone"],
                     gold=h["amber"]),
    }


# ---------------------------------------------------------------- hair styles

def back_hair(svg, p, hd):
    st, col = p["hair_style"], shade(p["hair"], 0.22)
    e = hd.ey
    if st == "braid":
        svg.path(dome(hd, 10, e + 70) + " Z", col)
    elif st == "hime":
        w = hd.w + 14
        svg.path("M %s C %s %s %s L %s L %s C %s %s %s Z" % (
            pts(CX - w, e), pts(CX - w - 6, hd.top - 30), pts(CX + w + 6, hd.top - 30), pts(CX + w, e),
            pts(CX + w + 30, 720), pts(CX - w - 30, 720),
            pts(CX - w - 6, e), pts(CX - w, e), pts(CX - w, e)), col)
    elif st == "fox":
        w = hd.w + 18
        svg.path("M %s C %s %s %s C %s %s %s Q %s %s L %s C %s %s %s Z" % (
            pts(CX - w, e),
            pts(CX - w - 6, hd.top - 40), pts(CX + w + 6, hd.top - 40), pts(CX + w, e),
            pts(CX + w + 40, e + 200), pts(CX + w + 60, 600), pts(CX + w + 50, 790),
            pts(CX + w + 20, 800), pts(CX + 60, 760), pts(CX - w - 50, 790),
            pts(CX - w - 60, 600), pts(CX - w - 40, e + 200), pts(CX - w, e)), col)
    elif st in ("side_part", "slick", "master", "neat", "boy", "combed_back", "curls", "under_cap"):
        svg.path(dome(hd, 8, e + 10) + " Z", col)


def front_hair(svg, p, hd):
    st = p["hair_style"]
    e, t, w = hd.ey, hd.top, hd.w
    if st == "side_part":
        d = fringe(hd, 9, e - 8, [(CX + 56, e - 40), (CX + 18, e - 54), (CX - 24, e - 44),
                                   (CX - 62, e - 30)], e - 70)
        draw_hair(svg, p, d)
    elif st == "combed_back":
        # Grey hair brushed back from a high forehead, full at the sides.
        d = ("M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s Z" % (
            pts(CX - w - 4, e + 4), pts(CX - w - 8, t + 20), pts(CX - 40, t - 14), pts(CX, t - 12),
            pts(CX + 40, t - 14), pts(CX + w + 8, t + 20), pts(CX + w + 4, e + 4),
            pts(CX + w - 4, e - 10), pts(CX + w - 6, e - 36), pts(CX + w - 14, e - 60),
            pts(CX + w - 30, t + 20), pts(CX, t + 8), pts(CX - w + 30, t + 20),
            pts(CX - w + 6, e - 36), pts(CX - w + 2, e - 20), pts(CX - w - 4, e + 4)))
        draw_hair(svg, p, d)
        for i in range(4):
            x = CX - 36 + i * 22
            svg.line("M %s Q %s %s" % (pts(x, t + 6), pts(x + 8, t - 4), pts(x + 16, t - 6)),
                     shade(p["hair"], 0.35), 2)
    elif st == "master":
        d = ("M %s C %s %s %s C %s %s %s C %s %s %s Q %s %s C %s %s %s Z" % (
            pts(CX - w - 5, e + 6), pts(CX - w - 10, t + 10), pts(CX - 40, t - 18), pts(CX + 6, t - 16),
            pts(CX + 50, t - 18), pts(CX + w + 10, t + 10), pts(CX + w + 5, e + 6),
            pts(CX + w - 4, e - 20), pts(CX + w - 10, e - 56), pts(CX + 40, t + 18),
            pts(CX + 10, t + 6), pts(CX - 30, t + 26),
            pts(CX - w + 10, e - 60), pts(CX - w + 2, e - 20), pts(CX - w - 5, e + 6)))
        draw_hair(svg, p, d)
        for s in (-1, 1):  # grey at the temples
            svg.path("M %s Q %s %s L %s Z" % (pts(CX + s * (w + 4), e + 4), pts(CX + s * (w + 6), e - 30),
                                              pts(CX + s * (w - 6), e - 44), pts(CX + s * (w - 4), e + 4)),
                     light(p["hair"], 0.45), stroke=False)
    elif st == "slick":
        d = ("M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s Z" % (
            pts(CX - w - 4, e - 2), pts(CX - w - 10, t + 4), pts(CX - 50, t - 24), pts(CX + 10, t - 22),
            pts(CX + 60, t - 22), pts(CX + w + 12, t + 4), pts(CX + w + 4, e - 2),
            pts(CX + w - 6, e - 30), pts(CX + 30, t + 20), pts(CX - 10, t + 22),
            pts(CX - 44, t + 22), pts(CX - w + 4, e - 40), pts(CX - w - 4, e - 2)))
        draw_hair(svg, p, d, ring=False)
        svg.group(svg.clip(d))
        for i in range(3):  # oiled shine, combed straight back
            y = t + 2 + i * 9
            svg.line("M %s Q %s %s" % (pts(CX - 48, y + 10), pts(CX, y - 10), pts(CX + 52, y + 4)),
                     light(p["hair"], 0.35 - i * 0.08), 4)
        svg.end()
    elif st == "bald":
        for s in (-1, 1):
            svg.path("M %s C %s %s %s C %s %s %s Z" % (
                pts(CX + s * (w + 2), e + 10), pts(CX + s * (w + 16), e - 10), pts(CX + s * (w + 10), e - 56),
                pts(CX + s * (w - 14), e - 62), pts(CX + s * (w - 2), e - 30), pts(CX + s * (w - 6), e - 4),
                pts(CX + s * (w + 2), e + 10)), p["hair"])
        svg.path("M %s Q %s %s" % (pts(CX - 44, t + 24), pts(CX - 20, t + 8), pts(CX + 6, t + 10)),
                 "none", stroke=False, extra=' stroke="#ffffff" stroke-width="6" opacity="0.35" '
                 'stroke-linecap="round"')
    elif st == "under_cap":
        d = fringe(hd, 8, e - 4, [(CX + 58, e - 30), (CX + 30, e - 44), (CX, e - 50),
                                   (CX - 30, e - 42), (CX - 60, e - 26)], e - 68)
        draw_hair(svg, p, d, ring=False)
    elif st == "braid":
        d = fringe(hd, 9, e + 20, [(CX + 62, e + 6), (CX + 36, e - 40), (CX + 6, e - 46),
                                   (CX - 24, e - 42), (CX - 52, e - 34), (CX - 66, e + 12)], e - 64)
        draw_hair(svg, p, d)
    elif st == "neat":
        d = fringe(hd, 8, e - 10, [(CX + 60, e - 40), (CX + 30, e - 58), (CX - 10, e - 60),
                                   (CX - 50, e - 46)], e - 74)
        draw_hair(svg, p, d, ring=False)
    elif st == "boy":
        d = fringe(hd, 10, e + 4, [(CX + 64, e - 4), (CX + 42, e - 30), (CX + 20, e - 36),
                                   (CX - 4, e - 38), (CX - 28, e - 34), (CX - 50, e - 28),
                                   (CX - 66, e - 2)], e - 60)
        draw_hair(svg, p, d)
    elif st == "topknot":
        svg.ellipse(CX, t - 22, 22, 18, p["hair"])
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 10, t - 8), pts(CX + 10, t - 8), pts(CX + 12, t + 2),
                                            pts(CX - 12, t + 2)), shade(p["hair"], 0.4))
        d = ("M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s Z" % (
            pts(CX - w - 4, e + 8), pts(CX - w - 8, t + 10), pts(CX - 40, t - 8), pts(CX, t - 6),
            pts(CX + 40, t - 8), pts(CX + w + 8, t + 10), pts(CX + w + 4, e + 8),
            pts(CX + w - 6, e - 40), pts(CX + 30, t + 16), pts(CX, t + 14),
            pts(CX - 30, t + 16), pts(CX - w + 6, e - 40), pts(CX - w - 4, e + 8)))
        draw_hair(svg, p, d, ring=False)
    elif st == "hime":
        # Straight-cut bangs and a long side lock on each cheek.
        for s in (-1, 1):
            svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * (w - 4), e - 30), pts(CX + s * (w + 12), e - 20),
                                                pts(CX + s * (w + 6), e + 120), pts(CX + s * (w - 10), e + 110)),
                     p["hair"])
        d = ("M %s C %s %s %s C %s %s %s L %s L %s L %s L %s Z" % (
            pts(CX - w - 10, e), pts(CX - w - 12, t - 26), pts(CX - 30, t - 18), pts(CX, t - 18),
            pts(CX + 30, t - 18), pts(CX + w + 12, t - 26), pts(CX + w + 10, e),
            pts(CX + w - 8, e), pts(CX + w - 10, e - 36), pts(CX - w + 10, e - 36),
            pts(CX - w + 8, e)))
        draw_hair(svg, p, d)
        svg.path("M %s L %s L %s Z" % (pts(CX + w + 4, t + 30), pts(CX + w + 24, t + 14),
                                       pts(CX + w + 22, t + 44)), p["ribbon"])
    elif st == "fox":
        d = fringe(hd, 12, e + 40, [(CX + 68, e + 30), (CX + 40, e - 36), (CX + 10, e - 46),
                                    (CX - 22, e - 42), (CX - 50, e - 30), (CX - 70, e + 30)], e - 66)
        draw_hair(svg, p, d)
    elif st == "curls":
        for i, (x, y, r) in enumerate([(-w - 2, e - 10, 20), (-w + 6, e - 44, 22), (-40, hd.top - 2, 24),
                                        (-2, hd.top - 10, 26), (36, hd.top - 2, 24), (w - 6, e - 44, 22),
                                        (w + 2, e - 10, 20)]):
            svg.ellipse(CX + x, y, r, r * 0.9, p["hair"] if i % 2 else shade(p["hair"], 0.12))


def beard(svg, p, hd):
    if p.get("stubble"):
        svg.path("M %s Q %s %s Q %s %s Q %s %s Z" % (
            pts(CX - hd.w + 6, hd.ey + 30), pts(CX - hd.jaw, hd.chin - 4), pts(CX, hd.chin + 4),
            pts(CX + hd.jaw, hd.chin - 4), pts(CX + hd.w - 6, hd.ey + 30),
            pts(CX, hd.my + 30), pts(CX - hd.w + 6, hd.ey + 30)),
            mix(p["skin"], "#3a3440", 0.25), stroke=False, extra=' opacity="0.75"')
    col = p.get("beard")
    m = hd.my
    if p.get("moustache"):
        svg.path("M %s Q %s %s Q %s %s Q %s %s Q %s %s Z" % (
            pts(CX, m - 10), pts(CX - 18, m - 16), pts(CX - 26, m - 2), pts(CX - 12, m - 6),
            pts(CX, m - 4), pts(CX + 12, m - 6), pts(CX + 26, m - 2), pts(CX + 18, m - 16),
            pts(CX, m - 10)), p["moustache"])
    if not col:
        return
    if p.get("long_beard"):
        d = "M %s Q %s %s Q %s %s Q %s %s Q %s %s Z" % (
            pts(CX - hd.jaw - 4, m - 16), pts(CX - 40, m + 90), pts(CX, m + 120),
            pts(CX + 40, m + 90), pts(CX + hd.jaw + 4, m - 16), pts(CX, m + 30), pts(CX - 20, m + 14),
            pts(CX - 40, m + 6), pts(CX - hd.jaw - 4, m - 16))
    elif p.get("pointed_beard"):
        d = "M %s Q %s %s L %s Q %s %s Q %s %s Z" % (
            pts(CX - 26, m + 10), pts(CX - 22, m + 50), pts(CX, m + 66), pts(CX, m + 66),
            pts(CX + 22, m + 50), pts(CX + 26, m + 10), pts(CX, m + 18), pts(CX - 26, m + 10))
    else:
        d = "M %s Q %s %s Q %s %s L %s Q %s %s Q %s %s Z" % (
            pts(CX - hd.jaw - 2, m - 20), pts(CX - hd.jaw + 4, m + 34), pts(CX, m + 40),
            pts(CX + hd.jaw - 4, m + 34), pts(CX + hd.jaw + 2, m - 20),
            pts(CX + 24, m - 2), pts(CX, m + 16), pts(CX, m + 16), pts(CX - 24, m - 2),
            pts(CX - hd.jaw - 2, m - 20))
    svg.path(d, col)
    # The moustache over the lip.
    svg.path("M %s Q %s %s Q %s %s Q %s %s Q %s %s Z" % (
        pts(CX, m - 12), pts(CX - 16, m - 16), pts(CX - 24, m - 2), pts(CX - 12, m - 6),
        pts(CX, m - 5), pts(CX + 12, m - 6), pts(CX + 24, m - 2), pts(CX + 16, m - 16),
        pts(CX, m - 12)), col)


def glasses(svg, p, hd):
    kind = p.get("glasses")
    if not kind:
        return
    e, dx = hd.ey + 2, hd.eye_dx
    lens = ' fill-opacity="0.2"'
    glass = "#dfe8f0"
    if kind == "round":
        for s in (-1, 1):
            svg.ellipse(CX + s * dx, e, 21, 19, glass, extra=lens)
        svg.line("M %s Q %s %s" % (pts(CX - dx + 21, e - 2), pts(CX, e - 8), pts(CX + dx - 21, e - 2)))
    elif kind == "square":
        for s in (-1, 1):
            x = CX + s * dx
            svg.path("M %s L %s L %s L %s Z" % (pts(x - 22, e - 14), pts(x + 22, e - 14),
                                                pts(x + 20, e + 14), pts(x - 20, e + 14)), glass,
                     extra=lens)
        svg.line("M %s L %s" % (pts(CX - dx + 22, e - 8), pts(CX + dx - 22, e - 8)))
    elif kind == "monocle":
        svg.ellipse(CX + dx, e, 21, 20, glass, extra=lens)
        svg.line("M %s Q %s %s" % (pts(CX + dx + 14, e + 16), pts(CX + dx + 30, e + 120),
                                   pts(CX + 60, 470 + hd.dy)), p["gold"], 2)
    for s in (-1, 1):
        if kind != "monocle" or s == 1:
            svg.line("M %s L %s" % (pts(CX + s * (dx + 21), e - 4), pts(CX + s * (hd.w - 2), e - 6)))


def headwear(svg, p, hd):
    kind = p.get("headwear")
    t, e, w = hd.top, hd.ey, hd.w
    if kind == "flat_cap":
        c = p["cap"]
        svg.path("M %s C %s %s %s C %s %s %s Z" % (
            pts(CX - w - 10, e - 34), pts(CX - w - 14, t - 44), pts(CX + w + 30, t - 50),
            pts(CX + w + 14, e - 36), pts(CX + 20, e - 50), pts(CX - 30, e - 50), pts(CX - w - 10, e - 34)), c)
        svg.path("M %s Q %s %s Q %s %s Z" % (pts(CX - w + 4, e - 46), pts(CX - 10, e - 20),
                                             pts(CX + w + 24, e - 44), pts(CX + 10, e - 60),
                                             pts(CX - w + 4, e - 46)), shade(c, 0.35))
    elif kind == "fedora":
        c = p["hat"]
        svg.path("M %s Q %s %s Q %s %s Q %s %s Z" % (
            pts(CX - w - 48, e - 44), pts(CX, e - 76), pts(CX + w + 48, e - 44),
            pts(CX + w + 30, e - 30), pts(CX, e - 46), pts(CX - w - 30, e - 30), pts(CX - w - 48, e - 44)), c)
        crown = "M %s C %s %s %s Q %s %s C %s %s %s L %s Z" % (
            pts(CX - w + 2, e - 56), pts(CX - w - 4, t - 20), pts(CX - 44, t - 56), pts(CX - 8, t - 44),
            pts(CX + 4, t - 34), pts(CX + 16, t - 44), pts(CX + 52, t - 56), pts(CX + w + 4, t - 20),
            pts(CX + w - 2, e - 56), pts(CX - w + 2, e - 56))
        svg.path(crown, c)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - w + 1, e - 74), pts(CX + w - 1, e - 74),
                                            pts(CX + w - 1, e - 58), pts(CX - w + 1, e - 58)),
                 p.get("tie", "#803020"))
    elif kind == "knit":
        c = p["knit"]
        d = "M %s C %s %s %s C %s %s %s Z" % (
            pts(CX - w - 8, e - 26), pts(CX - w - 12, t - 60), pts(CX + w + 12, t - 60),
            pts(CX + w + 8, e - 26), pts(CX + 30, e - 36), pts(CX - 30, e - 36), pts(CX - w - 8, e - 26))
        svg.path(d, c)
        svg.group(svg.clip(d))
        for i in range(-5, 6):
            x = CX + i * 16
            svg.line("M %s L %s" % (pts(x, t - 60), pts(x, e - 40)), shade(c, 0.25), 3)
        svg.end()
        svg.path(d)
        svg.path("M %s Q %s %s L %s Q %s %s Z" % (
            pts(CX - w - 10, e - 24), pts(CX, e - 40), pts(CX + w + 10, e - 24),
            pts(CX + w + 8, e - 48), pts(CX, e - 64), pts(CX - w - 8, e - 48)), shade(c, 0.15))
    elif kind == "fox":
        for s in (-1, 1):
            x = CX + s * 48
            svg.path("M %s L %s L %s Z" % (pts(x - s * 24, t + 4), pts(x + s * 18, t - 78),
                                           pts(x + s * 30, t + 10)), p["hair"])
            svg.path("M %s L %s L %s Z" % (pts(x - s * 10, t), pts(x + s * 16, t - 56),
                                           pts(x + s * 20, t + 4)), mix(p["trim"], p["hair"], 0.45))
        # The fox mask worn pushed to the side of the head.
        mx, my = CX - w - 10, t + 40
        svg.path("M %s Q %s %s Q %s %s Q %s %s Z" % (
            pts(mx - 26, my - 34), pts(mx - 34, my + 10), pts(mx, my + 44), pts(mx + 34, my + 10),
            pts(mx + 26, my - 34), pts(mx, my - 22), pts(mx - 26, my - 34)), p["mask"])
        for s in (-1, 1):
            svg.path("M %s Q %s %s" % (pts(mx + s * 6, my - 2), pts(mx + s * 14, my - 8),
                                       pts(mx + s * 20, my - 2)), "none", stroke=False,
                     extra=' stroke="%s" stroke-width="3" stroke-linecap="round"' % p["trim"])
        svg.ellipse(mx, my + 30, 5, 4, p["trim"], stroke=False)


# ---------------------------------------------------------------- clothes

def clothes(svg, p, hd, top):
    kind, sw, g = p["clothes"], p["shoulders"], p["garment"]
    white = "#f2efe8"
    if kind == "trench":
        v_shirt(svg, top, 150, white, 32)
        tie(svg, top, p["tie"], 150)
        lapels(svg, top, shade(g, 0.12), sw, depth=250, width=70)
        for s in (-1, 1):  # the collar turned up against the rain
            svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * 28, top + 4), pts(CX + s * 36, top - 50),
                                                pts(CX + s * 82, top - 20), pts(CX + s * 90, top + 40)),
                     light(g, 0.08))
        buttons(svg, CX - 46, top + 290, 3, 70, shade(g, 0.45))
        svg.line("M %s L %s" % (pts(CX - sw + 10, top + 330), pts(CX + sw - 10, top + 330)),
                 shade(g, 0.5), LW_BELT)
    elif kind == "tailcoat":
        v_shirt(svg, top, 210, white, 30)
        vest = "#55535a"
        svg.path("M %s L %s L %s L %s L %s Z" % (pts(CX - 30, top + 70), pts(CX, top + 210),
                                                 pts(CX + 30, top + 70), pts(CX + 50, H + 4),
                                                 pts(CX - 50, H + 4)), vest)
        buttons(svg, CX, top + 240, 4, 46, shade(vest, 0.5))
        collar_points(svg, top, white, 30, 34)
        bow_tie(svg, top, "#15141a")
        lapels(svg, top, shade(g, 0.3), sw, depth=330, width=52)
    elif kind == "waistcoat":
        v_shirt(svg, top, 200, white, 30)
        collar_points(svg, top, white, 34, 40)
        tie(svg, top, "#2a2630", 180)
        v = p["vest"]
        for s in (-1, 1):
            svg.path("M %s L %s L %s L %s L %s Z" % (
                pts(CX + s * 28, top + 10), pts(CX + s * (sw - 40), top + 60),
                pts(CX + s * (sw - 30), H + 4), pts(CX, H + 4), pts(CX, top + 200)), v)
        buttons(svg, CX - 10, top + 240, 4, 50, p["watch"])
        svg.line("M %s Q %s %s" % (pts(CX - 10, top + 290), pts(CX + 40, top + 330), pts(CX + 76, top + 300)),
                 p["watch"], 3)
    elif kind == "suit":
        v_shirt(svg, top, 170, "#e9e3ee", 30)
        collar_points(svg, top, "#e9e3ee", 34, 40)
        tie(svg, top, p["tie"], 170)
        lapels(svg, top, shade(g, 0.2), sw, depth=260, width=72)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX + 74, top + 160), pts(CX + 110, top + 154),
                                            pts(CX + 108, top + 170), pts(CX + 76, top + 174)), p["tie"])
        for i in range(-4, 5):  # the pinstripe
            x = CX + i * 34
            svg.line("M %s L %s" % (pts(x, top + 280), pts(x + 4, H)), light(g, 0.2), 1.5)
    elif kind == "apron":
        v_shirt(svg, top, 70, shade(g, 0.1), 26)
        a = p["apron"]
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 90, top + 190), pts(CX + 90, top + 190),
                                            pts(CX + 100, H + 4), pts(CX - 100, H + 4)), a)
        for s in (-1, 1):
            svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * 80, top + 194), pts(CX + s * 60, top + 194),
                                                pts(CX + s * 66, top + 10), pts(CX + s * 84, top + 14)), a)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 40, top + 250), pts(CX + 40, top + 250),
                                            pts(CX + 40, top + 310), pts(CX - 40, top + 310)), shade(a, 0.2))
        svg.ellipse(CX + 20, top + 268, 8, 8, "#c7c9cc")  # a loupe in the pocket
    elif kind == "braces":
        v_shirt(svg, top, 60, shade(g, 0.15), 24)
        collar_points(svg, top, light(g, 0.2), 30, 30)
        for s in (-1, 1):
            svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * 54, top + 14), pts(CX + s * 70, top + 14),
                                                pts(CX + s * 54, H + 4), pts(CX + s * 38, H + 4)), p["braces"])
    elif kind == "oilskin":
        svg.path("M %s Q %s %s L %s L %s Q %s %s Z" % (
            pts(CX - 80, top + 10), pts(CX, top - 20), pts(CX + 80, top + 10), pts(CX + 70, top + 40),
            pts(CX - 70, top + 40), pts(CX, top + 10), pts(CX - 80, top + 10)), shade(g, 0.15))
        v_shirt(svg, top, 90, p["lining"], 26)
        for s in (-1, 1):
            svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * 26, top), pts(CX + s * 70, top + 40),
                                                pts(CX + s * 30, top + 130), pts(CX + s * 4, top + 90)),
                     light(g, 0.1))
        for i in range(4):
            svg.path("M %s L %s L %s L %s Z" % (pts(CX - 34, top + 170 + i * 70), pts(CX - 16, top + 170 + i * 70),
                                                pts(CX - 16, top + 180 + i * 70), pts(CX - 34, top + 180 + i * 70)),
                     "#2d2a26")
        # Her braid, over the shoulder.
        x, y = CX + 58, hd.ey + 60
        for i in range(6):
            svg.ellipse(x + i * 4, y + i * 34, 17 - i, 21, p["hair"] if i % 2 else shade(p["hair"], 0.15))
        svg.path("M %s L %s L %s Z" % (pts(x + 16, y + 200), pts(x + 36, y + 240), pts(x + 12, y + 236)),
                 p["hair"])
        svg.ellipse(x + 22, y + 200, 9, 6, "#c8412c")
    elif kind == "reporter":
        v_shirt(svg, top, 160, "#ece7dc", 30)
        collar_points(svg, top, "#ece7dc", 34, 40)
        tie(svg, top, p["tie"], 160)
        lapels(svg, top, shade(g, 0.18), sw, depth=250, width=60)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX + 64, top + 150), pts(CX + 100, top + 140),
                                            pts(CX + 104, top + 170), pts(CX + 68, top + 176)), "#e8e2d0")
        svg.line("M %s L %s" % (pts(CX + 80, top + 110), pts(CX + 86, top + 160)), "#2b2233", 4)
    elif kind == "peacoat":
        sc = p["scarf"]
        svg.path("M %s Q %s %s L %s Q %s %s Z" % (
            pts(CX - 70, top - 10), pts(CX, top + 30), pts(CX + 70, top - 10), pts(CX + 64, top + 40),
            pts(CX, top + 80), pts(CX - 64, top + 40)), sc)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX + 20, top + 40), pts(CX + 56, top + 40),
                                            pts(CX + 50, top + 190), pts(CX + 22, top + 190)), shade(sc, 0.1))
        for s in (-1, 1):
            buttons(svg, CX + s * 56, top + 240, 3, 70, "#c9b58a")
    elif kind == "robe":
        cross_collar(svg, top, p["collar"], shade(g, 0.15), depth=190, band=22)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 120, top + 320), pts(CX + 120, top + 320),
                                            pts(CX + 120, top + 360), pts(CX - 120, top + 360)), "#3a5a3a")
    elif kind == "haori":
        cross_collar(svg, top, p["collar"], shade(g, 0.2), depth=200, band=24)
        for s in (-1, 1):
            svg.line("M %s L %s" % (pts(CX + s * 70, top + 30), pts(CX + s * 64, H)), shade(g, 0.4))
        svg.line("M %s Q %s %s" % (pts(CX - 30, top + 240), pts(CX, top + 256), pts(CX + 30, top + 240)),
                 "#e6dcc8", 3)
        # The walking stick's head, held before him.
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 100, top + 260), pts(CX - 84, top + 260),
                                            pts(CX - 84, H + 4), pts(CX - 100, H + 4)), p["stick"])
        svg.ellipse(CX - 92, top + 250, 18, 14, shade(p["stick"], 0.2))
        svg.path("M %s C %s %s %s C %s %s %s Z" % (
            pts(CX - 118, top + 290), pts(CX - 120, top + 260), pts(CX - 64, top + 258),
            pts(CX - 64, top + 290), pts(CX - 64, top + 330), pts(CX - 118, top + 330), pts(CX - 118, top + 290)),
            p["skin"])
        for i in range(3):
            svg.line("M %s L %s" % (pts(CX - 110 + i * 14, top + 296), pts(CX - 108 + i * 14, top + 318)),
                     shade(p["skin"], 0.5), 2)
    elif kind == "miko":
        cross_collar(svg, top, p["hakama"], light(g, 0.05), depth=190, band=26)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - sw - 20, top + 330), pts(CX + sw + 20, top + 330),
                                            pts(CX + sw + 30, H + 4), pts(CX - sw - 30, H + 4)), p["hakama"])
        svg.path("M %s L %s L %s Z" % (pts(CX + 30, top + 330), pts(CX + sw + 20, top + 330),
                                       pts(CX + sw + 30, H + 4)), shade(p["hakama"], 0.25), stroke=False)
        for x in (-50, 0, 50):
            svg.line("M %s L %s" % (pts(CX + x, top + 340), pts(CX + x * 1.2, H)), shade(p["hakama"], 0.4))
    elif kind == "divine":
        cross_collar(svg, top, p["trim"], light(g, 0.05), depth=200, band=24)
        for s in (-1, 1):
            svg.line("M %s L %s" % (pts(CX + s * 40, top + 20), pts(CX - s * 10, top + 220)), p["gold"], 3)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 130, top + 300), pts(CX + 130, top + 300),
                                            pts(CX + 130, top + 350), pts(CX - 130, top + 350)), p["trim"])
        svg.line("M %s L %s" % (pts(CX - 130, top + 325), pts(CX + 130, top + 325)), p["gold"], 3)
    elif kind == "frock":
        v_shirt(svg, top, 200, p["vest"], 32)
        svg.path("M %s L %s L %s L %s Z" % (pts(CX - 16, top + 200), pts(CX + 16, top + 200),
                                            pts(CX + 50, H + 4), pts(CX - 50, H + 4)), p["vest"])
        buttons(svg, CX, top + 230, 4, 50, p["gold"])
        for s in (-1, 1):  # high collar
            svg.path("M %s L %s L %s L %s Z" % (pts(CX + s * 20, top + 6), pts(CX + s * 26, top - 40),
                                                pts(CX + s * 44, top - 36), pts(CX + s * 48, top + 10)), "#f4efe4")
        svg.path("M %s Q %s %s Q %s %s Q %s %s Z" % (
            pts(CX - 26, top + 6), pts(CX, top - 6), pts(CX + 26, top + 6), pts(CX + 22, top + 50),
            pts(CX, top + 100), pts(CX - 22, top + 50), pts(CX - 26, top + 6)), p["cravat"])
        lapels(svg, top, shade(p["garment"], 0.2), p["shoulders"], depth=320, width=60, notch=False)


LW_BELT = 10


def portrait(pal, who, expr):
    p = people(pal)[who]
    svg = Svg(pal["people"]["ink"])
    hd = Head(p)
    back_hair(svg, p, hd)
    top, _ = torso(svg, p, hd)
    neck(svg, p, hd)
    clothes(svg, p, hd, top)
    ears(svg, p, hd)
    face(svg, p, hd)
    nose(svg, p, hd)
    beard(svg, p, hd)
    expression(svg, p, hd, expr)
    # The hair and hat cast their shadow on the forehead: the same shapes again, lowered, as one
    # flat silhouette in the skin's shade, inside the face.
    fid = svg.uid("s")
    svg.defs.append('<filter id="%s" x="0" y="0" width="1" height="1"><feFlood flood-color="%s"/>'
                    '<feComposite in2="SourceAlpha" operator="in"/></filter>' % (fid, shade(p["skin"], 0.2)))
    svg.group(svg.clip(hd.outline()))
    svg.group(' transform="translate(3 9)" filter="url(#%s)" opacity="0.8"' % fid)
    front_hair(svg, p, hd)
    headwear(svg, p, hd)
    svg.end()
    svg.end()
    front_hair(svg, p, hd)
    headwear(svg, p, hd)
    glasses(svg, p, hd)
    if expr == "思考":
        hand(svg, p, hd, p["sleeve"])
    elif p.get("holds") == "notebook":
        notebook(svg, p, hd)
    elif p.get("holds") == "folded_arms":
        folded_arms(svg, p, hd)
    return svg.text()


def fist(svg, p, x, y, r):
    """A big closed hand seen from the knuckles."""
    sk = p["skin"]
    svg.path("M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s Z" % (
        pts(x - r, y), pts(x - r, y - r * 0.9), pts(x + r * 0.9, y - r), pts(x + r, y - r * 0.2),
        pts(x + r * 1.1, y + r * 0.5), pts(x + r * 0.6, y + r), pts(x, y + r),
        pts(x - r * 0.6, y + r), pts(x - r * 1.05, y + r * 0.6), pts(x - r, y + r * 0.1),
        pts(x - r, y + r * 0.05), pts(x - r, y), pts(x - r, y)), sk)
    for i in range(3):
        yy = y - r * 0.35 + i * r * 0.4
        svg.line("M %s Q %s %s" % (pts(x - r * 0.6, yy), pts(x, yy + 5), pts(x + r * 0.6, yy - 2)),
                 shade(sk, 0.5), 2)


def folded_arms(svg, p, hd):
    """Arms folded across the chest, the fists showing: the dock foreman's big hands."""
    sw, sl = p["shoulders"], p["sleeve"]
    y = 600 + hd.dy
    back = "M %s L %s Q %s %s L %s Z" % (pts(CX - sw - 14, y - 6), pts(CX + 96, y - 30),
                                         pts(CX + 126, y + 6), pts(CX + 96, y + 40),
                                         pts(CX - sw - 16, y + 64))
    svg.path(back, shade(sl, 0.12))
    fist(svg, p, CX + 108, y - 4, 34)
    front = "M %s L %s Q %s %s L %s Z" % (pts(CX + sw + 14, y + 24), pts(CX - 96, y + 14),
                                          pts(CX - 128, y + 50), pts(CX - 96, y + 86),
                                          pts(CX + sw + 16, y + 100))
    svg.path(front, light(sl, 0.1))
    svg.path("M %s L %s L %s Z" % (pts(CX + sw + 16, y + 70), pts(CX - 96, y + 86),
                                   pts(CX + sw + 16, y + 100)), shade(sl, 0.3), stroke=False)
    svg.path(front)
    fist(svg, p, CX - 112, y + 52, 34)


def notebook(svg, p, hd):
    """The reporter's notebook, held open against his chest, the thumb over its edge."""
    x, y = CX - 118, 560 + hd.dy
    svg.path("M %s L %s L %s L %s Z" % (pts(x - 40, y + 60), pts(x + 40, y + 44), pts(x + 50, H + 4),
                                        pts(x - 44, H + 4)), p["sleeve"])  # the forearm
    svg.path("M %s L %s L %s L %s Z" % (pts(x - 6, y - 40), pts(x + 86, y - 54), pts(x + 96, y + 66),
                                        pts(x + 4, y + 80)), "#2b2a33")  # cover
    svg.path("M %s L %s L %s L %s Z" % (pts(x + 2, y - 32), pts(x + 80, y - 44), pts(x + 88, y + 58),
                                        pts(x + 10, y + 70)), "#efe9da")  # the page
    for i in range(5):
        yy = y - 18 + i * 17
        svg.line("M %s L %s" % (pts(x + 16, yy + 10 - i * 0), pts(x + 74, yy + 1)), "#8a8f9c", 1.5)
    svg.path("M %s C %s %s %s C %s %s %s C %s %s %s Z" % (
        pts(x - 20, y + 40), pts(x - 26, y + 10), pts(x + 2, y - 6), pts(x + 20, y + 4),
        pts(x + 34, y + 14), pts(x + 28, y + 56), pts(x + 14, y + 70),
        pts(x - 2, y + 84), pts(x - 22, y + 70), pts(x - 20, y + 40)), p["skin"])  # the hand
    svg.line("M %s Q %s %s" % (pts(x + 4, y + 16), pts(x + 22, y + 18), pts(x + 26, y + 32)),
             shade(p["skin"], 0.5), 2)
