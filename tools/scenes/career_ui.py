"""The career panels on the gameplay Canvas: the black screen between cutscene shots, one
briefing per mission (GameManager.instructionPanels[k]) and level 6's second briefing
(player.inspanel6_2), and the career win panel (player.WinPanel). They are cards in the
style of the parking panels; a briefing's GO button hides it and calls `ok`.
"""
import textwrap

import hud
from palette import UI_BLUE, UI_DARK, UI_GOLD, UI_GREEN, UI_ORANGE, UI_RED, UI_TEXT
from scene_json import bind, image, obj, rect, stretch, write_prefab

GM = hud.GM
# The siren's sound (GameManager.policesiren): on the HUD's siren, which set-up shows in
# career levels only; hidden until a briefing's GO starts the chase.
SIREN = "/Canvas/HUD/Siren/Sound"


def siren_sound():
    return obj("Sound", active=False, components=[
        {"type": "SoundSource", "clip": "siren", "loop": True, "playOnAwake": True, "volume": 0.45}])


def black_screen():
    return obj("BlackScreen", about="GameManager.blackscreen: the cut between cutscene shots.", active=False,
               components=[stretch(), hud.plain((0, 0, 0, 1))])


def briefing(name, number, title, sentence, colour=UI_BLUE, pedals=False):
    """A mission's briefing card. `pedals`: GO also brings back the pedals, for the second
    briefing of mission 6, whose mid-mission scene hid them."""
    path = "/Canvas/" + name
    lines = textwrap.wrap(sentence, 44)
    kids = [obj("Siren", components=[rect((0.5, 0.62), (64, 64), (-40, 0)), image("circle", UI_RED)]),
            obj("Siren2", components=[rect((0.5, 0.62), (64, 64), (40, 0)), image("circle", UI_BLUE)])]
    for i, line in enumerate(lines[:3]):
        kids.append(hud.label("Line%d" % (i + 1), line, (0.5, 0.47), (660, 40), 28, UI_TEXT, False,
                              (0, -i * 38)))
    # GO: the game runs again, the card goes, and the siren sounds for the chase.
    bindings = [bind(GM, "ok"), bind(".", "close"), bind("./Siren", "open")]
    switches = [obj("Siren", components=[{"type": "PanelToggle", "panel": SIREN}])]
    if pedals:
        bindings.append(bind("./Pedals", "open"))
        switches.append(obj("Pedals", components=[{"type": "PanelToggle", "panel": "/Canvas/Controls/Pedals"}]))
    go = hud.text_button("GoButton", "GO!", (0.5, 0.13), (0, 0), (220, 84), UI_GREEN, bindings, font=34,
                         extra=[{"type": "PanelToggle", "panel": path}])
    go["children"] = switches
    kids.append(hud.with_shortcut(go, "confirm"))
    return hud.dim_card(name, "A mission briefing; GO starts the chase.", (720, 470), colour,
                        "MISSION %s" % number, title, kids)


def win_panel():
    stars = [obj("Star%d" % (i + 1), components=[rect((0.5, 0.56), (84 if i == 1 else 70,) * 2,
                                                       ((i - 1) * 96, 10 if i == 1 else 0)), image("star", UI_GOLD)])
             for i in range(3)]
    reward = obj("Reward", components=[rect((0.5, 0.37), (260, 60)), image("panel", UI_DARK)], children=[
        obj("Coin", components=[rect((0, 0.5), (44, 44), (14, 0), (0, 0.5)), image("coin")]),
        hud.label("Amount", "+1000", (0.5, 0.5), (170, 50), 38, UI_GOLD, True, (22, 0))])
    rows = hud.panel_buttons([("HomeButton", "HOME", UI_BLUE, [bind(GM, "home")]),
                              ("RestartButton", "RETRY", UI_ORANGE, [bind(GM, "restart")]),
                              ("NextButton", "NEXT", UI_GREEN, [bind(GM, "nextLevel")])])
    hud.with_shortcut(rows[2], "confirm")
    return write_prefab("panel_win_career", hud.dim_card("WinPanel", "A career mission won: the suspects arrested.",
                                                         (700, 470), UI_GREEN, "ARRESTED!", "Mission complete",
                                                         stars + [reward] + rows))


def panels(levels):
    """The briefings, level 6's second briefing and the win panel, in drawing order."""
    out = []
    for row in levels:
        name = "Briefing%02d" % (row["k"] + 1)
        out.append(obj(name, prefab=write_prefab("panel_career_briefing_%02d" % (row["k"] + 1),
                                                 briefing(name, row["k"] + 1, row["title"].upper(), row["sentence"]))))
    out.append(obj("Briefing06b", prefab=write_prefab("panel_career_briefing_06b", briefing(
        "Briefing06b", "6", "THEY'RE GETTING AWAY", "The robbers are driving off: chase their car and ram it!",
        UI_RED, pedals=True))))
    out.append(obj("WinPanel", prefab=win_panel()))
    return out
