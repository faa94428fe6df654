#!/usr/bin/env python3
"""Writes the main menu: the scene assets/scenes/MainMenu.scene, the loading scene
assets/scenes/Loader.scene, the menu panels' animator assets/animations/menu/panel.json, the
placeholder sprites under assets/sprites/menu/ and the wheel's loop sound assets/sounds/rotate.wav.

Run from anywhere: python3 tools/make_main_menu.py

The layout follows what the menu's controller (UIManager) and the chapter wheel (RotatingBall)
rely on: the chapter cards are child 1 of child 1 of child 0 of the menu canvas, each card's
open face is its child 0 and its locked face its child 1, the wheel's tap sectors and snap
angles match the drawn sectors."""

import json
import math
import pathlib
import struct
import wave
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"

# ---------------------------------------------------------------------------------------------
# Sprites


def png(path, width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..255 for pixel centres."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x + 0.5, y + 0.5))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def coverage(inside, x, y, samples=4):
    hit = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x - 0.5 + (i + 0.5) / samples, y - 0.5 + (j + 0.5) / samples):
                hit += 1
    return hit / (samples * samples)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def disk_sprite(path, size, fill, ring=None, ring_width=0.0):
    c = size / 2
    r = size / 2 - 1
    fill_rgb = hex_rgb(fill)
    ring_rgb = hex_rgb(ring) if ring else fill_rgb

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        a = max(0.0, min(1.0, r - d + 0.5))
        rgb = ring_rgb if ring and d > r - ring_width else fill_rgb
        return (*rgb, int(round(a * 255)))

    png(path, size, size, pixel)


def star_sprite(path, size, color):
    c = size / 2
    outer, inner = size / 2 - 1, size / 5
    points = []
    for k in range(10):
        radius = outer if k % 2 == 0 else inner
        angle = math.pi / 2 + k * math.pi / 5
        points.append((c + radius * math.cos(angle), c - radius * math.sin(angle)))

    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (x1, y1), (x2, y2) = points[i], points[i - 1]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit

    rgb = hex_rgb(color)
    png(path, size, size, lambda x, y: (*rgb, int(round(coverage(inside, x, y) * 255))))


def lock_sprite(path, size):
    c = size / 2
    disk = hex_rgb("#3a3f4b")
    metal = hex_rgb("#c9ced6")

    def body(x, y):
        return abs(x - c) <= size * 0.2 and size * 0.46 <= y <= size * 0.74

    def shackle(x, y):
        d = math.hypot(x - c, y - size * 0.46)
        return y <= size * 0.46 and size * 0.1 <= d <= size * 0.16

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        a = max(0.0, min(1.0, size / 2 - 1 - d + 0.5))
        m = max(coverage(body, x, y), coverage(shackle, x, y))
        rgb = tuple(int(round(disk[i] * (1 - m) + metal[i] * m)) for i in range(3))
        return (*rgb, int(round(a * 255)))

    png(path, size, size, pixel)


CHAPTER_COLORS = ["#5fae4e", "#3f8f7a", "#d8a659", "#6a4f8f", "#8ec9e8"]


def write_sprites():
    folder = ROOT / "sprites" / "menu"
    for i, color in enumerate(CHAPTER_COLORS):
        disk_sprite(folder / f"chapter_{i + 1}.png", 256, color)
    disk_sprite(folder / "hub.png", 128, "#20242d", ring="#f1c84b", ring_width=5)
    disk_sprite(folder / "level_done.png", 128, "#f1c84b", ring="#8a6a12", ring_width=8)
    disk_sprite(folder / "level_open.png", 128, "#7d8fa8", ring="#3b4656", ring_width=8)
    star_sprite(folder / "star.png", 64, "#ffd84a")
    lock_sprite(folder / "lock.png", 128)


# ---------------------------------------------------------------------------------------------
# The wheel's loop sound: a soft whir whose two tones and wobble close every 0.5 s, so it loops
# without a click.


def write_rotate_sound():
    rate, seconds = 11025, 0.5
    frames = bytearray()
    for n in range(int(rate * seconds)):
        t = n / rate
        wobble = 0.6 + 0.4 * math.sin(2 * math.pi * 8 * t)
        v = 0.25 * wobble * (math.sin(2 * math.pi * 196 * t) + 0.5 * math.sin(2 * math.pi * 294 * t))
        frames.append(max(0, min(255, int(round(128 + 127 * v)))))
    path = ROOT / "sounds" / "rotate.wav"
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


# ---------------------------------------------------------------------------------------------
# Scene building


