#!/usr/bin/env python3
"""Draws the art of the five worlds: for each a tileset (assets/sprites/Tiles/<World>.png) and
four parallax layers (assets/sprites/Backgrounds/<World>/{Sky,Far,Mid,Near}.png), plus the
sprites of the level effects (assets/sprites/Effects/*.png) and the thunder of the lightning
(assets/sounds/Light_1.wav .. Light_5.wav), and then writes the levels that
show them (tools/make_look_levels.py).

Run from anywhere: python3 tools/make_world_art.py
Only the standard library is used (zlib for the PNG data); the same run writes the same bytes.

Tileset layout (32 x 32 pixel tiles, 8 columns, tile id = row * 8 + column):
   0 fill         1 top          2 top-left     3 top-right    4 left         5 right
   6 bottom       7 fill, detail
   8 slope 1:1 up 9 slope 1:1 dn 10-12 slope 1:3 up (low to high)  13-15 slope 1:3 down
  16 one-way left 17 one-way mid 18 one-way right 19 one-way single
  20 tuft        21 flower      22 rock        23 bush
  24 post        25 the world's own prop       26 hanging vine/icicle  27 sign
  28 inner corner left  29 inner corner right  30 dark fill  31 top, light
"""

import math
import pathlib
import random
import struct
import wave
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sprites"
SOUNDS = ROOT.parent / "sounds"
TILE = 32
COLUMNS = 8
ROWS = 4

WORLDS = {
    "Village": dict(
        ground=(122, 84, 52), deep=(92, 62, 38), top=(96, 168, 64), top_light=(140, 204, 90),
        plank=(168, 120, 70), accent=(230, 90, 80), prop=(200, 160, 60), rock=(140, 140, 130),
        sky=((120, 180, 235), (215, 235, 250)), far=(150, 180, 210), mid=(90, 150, 90),
        near=(50, 100, 50), sun=(255, 240, 180), stars=False, shape="hills"),
    "Swamp": dict(
        ground=(70, 72, 46), deep=(48, 50, 32), top=(88, 118, 60), top_light=(120, 150, 76),
        plank=(110, 92, 60), accent=(200, 210, 90), prop=(120, 160, 80), rock=(96, 104, 90),
        sky=((80, 110, 90), (170, 190, 150)), far=(100, 126, 104), mid=(60, 90, 64),
        near=(34, 56, 40), sun=(220, 230, 190), stars=False, shape="reeds"),
    "Desert": dict(
        ground=(196, 150, 90), deep=(160, 116, 66), top=(232, 200, 130), top_light=(246, 222, 160),
        plank=(150, 100, 60), accent=(210, 80, 50), prop=(70, 140, 70), rock=(170, 120, 90),
        sky=((240, 170, 90), (250, 230, 180)), far=(230, 180, 130), mid=(210, 150, 100),
        near=(170, 110, 70), sun=(255, 250, 210), stars=False, shape="dunes"),
    "DarkWoods": dict(
        ground=(58, 46, 60), deep=(36, 28, 40), top=(70, 96, 80), top_light=(96, 128, 104),
        plank=(90, 70, 80), accent=(170, 90, 200), prop=(120, 220, 200), rock=(80, 76, 96),
        sky=((14, 16, 36), (52, 48, 90)), far=(44, 46, 78), mid=(30, 34, 56),
        near=(16, 20, 32), sun=(220, 220, 255), stars=True, shape="forest"),
    "Ice": dict(
        ground=(120, 150, 190), deep=(86, 110, 150), top=(236, 244, 252), top_light=(255, 255, 255),
        plank=(150, 190, 220), accent=(120, 200, 255), prop=(170, 230, 255), rock=(140, 160, 180),
        sky=((120, 160, 220), (220, 236, 250)), far=(190, 210, 235), mid=(150, 180, 215),
        near=(110, 140, 180), sun=(255, 255, 240), stars=False, shape="peaks"),
}


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def put(self, x, y, c, a=255):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            if a >= 255:
                self.px[i:i + 4] = bytes((c[0], c[1], c[2], 255))
                return
            # Over what is there.
            da = self.px[i + 3] / 255.0
            sa = a / 255.0
            oa = sa + da * (1 - sa)
            if oa <= 0:
                return
            for k in range(3):
                self.px[i + k] = int((c[k] * sa + self.px[i + k] * da * (1 - sa)) / oa)
            self.px[i + 3] = int(oa * 255)

    def rect(self, x0, y0, x1, y1, c, a=255):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, c, a)

    def clear(self, x0, y0, x1, y1):
        for y in range(max(0, y0), min(self.h, y1)):
            i = (y * self.w + max(0, x0)) * 4
            j = (y * self.w + min(self.w, x1)) * 4
            self.px[i:j] = bytes(j - i)

    def disc(self, cx, cy, r, c, a=255):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c, a)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(self.px[y * self.w * 4:(y + 1) * self.w * 4])
                       for y in range(self.h))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        data = (b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def mix(a, b, t):
    return tuple(int(a[k] + (b[k] - a[k]) * t) for k in range(3))


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c)


