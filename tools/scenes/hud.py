"""The gameplay HUD, the on-screen driving controls and the panels (pause, win, fail,
loading), each a prefab under the scene's Canvas. Buttons call the GameManager at
/GameManager; panels open and close through PanelToggle so no code needs to know them.
"""
from palette import (UI_BLUE, UI_CARD, UI_DARK, UI_DIM, UI_GOLD, UI_GREEN, UI_ORANGE, UI_RED, UI_SOFT, UI_TEXT)
from scene_json import bind, button, image, obj, rect, stretch, text, write_prefab

GM = "/GameManager"
PAUSE_MENU = "/Canvas/PauseMenu"


def icon(sprite, size=52, colour=UI_TEXT, offset=(0, 0)):
    return obj("Icon", components=[rect((0.5, 0.5), (size, size), offset), image(sprite, colour)])


def label(name, value, anchor, size, font, colour=UI_TEXT, bold=False, offset=(0, 0), align=None):
    return obj(name, components=[rect(anchor, size, offset), text(value, font, colour, bold, align)])


def round_button(name, sprite, anchor, offset, bindings, size=88, colour=UI_BLUE, pivot=None, extra=(),
                 children=()):
    return obj(name, prefab="menu_icon_button", components=[
        rect(anchor, (size, size), offset, pivot), image("circle", colour), button(*bindings)] + list(extra),
        children=[icon(sprite, int(size * 0.58))] + list(children))


def text_button(name, caption, anchor, offset, size, colour, bindings, font=34, extra=()):
    return obj(name, prefab="menu_button", components=[
        rect(anchor, size, offset), image("button", colour), button(*bindings),
        text(caption, font, UI_TEXT, True)] + list(extra))


def plain(colour):
    """An image of one colour with square corners, for layers that fill the window."""
    flat = image("panel", colour)
    del flat["sprite"]
    return flat


def with_shortcut(widget, roles):
    """Lets keys and pad buttons press the widget's button: "confirm" (Enter), "back" (Esc),
    "pause" (Esc, the pad's Start, the window losing focus)."""
    for component in widget["components"]:
        if component["type"] == "Button":
            component["shortcut"] = roles
    return widget


SCHEME_ICONS = (("wheel", "wheel"), ("buttons", "arrows"), ("tilt", "tilt"))


def scheme_icons(size):
    """One icon per control scheme, each shown only while its scheme is in effect."""
    return [obj("Icon" + scheme.capitalize(), components=[rect((0.5, 0.5), (size, size)), image(sprite, UI_TEXT),
                                                       {"type": "ControlSchemeGroup", "scheme": scheme}])
            for scheme, sprite in SCHEME_ICONS]


def selected_mark(scheme):
    """A gold badge with a check on the corner of a scheme's button while that scheme is in effect."""
    return obj("Selected", components=[rect((0.85, 0.85), (40, 40)), image("circle", UI_GOLD),
                                       {"type": "ControlSchemeGroup", "scheme": scheme}],
               children=[obj("Check", components=[rect((0.5, 0.5), (26, 26)), image("check", UI_DARK)])])


# ---- HUD ----