class Scene:
    def __init__(self):
        self.objects = []
        self.ids = set()

    def add(self, oid, name, parent=None, active=True, components=(), **extra):
        assert oid not in self.ids, oid
        self.ids.add(oid)
        o = {"id": oid, "name": name}
        if not active:
            o["active"] = False
        if parent is not None:
            o["parent"] = parent
        o.update(extra)
        if components:
            o["components"] = list(components)
        self.objects.append(o)
        return oid

    def dump(self, path):
        # One object a line: small files whose diffs read object by object.
        lines = ",\n".join("    " + json.dumps(o) for o in self.objects)
        path.write_text('{\n  "objects": [\n' + lines + "\n  ]\n}\n")


def ref(oid, component=None):
    r = {"ref": oid}
    if component is not None:
        r["component"] = component
    return r


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None, stretch=False):
    f = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if stretch:
        f.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
                  "sizeDelta": list(size) if size != (100, 100) else [0, 0]})
    else:
        f.update({"anchorMin": list(anchor), "anchorMax": list(anchor)})
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"class": "Engine.RectTransform", "fields": f}


def image(color="#ffffff", sprite=None, raycast=True, **fields):
    f = {"color": color}
    if sprite is not None:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    f.update(fields)
    return {"class": "Engine.Image", "fields": f}