# Tiles ------------------------------------------------------------------------------------------

def ground_pixel(w, x, y, rng):
    # Soil with a few darker stones.
    return shade(w["ground"], 0.92 + 0.16 * rng.random())


def fill_tile(img, ox, oy, w, rng, detail=False, dark=False):
    base = w["deep"] if dark else w["ground"]
    for y in range(TILE):
        for x in range(TILE):
            img.put(ox + x, oy + y, shade(base, 0.94 + 0.1 * rng.random()))
    stones = 4 if detail else 2
    for _ in range(stones):
        img.disc(ox + rng.randint(5, 26), oy + rng.randint(5, 26), rng.randint(2, 4),
                 shade(w["rock"], 0.8 + 0.2 * rng.random()))


def top_band(img, ox, oy, w, x0, x1, light=False):
    top = w["top_light"] if light else w["top"]
    for x in range(x0, x1):
        depth = 7 + int(2 * math.sin((ox + x) * 0.7))
        for y in range(depth):
            img.put(ox + x, oy + y, top if y < depth - 2 else shade(top, 0.75))


def side_band(img, ox, oy, w, left):
    for y in range(TILE):
        for k in range(4):
            x = k if left else TILE - 1 - k
            img.put(ox + x, oy + y, shade(w["deep"], 0.8 + 0.05 * k))


def slope_tile(img, ox, oy, w, rng, h0, h1):
    """Ground below a line from height h0 (left) to h1 (right), heights in tile fractions."""
    for x in range(TILE):
        hx = h0 + (h1 - h0) * (x + 0.5) / TILE
        surface = TILE - int(round(hx * TILE))
        for y in range(TILE):
            if y >= surface:
                img.put(ox + x, oy + y, ground_pixel(w, x, y, rng))
        for y in range(surface, min(TILE, surface + 6)):
            img.put(ox + x, oy + y, w["top"] if y < surface + 4 else shade(w["top"], 0.75))


def plank_tile(img, ox, oy, w, left, right):
    x0 = 3 if left else 0
    x1 = TILE - 3 if right else TILE
    img.rect(ox + x0, oy + 2, ox + x1, oy + 12, w["plank"])
    img.rect(ox + x0, oy + 2, ox + x1, oy + 4, shade(w["plank"], 1.25))
    img.rect(ox + x0, oy + 10, ox + x1, oy + 12, shade(w["plank"], 0.7))
    for x in range(x0 + 7, x1, 10):
        img.rect(ox + x, oy + 2, ox + x + 1, oy + 12, shade(w["plank"], 0.6))
    if left:
        img.rect(ox + 4, oy + 12, ox + 7, oy + 22, shade(w["plank"], 0.65))
    if right:
        img.rect(ox + TILE - 7, oy + 12, ox + TILE - 4, oy + 22, shade(w["plank"], 0.65))