def hud():
    level = obj("LevelBox", components=[rect((0.5, 1), (230, 70), (0, -18), (0.5, 1)), image("panel", UI_DARK)],
                children=[label("Caption", "LEVEL", (0.5, 0.5), (120, 40), 28, UI_SOFT, True, (-36, 0)),
                          label("Number", "1", (0.5, 0.5), (80, 56), 46, UI_GOLD, True, (64, 0))])
    chances = obj("ChanceBar", components=[rect((0, 1), (236, 70), (128, -18), (0, 1)), image("panel", UI_DARK)],
                  children=[obj("ConeIcon", components=[rect((0, 0.5), (48, 48), (12, 0), (0, 0.5)),
                                                        image("cone", UI_ORANGE)]),
                            obj("Count", components=[rect((0, 0.5), (52, 56), (64, 0), (0, 0.5)),
                                                     text("8", 44, UI_TEXT, True)]),
                            obj("Caption", components=[rect((0, 0.5), (108, 30), (120, 0), (0, 0.5)),
                                                       text("CHANCES", 20, UI_SOFT, True)])])
    # Each career mission brings its own countdown (Timer) and shows it here.
    timer = obj("TimeBar", components=[rect((0.5, 1), (180, 70), (220, -18), (0.5, 1)), image("panel", UI_DARK)],
                children=[label("Time", "02:00", (0.5, 0.5), (150, 52), 40, UI_GOLD, True, (0, 0))])
    siren = obj("Siren", components=[rect((0.5, 1), (150, 70), (-210, -18), (0.5, 1)), image("panel", UI_DARK)],
                # The lights sit left of centre so the caption keeps a margin inside the panel.
                children=[obj("Red", components=[rect((0.5, 0.5), (34, 34), (-50, 0)), image("circle", UI_RED)]),
                          obj("Blue", components=[rect((0.5, 0.5), (34, 34), (-16, 0)), image("circle", UI_BLUE)]),
                          label("Caption", "SIREN", (0.5, 0.5), (70, 30), 16, UI_SOFT, True, (36, 0))])
    pause = with_shortcut(round_button("PauseButton", "pause", (0, 1), (24, -18),
                                       [bind(GM, "pausebtn"), bind(".", "open")], size=84, pivot=(0, 1),
                                       extra=[{"type": "PanelToggle", "panel": PAUSE_MENU}]), "pause")
    scheme = obj("ControlSchemeButton", prefab="menu_icon_button", components=[
        rect((0, 1), (72, 72), (24, -118), (0, 1)), image("circle", UI_ORANGE), button(bind(GM, "ButtonClick"))],
        children=scheme_icons(42))
    belt_button = round_button("SeatBeltButton", "seatbelt", (0, 0.62), (24, 0), [bind(GM, "seatbealt")], size=84,
                               colour=UI_GREEN, pivot=(0, 0.5))
    belt = obj("BeltOn", active=False, components=[rect((0, 0.62), (170, 52), (118, 0), (0, 0.5)), image("panel", UI_DARK)],
               children=[obj("Check", components=[rect((0, 0.5), (36, 36), (10, 0), (0, 0.5)), image("check", UI_GREEN)]),
                         label("Caption", "BELT ON", (0.5, 0.5), (110, 34), 24, UI_TEXT, True, (20, 0))])
    return write_prefab("hud_top", obj("HUD", about="Level number, chances, countdown, siren, pause, seat belt and the "
                                       "control-scheme button.",
                                       components=[stretch()],
                                       children=[level, chances, timer, siren, pause, scheme, belt_button, belt]))


def controls():
    """The driving controls: the steering of each scheme (only the scheme in effect shows)
    and the pedals, which every scheme uses."""
    wheel = obj("WheelScheme", components=[stretch(), {"type": "ControlSchemeGroup", "scheme": "wheel"}], children=[
        obj("SteeringWheel", components=[rect((0, 0), (250, 250), (36, 30), (0, 0)), image("wheel", (1, 1, 1, 0.92)),
                                         {"type": "SteeringWheel"}])])
    arrows = obj("ButtonsScheme", components=[stretch(), {"type": "ControlSchemeGroup", "scheme": "buttons"}], children=[
        obj("Left", components=[rect((0, 0), (140, 140), (36, 40), (0, 0)), image("button", UI_DARK),
                                {"type": "HoldButton", "action": "left"}], children=[icon("arrow_left", 84)]),
        obj("Right", components=[rect((0, 0), (140, 140), (196, 40), (0, 0)), image("button", UI_DARK),
                                 {"type": "HoldButton", "action": "right"}], children=[icon("arrow_right", 84)])])
    tilt = obj("TiltScheme", components=[stretch(), {"type": "ControlSchemeGroup", "scheme": "tilt"},
                                         {"type": "TiltSteering"}], children=[
        obj("Hint", components=[rect((0, 0), (300, 60), (36, 40), (0, 0)), image("panel", UI_DARK)], children=[
            obj("LeftArrow", components=[rect((0, 0.5), (40, 40), (12, 0), (0, 0.5)), image("arrow_left", UI_SOFT)]),
            label("Caption", "TILT TO STEER", (0.5, 0.5), (190, 40), 24, UI_TEXT, True),
            obj("RightArrow", components=[rect((1, 0.5), (40, 40), (-12, 0), (1, 0.5)), image("arrow_right", UI_SOFT)])])])
    steering = obj("Steering", components=[stretch()], children=[wheel, arrows, tilt])
    pedals = obj("Pedals", components=[stretch()], children=[
        obj("Gas", components=[rect((1, 0), (130, 210), (-36, 30), (1, 0)), image("gas", (1, 1, 1, 0.95)),
                               {"type": "HoldButton", "action": "gas"}]),
        obj("Brake", components=[rect((1, 0), (130, 160), (-186, 30), (1, 0)), image("brake", (1, 1, 1, 0.95)),
                                 {"type": "HoldButton", "action": "brake"}]),
        obj("Reverse", components=[rect((1, 0), (96, 96), (-336, 34), (1, 0)), image("circle", UI_DARK),
                                   {"type": "HoldButton", "action": "reverse"}],
            children=[label("R", "R", (0.5, 0.5), (60, 60), 44, UI_TEXT, True)])])
    return write_prefab("hud_controls", obj("Controls", about="The driving controls (controllerBtns, contolbutton): steering and pedals.",
                                            components=[stretch()], children=[steering, pedals]))