def text(value="", size=36, color="#ffffff", align="MiddleCenter"):
    return {"class": "Engine.Text",
            "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                       "raycastTarget": False}}


def localized(key):
    return {"class": "LocalizedText", "fields": {"key": key}}


def listener(target, cls, method, mode="none", argument=None):
    entry = {"target": ref(target), "class": cls, "method": method, "mode": mode}
    if argument is not None:
        entry["argument"] = argument
    return entry


def button(*listeners):
    return {"class": "Engine.Button",
            "fields": {"onClick": {"listeners": list(listeners)},
                       "highlightedColor": [0.9, 0.9, 0.9, 1],
                       "pressedColor": [0.7, 0.7, 0.7, 1]}}


MENU = "menu_canvas"
SOUNDS = "menu_sounds"
MANAGER = "Assets.Scripts.UI.UIManager"
PANEL_CONTROLLER = "menu/panel"


def menu_call(method, mode="none", argument=None):
    return listener(MENU, MANAGER, method, mode, argument)


def panel_components():
    """A panel that shows and hides through the animator (trigger "Hide")."""
    return [{"class": "Engine.Animator",
             "fields": {"controller": PANEL_CONTROLLER, "updateMode": "UnscaledTime"}},
            {"class": "Assets.Scripts.UI.UIAnimation"}]


def add_button(s, oid, parent, label_key, pos, size, color, *listeners, label_size=40,
               label=None, anchor=(0.5, 0.5), active=True):
    s.add(oid, oid, parent, active=active,
          components=[rect(pos, size, anchor=anchor), image(color), button(*listeners)])
    comps = [rect(stretch=True), text(label or "", label_size)]
    if label is None:
        comps.append(localized(label_key))
    s.add(oid + "_label", "Label", oid, components=comps)
    return oid


def add_modal(s, oid, name, panel_size, color="#2b3140"):
    """A hidden modal window: a dimming cover that takes every tap, and the panel over it."""
    s.add(oid, name, MENU, active=False,
          components=[rect(stretch=True), image("#000000a0")] + panel_components())
    s.add(oid + "_panel", "Panel", oid, components=[rect((0, 0), panel_size), image(color)])
    return oid + "_panel"


# ---------------------------------------------------------------------------------------------
# The chapter wheel. Angles in the wheel's own frame, degrees counterclockwise from +x.

WHEEL_SIZE = 760
WHEEL_POS = (0, -50)
ALIGN_ANGLE = 87.5  # the tap sectors below are measured from here
# Chapter angles of the wheel (the rotation that puts a chapter at the top).
CHAPTER_ANGLES = {1: 32.5, 2: 112.5, 3: 179.5, 4: -109, 5: -38}
# Tap sectors relative to the align direction (RotatingBall::TappedChapter).
TAP_SECTORS = {5: (-12, 75), 4: (75, 150), 3: (150, 222), 2: (222, 280), 1: (280, 348)}


def add_wheel(s, parent):
    wheel = s.add("wheel", "Worlds", parent, components=[
        rect(WHEEL_POS, (WHEEL_SIZE, WHEEL_SIZE)),
        # Takes the taps and drags over the whole wheel; drawn by the cards.
        image("#00000000"),
        {"class": "Assets.Scripts.UI.RotatingBall", "fields": {
            "AlignPoint": ref("align_point"),
            "SoundEvent": {"listeners": [listener(SOUNDS, "SoundHelperObject", "OnSoundLoopEvent",
                                                  "dynamic")]},
            "SoundSpeedEvent": {"listeners": [listener(SOUNDS, "SoundHelperObject",
                                                       "OnSoundSpeedChanged", "dynamic")]}}}])
    radius = WHEEL_SIZE / 2
    for chapter in range(1, 6):
        lo, hi = TAP_SECTORS[chapter]
        start = ALIGN_ANGLE + lo
        span = hi - lo
        card = f"card_{chapter}"
        s.add(card, f"Chapter {chapter}", wheel, euler=start, components=[
            rect(stretch=True),
            image("#ffffff", f"menu/chapter_{chapter}", raycast=False, type="Filled",
                  fillMethod="Radial360", fillOrigin=1, fillClockwise=False,
                  fillAmount=span / 360)])
        # The faces sit where the chapter stands when the wheel puts it at the top, upright
        # there.
        face_angle = 90 - CHAPTER_ANGLES[chapter]
        local = math.radians(face_angle - start)
        at = (round(radius * 0.62 * math.cos(local), 2), round(radius * 0.62 * math.sin(local), 2))
        upright = -CHAPTER_ANGLES[chapter] - start
        for face, name in ((0, "Open"), (1, "Locked")):
            fid = f"{card}_{name.lower()}"
            s.add(fid, name, card, active=(face == 0), euler=upright,
                  components=[rect(at, (260, 150))])
            icon = f"{fid}_icon"
            if face == 0:
                s.add(icon, "Stars", fid, components=[
                    rect((-50, -30), (48, 48)), image("#ffffff", "menu/star", raycast=False)])
            else:
                s.add(icon, "Lock", fid, components=[
                    rect((-50, -30), (60, 60)), image("#ffffff", "menu/lock"),
                    button(menu_call("LockClick"))])
            s.add(f"{fid}_text", "Count", icon, components=[
                rect((85 if face == 0 else 100, 0), (120, 50)), text("", 34, align="MiddleLeft")])
            s.add(f"{fid}_name", "Name", fid, components=[
                rect((0, 35), (260, 50)), text("", 34), localized(
                    ["Village", "Swamp", "Desert", "Dark Woods", "Kingdom of Ice"][chapter - 1])])
    a = math.radians(ALIGN_ANGLE)
    s.add("align_point", "AlignPoint", wheel, components=[
        rect((round(radius * 0.8 * math.cos(a), 2), round(radius * 0.8 * math.sin(a), 2)),
             (10, 10))])
    # The dead zone of taps: 1 world unit (108 canvas units at 1080 canvas units per 10 world
    # units).
    s.add("hub", "Hub", wheel, components=[
        rect((0, 0), (216, 216)), image("#ffffff", "menu/hub", raycast=False)])
    return wheel


# ---------------------------------------------------------------------------------------------
# The level list

LEVEL_POSITIONS = [(-720, -250), (-400, -250), (-80, -250), (240, -250), (560, -250),
                   (560, 130), (240, 130), (-80, 130), (-400, 130), (-720, 130)]
MAP_COLORS = ["#2f5d2a", "#1f4a45", "#7a5a2a", "#2d2240", "#3a5a72"]


def add_level_list(s):
    s.add("level_list", "LevelList", MENU, active=False,
          components=[rect(stretch=True), image("#000000")] + panel_components())
    s.add("map", "Map", "level_list", components=[
        rect(stretch=True), image("#ffffff", {"size": [19.2, 10.8], "color": MAP_COLORS[0]})])
    s.add("ribbon", "Ribbon", "level_list", components=[
        rect((0, 420), (720, 110)), image("#b8322b", raycast=False)])
    s.add("ribbon_text", "RibbonText", "ribbon", components=[rect(stretch=True), text("", 52)])
    s.add("way", "Way", "level_list", components=[rect(stretch=True)])
    for i in range(9):
        (x1, y1), (x2, y2) = LEVEL_POSITIONS[i], LEVEL_POSITIONS[i + 1]
        length = math.hypot(x2 - x1, y2 - y1) - 150
        s.add(f"way_{i}", f"Way {i + 1}", "way", euler=math.degrees(math.atan2(y2 - y1, x2 - x1)),
              components=[rect(((x1 + x2) / 2, (y1 + y2) / 2), (length, 18)),
                          image("#f3e6b5", raycast=False)])
    s.add("levels", "Levels", "level_list", components=[rect(stretch=True)])
    for i, pos in enumerate(LEVEL_POSITIONS):
        level = f"level_{i + 1}"
        s.add(level, f"Level {i + 1}", "levels", components=[rect(pos, (140, 140))])
        s.add(f"{level}_open", "Open", level, components=[
            rect((0, 0), (140, 140)), image("#00000000"),
            button(menu_call("PlayLevel", "int", i + 1))])
        s.add(f"{level}_image", "Image", f"{level}_open", components=[
            rect((0, 0), (120, 120)), image("#ffffff", "menu/level_open", raycast=False)])
        for k, (x, y) in enumerate(((-44, 74), (0, 88), (44, 74))):
            s.add(f"{level}_star_{k}", f"Star {k + 1}", f"{level}_image", components=[
                rect((x, y), (44, 44)), image("#ffffff", "menu/star", raycast=False)])
        s.add(f"{level}_number", "Number", f"{level}_image", components=[
            rect(stretch=True), text(str(i + 1), 48, "#1b1f27")])
        s.add(f"{level}_lock", "Lock", level, active=False, components=[
            rect((0, 0), (128, 128)), image("#ffffff", "menu/lock"),
            button(menu_call("PlayLevel", "int", i + 1))])


# ---------------------------------------------------------------------------------------------
# Settings, about, popups


def add_settings(s, oid, name):
    panel = add_modal(s, oid, name, (900, 640))
    s.add(f"{oid}_title", "Title", panel, components=[
        rect((0, 250), (800, 80)), text("", 56), localized("Settings")])
    for row, (key, cls, y) in enumerate((("Music", "Assets.Scripts.UI.SliderMusic", 110),
                                         ("Sound", "Assets.Scripts.UI.SliderSound", -10))):
        s.add(f"{oid}_{key.lower()}_label", key, panel, components=[
            rect((-270, y), (260, 70)), text("", 40, align="MiddleLeft"), localized(key)])
        slider = f"{oid}_{key.lower()}"
        s.add(slider, key + "Slider", panel, components=[
            rect((120, y), (460, 40)), image("#151922"),
            {"class": "Engine.Slider", "fields": {
                "fillRect": ref(slider + "_fill"), "handleRect": ref(slider + "_handle"),
                "onValueChanged": {"listeners": [listener(slider, cls.split(".")[-1],
                                                          "OnChanged")]}}},
            {"class": cls}])
        s.add(slider + "_area", "Fill Area", slider, components=[rect(stretch=True)])
        s.add(slider + "_fill", "Fill", slider + "_area", components=[
            rect(stretch=True), image("#f1c84b", raycast=False)])
        s.add(slider + "_slide", "Handle Slide Area", slider, components=[rect(stretch=True)])
        s.add(slider + "_handle", "Handle", slider + "_slide", components=[
            rect((0, 0), (44, 64)), image("#ffffff", raycast=False)])
    s.add(f"{oid}_difficulty_label", "Difficulty", panel, components=[
        rect((-270, -140), (260, 70)), text("", 40, align="MiddleLeft"), localized("Difficulty")])
    add_difficulty_selector(s, f"{oid}_difficulty", panel)


DIFFICULTIES = ("Easy", "Normal", "Hard")
DIFFICULTY_ROW = 70


def add_difficulty_selector(s, oid, panel):
    """The difficulty selector (DifficultyDropdown): closed, the chosen entry sits in the box and
    a cover in the panel's colour hides the other entries below it; open, the entries stand one
    under the other over a backdrop. Each entry is one difficulty, in order of value."""
    poses = [[0, -DIFFICULTY_ROW * i] for i in range(len(DIFFICULTIES))]
    s.add(oid, "DifficultyDropdown", panel, components=[
        rect((120, -140), (460, DIFFICULTY_ROW)),
        {"class": "Assets.Scripts.UI.DifficultyDropdown", "fields": {
            "ActiveClosed": [ref(oid + "_cover"), ref(oid + "_arrow")],
            "ActiveOpened": [ref(oid + "_list")],
            "Options": [ref(f"{oid}_{name.lower()}") for name in DIFFICULTIES],
            "_optionsPoses": poses, "ChosenPos": [0, 0]}}])
    rows = DIFFICULTY_ROW * len(DIFFICULTIES)
    s.add(oid + "_list", "List", oid, active=False, components=[
        rect((0, DIFFICULTY_ROW // 2 - rows // 2), (470, rows + 10)), image("#151922")])
    for index, name in enumerate(DIFFICULTIES):
        entry = f"{oid}_{name.lower()}"
        s.add(entry, name, oid, components=[
            rect(poses[index], (460, DIFFICULTY_ROW)), image("#3b6ea5"),
            {"class": "Assets.Scripts.UI.DifficultyDropdownOption",
             "fields": {"DifficultyDropdown": ref(oid), "Index": index}}])
        s.add(entry + "_label", "Label", entry, components=[rect(stretch=True), text(name, 40)])
    below = rows - DIFFICULTY_ROW + 4
    s.add(oid + "_cover", "Cover", oid, components=[
        rect((0, -DIFFICULTY_ROW // 2 - below // 2), (480, below)), image("#2b3140")])
    s.add(oid + "_arrow", "Arrow", oid, components=[
        rect((200, 0), (50, DIFFICULTY_ROW)), text("\u25bc", 30)])


def add_popup(s, oid, name, message_key, ok_method):
    panel = add_modal(s, oid, name, (900, 420))
    s.add(f"{oid}_message", "Message", panel, components=[
        rect((0, 60), (820, 200)), text("", 44), localized(message_key)])
    add_button(s, f"{oid}_ok", panel, "Ok", (0, -130), (260, 100), "#3b6ea5",
               menu_call(ok_method))


# ---------------------------------------------------------------------------------------------


def panel_controller():
    scale = lambda frm, to, length: {"path": "", "property": "localScale", "keys": [
        {"time": 0, "value": [frm, frm, 1]},
        {"time": length, "value": [to, to, 1], "curve": [0.2, 0, 0.2, 1]}]}
    return {"controller": {
        "defaultState": "Show",
        "states": [
            {"name": "Show", "clip": {"name": "panel_show", "length": 0.2, "loop": False,
                                      "curves": [scale(0.85, 1, 0.2)],
                                      "events": [{"time": 0, "function": "AnimationStarted"},
                                                 {"time": 0.2, "function": "AnimationIsDone"}]}},
            {"name": "Hide", "clip": {"name": "panel_hide", "length": 0.15, "loop": False,
                                      "curves": [scale(1, 0.85, 0.15)],
                                      "events": [{"time": 0, "function": "AnimationStarted"},
                                                 {"time": 0.15, "function": "DeactivateEvent"}]}}],
        "transitions": [{"from": "*", "to": "Hide", "trigger": "Hide"}]}}


def main_menu():
    s = Scene()
    s.add("camera", "Main Camera", tag="MainCamera", position=[0, 0, -10], components=[
        {"class": "Engine.Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                              "backgroundColor": [0.08, 0.1, 0.16, 1]}}])
    s.add(SOUNDS, "MenuSounds", components=[
        {"class": "Assets.Scripts.SoundHelperObject", "fields": {
            "SpatialBlend": 0,
            "StringToAudioClipDictionary": {"keys": ["Click", "Menu_down", "Menu_up", "rotate"],
                                            "values": ["Click", "Menu_down", "Menu_up",
                                                       "rotate"]}}}])

    # Background layers on a canvas of their own, drawn first.
    s.add("background", "Background", components=[
        {"class": "Engine.Canvas", "fields": {"renderMode": "ScreenSpaceCamera",
                                              "planeDistance": 20, "sortingOrder": -1}},
        {"class": "Engine.CanvasScaler", "fields": {
            "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
            "matchWidthOrHeight": 0.5}},
        {"class": "Assets.Scripts.UI.UIParallax", "fields": {
            "Back": ref("layer_back", 0), "HalfedFront": ref("layer_middle", 0),
            "Front": ref("layer_front", 0)}}])
    # The layers drift around their origin (at most 75 or 100 canvas units), so each is a
    # screen-sized holder at the origin with its drawing placed inside.
    for layer, name, (y, height), color in (("layer_back", "Back", (0, 1300), "#1d2a44"),
                                             ("layer_middle", "HalfedFront", (-300, 500), "#24384f"),
                                             ("layer_front", "Front", (-460, 340), "#2e4a3a")):
        s.add(layer, name, "background", components=[rect((0, 0), (1920, 1080))])
        s.add(layer + "_art", "Art", layer, components=[
            rect((0, y), (2300, height)), image(color, raycast=False)])

    s.add(MENU, "MenuCanvas", components=[
        {"class": "Engine.Canvas", "fields": {"renderMode": "ScreenSpaceCamera",
                                              "planeDistance": 10}},
        {"class": "Engine.CanvasScaler", "fields": {
            "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
            "matchWidthOrHeight": 0.5}},
        {"class": MANAGER, "fields": {
            "ChapterStarsToUnlock": [0, 15, 35, 60, 90],
            "ChapterImages": [ref(f"card_{c}") for c in range(1, 6)],
            "WrongChapterPopup": ref("wrong_chapter"), "WrongLevelPopup": ref("wrong_level"),
            "LevelList": ref("level_list"), "SettingsWindow": ref("settings_window"),
            "MainMenuWindow": ref("main_menu_window"), "SettingsButton": ref("settings_button"),
            "BackButton": ref("back_button"), "CloseSettingsButton": ref("close_settings"),
            "SoulsCounter": ref("stars_counter"), "FirstMenu": ref("first_menu"),
            "FirstMenuSettingsScreen": ref("first_menu_settings"), "PizzaMenu": ref("pizza_menu"),
            "AboutWindow": ref("about_window"), "ExitConfirmWindow": ref("exit_confirm"),
            "LevelChoiceObjects": [ref(f"level_{i}", 0) for i in range(1, 11)],
            "RibbonText": ref("ribbon_text"), "MapImage": ref("map"),
            "MapSprites": [{"size": [19.2, 10.8], "color": c} for c in MAP_COLORS],
            "LevelCompleteImage": "menu/level_done", "LevelNotCompleteImage": "menu/level_open",
            "WayParts": [ref(f"way_{i}") for i in range(9)],
            "SoundEvent": {"listeners": [listener(SOUNDS, "SoundHelperObject", "OnSoundEvent",
                                                  "dynamic")]}}}])

    # Child 0: the chapter selection, whose child 1 holds the wheel as its child 1.
    s.add("pizza_menu", "PizzaMenu", MENU, active=False, components=[rect(stretch=True)])
    s.add("pizza_title", "Title", "pizza_menu", components=[
        rect((0, 470), (1000, 90)), text("", 60), localized("ChooseChapter")])
    s.add("main_menu_window", "MainMenuWindow", "pizza_menu", components=[rect(stretch=True)])
    s.add("marker", "Marker", "main_menu_window", components=[
        rect((WHEEL_POS[0], WHEEL_POS[1] + WHEEL_SIZE / 2 + 30), (80, 60)),
        text("\u25bc", 60, "#f1c84b")])
    add_wheel(s, "main_menu_window")
    s.add("stars_counter", "StarsCounter", "pizza_menu", components=[
        rect((-360, -70), (260, 90), anchor=(1, 1))])
    s.add("stars_counter_icon", "Star", "stars_counter", components=[
        rect((-70, 0), (70, 70)), image("#ffffff", "menu/star", raycast=False)])
    s.add("stars_counter_text", "Count", "stars_counter", components=[
        rect((50, 0), (160, 80)), text("0", 52, align="MiddleLeft")])

    add_level_list(s)

    s.add("first_menu", "FirstMenu", MENU, components=[rect(stretch=True)])
    s.add("game_title", "Title", "first_menu", components=[
        rect((0, 330), (1200, 200)), text("REALMS", 150, "#f1c84b")])
    for i, (key, method) in enumerate((("Play", "Play"), ("Settings", "FirstMenuSettings"),
                                       ("About", "OpenAbout"), ("Exit", "Exit"))):
        add_button(s, f"first_{key.lower()}", "first_menu", key, (0, 110 - i * 140),
                   (520, 110), "#3b6ea5" if i == 0 else "#2f4560", menu_call(method),
                   label_size=52 if i == 0 else 44)

    add_button(s, "back_button", MENU, "Back", (130, -70), (200, 90), "#2f4560",
               menu_call("BackButtonClick"), anchor=(0, 1), active=False)
    add_button(s, "settings_button", MENU, "Settings", (-120, -70), (200, 90), "#2f4560",
               menu_call("OpenSettings"), anchor=(1, 1), active=False)

    add_settings(s, "settings_window", "SettingsWindow")
    add_settings(s, "first_menu_settings", "FirstMenuSettingsScreen")
    add_button(s, "close_settings", MENU, None, (410, 280), (80, 80), "#b8322b",
               menu_call("CloseSettings"), label="X", label_size=44, active=False)

    about = add_modal(s, "about_window", "AboutWindow", (1100, 600))
    s.add("about_title", "Title", about, components=[
        rect((0, 220), (1000, 80)), text("", 56), localized("About")])
    s.add("about_text", "Text", about, components=[
        rect((0, 10), (980, 300)), text("", 36), localized("AboutText")])
    add_button(s, "about_close", about, "Close", (0, -220), (260, 100), "#3b6ea5",
               menu_call("CloseSettings"))

    add_popup(s, "wrong_chapter", "WrongChapterPopup", "ChapterLocked", "WrongChapterOk")
    add_popup(s, "wrong_level", "WrongLevelPopup", "LevelLocked", "WrongLevelOk")

    exit_panel = add_modal(s, "exit_confirm", "ExitConfirmWindow", (900, 420))
    s.add("exit_message", "Message", exit_panel, components=[
        rect((0, 60), (820, 200)), text("", 48), localized("ExitQuestion")])
    add_button(s, "exit_yes", exit_panel, "Yes", (-180, -130), (260, 100), "#b8322b",
               menu_call("ExitConfirm"))
    add_button(s, "exit_no", exit_panel, "No", (180, -130), (260, 100), "#3b6ea5",
               menu_call("ExitDecline"))

    roadmaps = add_gamepad(s)
    s.add("gamepad", "Gamepad", components=[
        {"class": GAMEPAD + "UIGamepadController", "fields": {"Roadmaps": roadmaps}}])
    return s


# ---------------------------------------------------------------------------------------------
# Gamepad navigation: one roadmap per screen, on the screen's own object, so that the highlight
# follows the screen that is up. Indexes 0 to 8 are screens, the higher ones the settings'
# sliders and difficulty lists.

GAMEPAD = "Assets.Scripts.UI.Gamepad."


def find(s, oid):
    return next(o for o in s.objects if o["id"] == oid)


def attach(s, oid, component):
    """Appends a component to an object; returns its index there."""
    o = find(s, oid)
    o.setdefault("components", []).append(component)
    return len(o["components"]) - 1


def add_gamepad(s):
    """Makes the selectable objects and the roadmaps; returns the roadmap refs in index order."""
    selectable = {}

    def selectable_object(oid, index, todo=None, images=None, parts=None, leads=-1,
                          inactivate=True):
        fields = {"Index": index, "LeadsToRoadmap": leads, "NeedInactOnUse": inactivate,
                  "ImagesToSaturate": [ref(i) for i in (images if images is not None else [oid])],
                  "TransformsToIncrease": [ref(t, 0) for t in (parts if parts is not None
                                                               else [oid])]}
        if todo is not None:
            fields["ToDo"] = {"listeners": [todo]}
        selectable[oid] = attach(s, oid, {"class": GAMEPAD + "UIGamepadObject", "fields": fields})

    def link(grid):
        """grid: {oid: {"RightObject": oid, ...}} set once every object exists."""
        for oid, sides in grid.items():
            fields = find(s, oid)["components"][selectable[oid]]["fields"]
            for side, other in sides.items():
                fields[side] = ref(other, selectable[other])

    def column(oids):
        return {oid: dict(([("BottomObject", oids[i + 1])] if i + 1 < len(oids) else []) +
                          ([("TopObject", oids[i - 1])] if i > 0 else []))
                for i, oid in enumerate(oids)}

    def row(oids):
        return {oid: dict(([("RightObject", oids[i + 1])] if i + 1 < len(oids) else []) +
                          ([("LeftObject", oids[i - 1])] if i > 0 else []))
                for i, oid in enumerate(oids)}

    def roadmap(holder, oids, cls="UIGamepadRoadmap", select=0, previous=-1, **extra):
        fields = {"CurrentSelect": select, "PreviousRoadmap": previous,
                  "GamepadObjects": [ref(o, selectable[o]) for o in oids]}
        fields.update(extra)
        return ref(holder, attach(s, holder, {"class": GAMEPAD + cls, "fields": fields}))

    roadmaps = []
    # 0: the first menu.
    first = ["first_play", "first_settings", "first_about", "first_exit"]
    for i, (oid, method) in enumerate(zip(first, ("Play", "FirstMenuSettings", "OpenAbout",
                                                  "Exit"))):
        selectable_object(oid, i, menu_call(method))
    link(column(first))
    roadmaps.append(roadmap("first_menu", first))
    # 1: the chapter wheel; its object holds the chapters' images and faces.
    selectable_object("wheel", 0, images=[f"card_{c}" for c in range(1, 6)],
                      parts=[f"card_{c}_{face}" for c in range(1, 6)
                             for face in ("open", "locked")])
    roadmaps.append(roadmap("pizza_menu", ["wheel"], "UIGamepadPizzaRoadmap", previous=0,
                            RotatingBall=ref("wheel", 2)))
    # 2: the level list, two rows: levels 1-5 left to right below, 6-10 right to left above.
    levels = [f"level_{i}" for i in range(1, 11)]
    for i, oid in enumerate(levels):
        selectable_object(oid, i, menu_call("PlayLevel", "int", i + 1),
                          images=[f"{oid}_image"], parts=[oid])
    grid = {}
    for i in range(1, 11):
        sides = {}
        bottom = i <= 5
        right, left = (i + 1, i - 1) if bottom else (i - 1, i + 1)
        if (bottom and i < 5) or (not bottom and i > 6):
            sides["RightObject"] = f"level_{right}"
        if (bottom and i > 1) or (not bottom and i < 10):
            sides["LeftObject"] = f"level_{left}"
        sides["TopObject" if bottom else "BottomObject"] = f"level_{11 - i}"
        grid[f"level_{i}"] = sides
    link(grid)
    roadmaps.append(roadmap("level_list", levels, previous=1))
    # 3, 4: the locked chapter and level popups. OK with the pad is the back step, which also
    # gives the menu back the screen it came from.
    for popup, previous in (("wrong_chapter", 1), ("wrong_level", 2)):
        selectable_object(f"{popup}_ok", 0, menu_call("ProcessBack"))
        roadmaps.append(roadmap(popup, [f"{popup}_ok"], previous=previous))
    # 5, 6: the two settings windows; their sliders and difficulty lists come after 8.
    later = []
    for index, window in ((5, "settings_window"), (6, "first_menu_settings")):
        music, sound = f"{window}_music", f"{window}_sound"
        difficulty = f"{window}_difficulty"
        slider_base = 9 + 2 * (index - 5)
        # A row stays lit while its slider is moved.
        selectable_object(music, 0, leads=slider_base, inactivate=False)
        selectable_object(sound, 1, leads=slider_base + 1, inactivate=False)
        # The first press opens the list; its entries then have a roadmap of their own.
        selectable_object(difficulty, 2,
                          listener(difficulty, "Assets.Scripts.UI.DifficultyDropdown",
                                   "OnWasClicked", "int", 1),
                          images=[f"{difficulty}_{name.lower()}" for name in DIFFICULTIES])
        link(column([music, sound, difficulty]))
        roadmaps.append(roadmap(window, [music, sound, difficulty]))
        entries = [f"{difficulty}_{name.lower()}" for name in DIFFICULTIES]
        for value, entry in enumerate(entries):
            selectable_object(entry, value,
                              listener(difficulty, "Assets.Scripts.UI.DifficultyDropdown",
                                       "OnWasClicked", "int", value))
        link(column(entries))
        later.append((slider_base, roadmap(music, [music], "UIGamepadSliderRoadmap",
                                           previous=index, Slider=ref(music, 2))))
        later.append((slider_base + 1, roadmap(sound, [sound], "UIGamepadSliderRoadmap",
                                               previous=index, Slider=ref(sound, 2))))
        later.append((13 + index - 5, roadmap(f"{difficulty}_list", entries, select=1,
                                              previous=index)))
    # 7: the about window; 8: the exit question, "No" selected.
    selectable_object("about_close", 0, menu_call("CloseSettings"))
    roadmaps.append(roadmap("about_window", ["about_close"]))
    selectable_object("exit_yes", 0, menu_call("ExitConfirm"))
    selectable_object("exit_no", 1, menu_call("ExitDecline"))
    link(row(["exit_yes", "exit_no"]))
    roadmaps.append(roadmap("exit_confirm", ["exit_yes", "exit_no"], select=1))
    roadmaps.extend(r for _, r in sorted(later, key=lambda item: item[0]))
    return roadmaps


def loader():
    s = Scene()
    s.add("camera", "Main Camera", tag="MainCamera", position=[0, 0, -10], components=[
        {"class": "Engine.Camera", "fields": {"backgroundColor": [0.05, 0.06, 0.09, 1]}}])
    # The game manager switches child 0 of the object tagged "LoadingScreen" on.
    s.add("loading_screen", "LoadingScreen", tag="LoadingScreen", components=[
        {"class": "Engine.Canvas"},
        {"class": "Engine.CanvasScaler", "fields": {
            "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
            "matchWidthOrHeight": 0.5}}])
    s.add("loading_panel", "LoadingPanel", "loading_screen", active=False, components=[
        rect(stretch=True),
        {"class": "Assets.Scripts.UI.LoadingUpdater", "fields": {
            "LoadingText": ref("loading_percent"), "LoadingImage": ref("loading_fill")}}])
    s.add("loading_bar", "Bar", "loading_panel", components=[
        rect((0, -200), (900, 40)), image("#151922")])
    s.add("loading_fill", "Fill", "loading_bar", components=[
        rect(stretch=True), image("#f1c84b", type="Filled", fillMethod="Horizontal",
                                  fillAmount=0)])
    s.add("loading_percent", "Percent", "loading_panel", components=[
        rect((0, -120), (400, 80)), text("0%", 48)])
    return s


def main():
    write_sprites()
    write_rotate_sound()
    animations = ROOT / "animations" / "menu"
    animations.mkdir(parents=True, exist_ok=True)
    (animations / "panel.json").write_text(json.dumps(panel_controller(), indent=1) + "\n")
    main_menu().dump(ROOT / "scenes" / "MainMenu.scene")
    loader().dump(ROOT / "scenes" / "Loader.scene")


if __name__ == "__main__":
    main()