def deco_tile(img, ox, oy, w, kind, rng, world):
    if kind == "tuft":
        for k in range(7):
            x = 6 + k * 3
            hgt = 6 + (k * 5) % 9
            for y in range(hgt):
                img.put(ox + x + (y // 4) % 2, oy + TILE - 1 - y, shade(w["top"], 0.8 + 0.03 * k))
    elif kind == "flower":
        img.rect(ox + 15, oy + 16, ox + 17, oy + TILE, shade(w["top"], 0.7))
        for a in range(5):
            ang = a * 2 * math.pi / 5
            img.disc(ox + 16 + 4 * math.cos(ang), oy + 12 + 4 * math.sin(ang), 3, w["accent"])
        img.disc(ox + 16, oy + 12, 2, (250, 230, 120))
    elif kind == "rock":
        img.disc(ox + 16, oy + 23, 8, w["rock"])
        img.disc(ox + 13, oy + 20, 3, shade(w["rock"], 1.2))
    elif kind == "bush":
        for cx, cy, r in ((10, 24, 8), (20, 22, 9), (16, 16, 8)):
            img.disc(ox + cx, oy + cy, r, shade(w["top"], 0.85))
        for _ in range(5):
            img.disc(ox + rng.randint(8, 24), oy + rng.randint(12, 26), 1.5, w["accent"])
    elif kind == "post":
        img.rect(ox + 13, oy + 6, ox + 19, oy + TILE, w["plank"])
        img.rect(ox + 13, oy + 6, ox + 19, oy + 9, shade(w["plank"], 1.3))
    elif kind == "sign":
        img.rect(ox + 14, oy + 14, ox + 18, oy + TILE, shade(w["plank"], 0.7))
        img.rect(ox + 5, oy + 5, ox + 27, oy + 17, w["plank"])
        img.rect(ox + 8, oy + 9, ox + 24, oy + 11, shade(w["plank"], 0.5))
    elif kind == "hanging":
        for k in range(3):
            x = 7 + k * 9
            length = 14 + (k * 7) % 12
            for y in range(length):
                wdt = max(1, 3 - y // 8) if world == "Ice" else 2
                img.rect(ox + x, oy + y, ox + x + wdt, oy + y + 1,
                         w["prop"] if world == "Ice" else shade(w["top"], 0.8))
    elif kind == "prop":
        if world == "Village":  # a pumpkin
            img.disc(ox + 16, oy + 22, 9, w["prop"])
            img.rect(ox + 15, oy + 10, ox + 18, oy + 14, shade(w["top"], 0.7))
        elif world == "Swamp":  # reeds with heads
            for x in (9, 15, 21):
                img.rect(ox + x, oy + 6, ox + x + 2, oy + TILE, shade(w["top"], 0.8))
                img.rect(ox + x - 1, oy + 4, ox + x + 3, oy + 12, (110, 76, 50))
        elif world == "Desert":  # a cactus
            img.rect(ox + 13, oy + 4, ox + 19, oy + TILE, w["prop"])
            img.rect(ox + 6, oy + 12, ox + 13, oy + 16, w["prop"])
            img.rect(ox + 6, oy + 6, ox + 10, oy + 16, w["prop"])
            img.rect(ox + 19, oy + 16, ox + 26, oy + 20, w["prop"])
            img.rect(ox + 22, oy + 9, ox + 26, oy + 20, w["prop"])
        elif world == "DarkWoods":  # a glowing mushroom
            img.rect(ox + 14, oy + 16, ox + 18, oy + TILE, (200, 190, 210))
            img.disc(ox + 16, oy + 16, 9, w["prop"])
            img.clear(ox + 6, oy + 17, ox + 27, oy + 26)
            img.rect(ox + 14, oy + 16, ox + 18, oy + TILE, (200, 190, 210))
        else:  # an ice crystal
            for k in range(12):
                img.rect(ox + 16 - (12 - k) // 2, oy + 6 + 2 * k, ox + 16 + (12 - k) // 2 + 1,
                         oy + 8 + 2 * k, mix(w["prop"], (255, 255, 255), k / 12))
            img.clear(ox, oy + 6, ox + TILE, oy + 30)
            for y in range(6, 30):
                half = (y - 6) // 3
                for x in range(16 - half, 16 + half + 1):
                    img.put(ox + x, oy + y, mix(w["prop"], (255, 255, 255), abs(x - 16) / 9))


def tileset(world, w):
    img = Image(TILE * COLUMNS, TILE * ROWS)
    rng = random.Random(world)

    def at(tile_id):
        return (tile_id % COLUMNS) * TILE, (tile_id // COLUMNS) * TILE

    for tid in (0, 1, 2, 3, 4, 5, 6, 7, 28, 29, 30, 31):
        ox, oy = at(tid)
        fill_tile(img, ox, oy, w, rng, detail=tid == 7, dark=tid == 30)
    for tid, band in ((1, (0, TILE)), (2, (0, TILE)), (3, (0, TILE)), (31, (0, TILE))):
        ox, oy = at(tid)
        top_band(img, ox, oy, w, band[0], band[1], light=tid == 31)
    for tid, left in ((2, True), (4, True), (3, False), (5, False)):
        ox, oy = at(tid)
        side_band(img, ox, oy, w, left)
    ox, oy = at(6)
    img.rect(ox, oy + TILE - 5, ox + TILE, oy + TILE, shade(w["deep"], 0.7))
    for tid, left in ((28, True), (29, False)):
        ox, oy = at(tid)
        for y in range(7):
            for x in range(7 - y):
                img.put(ox + (x if left else TILE - 1 - x), oy + y, w["top"])
    slopes = {8: (0, 1), 9: (1, 0), 10: (0, 1 / 3), 11: (1 / 3, 2 / 3), 12: (2 / 3, 1),
              13: (1, 2 / 3), 14: (2 / 3, 1 / 3), 15: (1 / 3, 0)}
    for tid, (h0, h1) in slopes.items():
        ox, oy = at(tid)
        slope_tile(img, ox, oy, w, rng, h0, h1)
    for tid, (left, right) in {16: (True, False), 17: (False, False), 18: (False, True),
                               19: (True, True)}.items():
        ox, oy = at(tid)
        plank_tile(img, ox, oy, w, left, right)
    for tid, kind in {20: "tuft", 21: "flower", 22: "rock", 23: "bush", 24: "post",
                      25: "prop", 26: "hanging", 27: "sign"}.items():
        ox, oy = at(tid)
        deco_tile(img, ox, oy, w, kind, rng, world)
    img.png(ROOT / "Tiles" / f"{world}.png")


# Parallax layers --------------------------------------------------------------------------------

LAYER_W, LAYER_H = 768, 352
S = LAYER_W // 384  # pixels per design pixel of the layers


def ridge(rng, shape, x, layer):
    """Height (pixels from the bottom) of a layer's silhouette at column x."""
    return S * design_ridge(shape, x, layer)


def design_ridge(shape, x, layer):
    t = x / LAYER_W * 2 * math.pi
    seed = layer * 1.7
    if shape == "dunes":
        return 40 + layer * -8 + 22 * math.sin(t * (1 + layer) + seed) + 10 * math.sin(t * 3 + seed)
    if shape == "peaks":
        p = (x * (2 + layer) / LAYER_W + seed) % 1.0
        return 50 - layer * 8 + 60 * (1 - abs(p - 0.5) * 2) ** 1.3
    if shape == "reeds":
        return 36 - layer * 4 + 10 * math.sin(t * 2 + seed) + 6 * math.sin(t * 9 + seed)
    if shape == "forest":
        p = (x * (5 + 3 * layer) / LAYER_W + seed) % 1.0
        return 60 - layer * 10 + 50 * (1 - abs(p - 0.5) * 2) + 6 * math.sin(t * 13)
    return 44 - layer * 6 + 20 * math.sin(t * (1 + layer) + seed) + 8 * math.sin(t * 4 + seed)


def layers(world, w):
    rng = random.Random(world + "layers")
    out = ROOT / "Backgrounds" / world
    # Sky: a vertical gradient (with stars at night); the sun is a sprite of its own.
    sky = Image(LAYER_W // 2, LAYER_H // 2)
    top, bottom = w["sky"]
    for y in range(sky.h):
        c = mix(top, bottom, y / (sky.h - 1))
        for x in range(sky.w):
            sky.put(x, y, c)
    if w["stars"]:
        for _ in range(60):
            sky.put(rng.randrange(sky.w), rng.randrange(sky.h * 2 // 3), (230, 230, 255))
    sky.png(out / "Sky.png")

    for layer, (name, colour) in enumerate((("Far", w["far"]), ("Mid", w["mid"]),
                                            ("Near", w["near"]))):
        img = Image(LAYER_W, LAYER_H)
        for x in range(LAYER_W):
            hgt = int(ridge(rng, w["shape"], x, layer) + 24 * S * layer)
            for y in range(LAYER_H - hgt, LAYER_H):
                depth = (y - (LAYER_H - hgt)) / max(1, hgt)
                img.put(x, y, shade(colour, 1.0 - 0.25 * depth))
        if w["shape"] in ("hills", "forest", "reeds") and layer >= 1:
            # Trees (or tall reeds) on the nearer layers.
            for k in range(5 + 3 * layer):
                tx = rng.randrange(LAYER_W)
                base = LAYER_H - int(ridge(rng, w["shape"], tx, layer) + 24 * S * layer)
                trunk = shade(colour, 0.6)
                img.rect(tx - 2 * S, base - 30 * S, tx + 2 * S, base + 4 * S, trunk)
                crown = shade(colour, 0.85 if w["shape"] != "forest" else 0.7)
                img.disc(tx, base - 34 * S, (11 + 3 * layer) * S, crown)
        if w["shape"] == "hills" and layer == 0:
            # A village roof line far away.
            for k in range(4):
                hx = (60 + k * 80) * S
                base = LAYER_H - int(ridge(rng, "hills", hx, 0))
                img.rect(hx - 10 * S, base - 16 * S, hx + 10 * S, base + 8 * S, (200, 190, 170))
                for y in range(10 * S):  # the roof, widening downwards
                    img.rect(hx - 2 * S - y, base - 26 * S + y, hx + 2 * S + y,
                             base - 25 * S + y, w["accent"])
        img.png(out / f"{name}.png")


# Effects ----------------------------------------------------------------------------------------

def effects():
    out = ROOT / "Effects"
    ray = Image(64, 256)
    for y in range(ray.h):
        for x in range(ray.w):
            spread = 10 + 22 * y / ray.h
            d = abs(x - 32) / spread
            if d < 1:
                ray.put(x, y, (255, 250, 220), int(150 * (1 - d) * (1 - 0.7 * y / ray.h)))
    ray.png(out / "LightRay.png")

    sun = Image(64, 64)
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5) / 32
            if d < 1:
                sun.put(x, y, (255, 255, 255), 255 if d < 0.7 else int(255 * (1 - d) / 0.3))
    sun.png(out / "Sun.png")

    fog = Image(64, 64)
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5) / 32
            if d < 1:
                fog.put(x, y, (235, 235, 245), int(110 * (1 - d) ** 2))
    fog.png(out / "Fog.png")

    bolt = Image(32, 128)
    x = 16.0
    rng = random.Random("bolt")
    for y in range(128):
        x += rng.uniform(-1.6, 1.6)
        for k in range(-2, 3):
            bolt.put(int(x) + k, y, (255, 255, 255) if abs(k) < 2 else (190, 200, 255),
                     255 if abs(k) < 2 else 140)
    bolt.png(out / "Lightning.png")

    rope = Image(32, 16)
    for y in range(16):
        for x in range(32):
            stripe = ((x + y) // 4) % 2
            rope.put(x, y, (150, 110, 60) if stripe else (110, 78, 40))
    rope.png(out / "Rope.png")

    knot = Image(16, 16)
    knot.disc(7.5, 7.5, 7, (90, 64, 34))
    knot.disc(6, 6, 3, (150, 110, 60))
    knot.png(out / "RopeEnd.png")

    water = Image(16, 64)
    for y in range(64):
        c = mix((120, 200, 240), (30, 70, 140), y / 63)
        for x in range(16):
            water.put(x, y, c, 200 if y > 2 else 255)
    water.png(out / "Water.png")

    web = Image(128, 128)
    for k in range(8):
        ang = k * math.pi / 8
        for r in range(0, 90):
            web.put(int(64 + r * math.cos(ang)), int(64 + r * math.sin(ang)), (220, 220, 235), 150)
            web.put(int(64 - r * math.cos(ang)), int(64 - r * math.sin(ang)), (220, 220, 235), 150)
    for r in range(10, 90, 12):
        for a in range(360):
            t = math.radians(a)
            web.put(int(64 + r * math.cos(t)), int(64 + r * math.sin(t)), (200, 200, 220), 110)
    web.png(out / "Web.png")


# Thunder ----------------------------------------------------------------------------------------

def thunder():
    """Five thunder claps ("Light_1" .. "Light_5"): a crack, then a low rumble that dies away."""
    rate = 11025
    for k in range(1, 6):
        rng = random.Random(f"thunder{k}")
        length = 1.4 + 0.15 * k
        frames = bytearray()
        low = 0.0
        for i in range(int(rate * length)):
            t = i / rate
            noise = rng.uniform(-1, 1)
            low += (noise - low) * (0.02 + 0.01 * k)  # a low-passed rumble
            crack = noise * math.exp(-t * 18)
            rumble = low * 4 * math.exp(-t * 2.2) * (1 + 0.5 * math.sin(t * 9 * k))
            v = max(-1.0, min(1.0, 0.5 * crack + 0.8 * rumble))
            frames.append(int(128 + 120 * v))
        SOUNDS.mkdir(parents=True, exist_ok=True)
        with wave.open(str(SOUNDS / f"Light_{k}.wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(rate)
            out.writeframes(bytes(frames))


def main():
    for world, palette in WORLDS.items():
        tileset(world, palette)
        layers(world, palette)
    effects()
    thunder()
    import make_look_levels  # beside this file
    return make_look_levels.main()


if __name__ == "__main__":
    raise SystemExit(main())