# ---- Panels ----

def dim_card(name, about, card_size, colour_band, title, subtitle, children, active=False):
    band = obj("Band", components=[rect((0.5, 1), (card_size[0], 96), (0, 0), (0.5, 1)), image("panel", colour_band)],
               children=[label("Title", title, (0.5, 0.5), (card_size[0] - 40, 70), 52, UI_TEXT, True)])
    kids = [band]
    if subtitle:
        kids.append(label("Subtitle", subtitle, (0.5, 1), (card_size[0] - 60, 40), 26, UI_SOFT, False, (0, -128)))
    card = obj("Card", components=[rect((0.5, 0.5), card_size), image("panel", UI_CARD)], children=kids + children)
    # The dim layer fills the window whatever its shape, a tall one too.
    return obj(name, about=about, active=active, components=[stretch(), plain(UI_DIM)], children=[card])


def panel_buttons(specs, y=0.16, width=190, gap=210):
    out = []
    n = len(specs)
    for i, (name, caption, colour, bindings) in enumerate(specs):
        out.append(text_button(name, caption, (0.5, y), ((i - (n - 1) / 2) * gap, 0), (width, 84), colour, bindings,
                               font=30))
    return out


def pause_menu():
    rows = panel_buttons([
        ("ResumeButton", "RESUME", UI_GREEN, [bind(GM, "Resbtn"), bind(".", "close")]),
        ("RestartButton", "RESTART", UI_ORANGE, [bind(GM, "restart")]),
        ("HomeButton", "HOME", UI_BLUE, [bind(GM, "home")])], y=0.15)
    rows[0]["components"].append({"type": "PanelToggle", "panel": PAUSE_MENU})
    with_shortcut(rows[0], "back confirm")
    schemes = [label("ControlsCaption", "CONTROLS", (0.5, 0.62), (300, 36), 24, UI_SOFT, True)]
    for i, (name, sprite, op, caption, scheme) in enumerate((("WheelButton", "wheel", "Steering", "WHEEL", "wheel"),
                                                              ("ArrowsButton", "arrows", "Buttens", "BUTTONS", "buttons"),
                                                              ("TiltButton", "tilt", "Tilt", "TILT", "tilt"))):
        widget = round_button(name, sprite, (0.5, 0.44), ((i - 1) * 150, 0), [bind(GM, op)], size=96,
                              children=[label("Caption", caption, (0.5, 0), (140, 30), 20, UI_TEXT, True, (0, -22))])
        widget["children"].append(selected_mark(scheme))
        schemes.append(widget)
    return write_prefab("panel_pause", dim_card("PauseMenu", "Pause: resume, restart, home, and the control scheme.",
                                                (700, 460), UI_BLUE, "PAUSED", None, schemes + rows))


def win_parking():
    stars = [obj("Star%d" % (i + 1), components=[rect((0.5, 0.56), (84 if i == 1 else 70,) * 2,
                                                       ((i - 1) * 96, 10 if i == 1 else 0)), image("star", UI_GOLD)])
             for i in range(3)]
    reward = obj("Reward", components=[rect((0.5, 0.37), (260, 60)), image("panel", UI_DARK)], children=[
        obj("Coin", components=[rect((0, 0.5), (44, 44), (14, 0), (0, 0.5)), image("coin")]),
        label("Amount", "+1000", (0.5, 0.5), (170, 50), 38, UI_GOLD, True, (22, 0))])
    rows = panel_buttons([("HomeButton", "HOME", UI_BLUE, [bind(GM, "home")]),
                          ("RestartButton", "RETRY", UI_ORANGE, [bind(GM, "restart")]),
                          ("NextButton", "NEXT", UI_GREEN, [bind(GM, "nextLevel")])])
    with_shortcut(rows[2], "confirm")
    return write_prefab("panel_win_parking", dim_card("WinPanelpark", "A parking or pro parking level won.",
                                                      (700, 470), UI_GREEN, "PARKED!", "Level complete", stars + [reward] + rows))


def fail_parking():
    cone = obj("Cone", components=[rect((0.5, 0.5), (110, 110), (0, 10)), image("cone", UI_ORANGE)])
    rows = panel_buttons([("HomeButton", "HOME", UI_BLUE, [bind(GM, "home")]),
                          ("RestartButton", "TRY AGAIN", UI_ORANGE, [bind(GM, "restart")])], width=230, gap=260)
    with_shortcut(rows[1], "confirm")
    return write_prefab("panel_fail_parking", dim_card("failpanelpark", "Out of chances: eight cones hit.",
                                                       (640, 440), UI_RED, "OUT OF CHANCES", "Too many cones hit",
                                                       [cone] + rows))


def fail_career():
    rows = panel_buttons([("HomeButton", "HOME", UI_BLUE, [bind(GM, "home")]),
                          ("RestartButton", "TRY AGAIN", UI_ORANGE, [bind(GM, "restart")])], width=230, gap=260)
    with_shortcut(rows[1], "confirm")
    clock = obj("Icon", components=[rect((0.5, 0.5), (100, 100), (0, 10)), image("restart", UI_SOFT)])
    return write_prefab("panel_fail_career", dim_card("failPanel", "A career mission failed (time up or caught).",
                                                      (640, 440), UI_RED, "MISSION FAILED", "Time is up", [clock] + rows))


def loading():
    return write_prefab("panel_loading", obj("LoadingPanel", about="The cover while the next level loads.", active=False,
                                             components=[stretch(), plain((0.03, 0.05, 0.1, 0.95))], children=[
        obj("Icon", components=[rect((0.5, 0.56), (140, 140)), image("car", UI_GOLD)]),
        label("Label", "LOADING...", (0.5, 0.42), (600, 60), 44, UI_TEXT, True)]))


# What a cutscene takes off the screen with the driving controls (the whole Controls root:
# GameManager.controllerBtns, and player.contolbutton, which the outcomes and mission 6's
# mid-mission scene hide) and a briefing's GO brings back: the HUD's seat-belt and scheme
# buttons, which sit beside its pause button (that one stays), and the minimap.
DRIVING_COMPANIONS = ("/Canvas/HUD/SeatBeltButton", "/Canvas/HUD/ControlSchemeButton", "/MinimapCamera")


def driving_companions():
    """Only on the Canvas's own controls: the race controls reuse the prefab, and showing
    them must not bring back the HUD buttons a race hides."""
    return {"type": "ShownTogether", "objects": list(DRIVING_COMPANIONS)}


def canvas():
    """The Canvas: HUD under the controls, panels over both; later siblings draw on top."""
    return obj("Canvas", components=[stretch()], children=[
        obj("Controls", prefab=controls(), components=[driving_companions()]),
        obj("HUD", prefab=hud()),
        obj("failPanel", prefab=fail_career()),
        obj("failpanelpark", prefab=fail_parking()),
        obj("WinPanelpark", prefab=win_parking()),
        obj("PauseMenu", prefab=pause_menu()),
        obj("LoadingPanel", prefab=loading()),
    ])
