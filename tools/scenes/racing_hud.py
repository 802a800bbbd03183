"""The race screens on the Canvas: the briefing (InstPanelRaceMode[0]), the countdown
displays (contdowm: "GO!", "1", "2", "3") and the race-mode controls (CntrlBtnRaceMode)
with their pause button and the race position ("2 / 4")."""
import hud
from palette import UI_BLUE, UI_DARK, UI_GOLD, UI_GREEN, UI_SOFT, UI_TEXT
from scene_json import bind, image, obj, rect, stretch, text, write_prefab

GM = "/GameManager"
BRIEFING = "/Canvas/RaceBriefing"


def briefing():
    flag = obj("Flag", components=[rect((0.5, 0.52), (96, 96)), image("trophy", UI_GOLD)])
    goal = hud.label("Goal", "Finish first: beat every rival to the line", (0.5, 0.38), (560, 40), 26, UI_TEXT, True)
    start = hud.text_button("GoButton", "START", (0.5, 0.15), (0, 0), (240, 84), UI_GREEN,
                            [bind(".", "close"), bind(GM, "ook")], font=34,
                            extra=[{"type": "PanelToggle", "panel": BRIEFING}])
    hud.with_shortcut(start, "confirm")  # Enter starts the race
    # The title and subtitle are the level's own: RaceBriefing writes them.
    return write_prefab("panel_race_briefing", hud.dim_card(
        "RaceBriefing", "InstPanelRaceMode[0]: the race, its rivals, and START.", (700, 440), UI_BLUE, "RACE",
        "Rivals, one lap", [flag, goal, start]))


def countdown():
    def display(name, caption, colour):
        return obj(name, active=False, components=[rect((0.5, 0.6), (260, 260)), image("circle", UI_DARK)],
                   children=[hud.label("Text", caption, (0.5, 0.5), (260, 200), 150 if len(caption) == 1 else 96,
                                       colour, True)])
    return write_prefab("hud_race_countdown", obj("Countdown", about="contdowm[0..3]: GO!, 1, 2, 3.",
                                                  components=[stretch()], children=[
        display("Go", "GO!", UI_GREEN[:3] + (1,)), display("One", "1", UI_GOLD), display("Two", "2", UI_GOLD),
        display("Three", "3", UI_GOLD)]))


def race_controls():
    pause = hud.round_button("PauseButton", "pause", (0, 1), (24, -18),
                             [bind(GM, "pausebtn"), bind(".", "open")], size=84, pivot=(0, 1),
                             extra=[{"type": "PanelToggle", "panel": hud.PAUSE_MENU}])
    position = obj("Position", components=[rect((0, 1), (220, 70), (128, -18), (0, 1)), image("panel", UI_DARK)],
                   children=[hud.label("Caption", "POS", (0, 0.5), (70, 40), 24, UI_SOFT, True, (46, 0)),
                             hud.label("Place", "1 / 4", (0, 0.5), (130, 56), 40, UI_GOLD, True, (146, 0))])
    return write_prefab("hud_race_controls", obj(
        "CntrlBtnRaceMode", about="The race-mode controls: the driving controls of the scheme in effect, pause, "
                                  "and the race position.", active=False, components=[stretch()],
        children=[obj("Drive", prefab="hud_controls"), pause, position]))


def add_to(canvas):
    """Puts the race screens into the Canvas: the controls and countdown over the HUD,
    the briefing over the panels but under the loading cover."""
    kids = canvas["children"]
    names = [k["name"] for k in kids]
    kids.insert(names.index("HUD") + 1, obj("CntrlBtnRaceMode", prefab=race_controls()))
    kids.insert(names.index("HUD") + 2, obj("Countdown", prefab=countdown()))
    names = [k["name"] for k in kids]
    kids.insert(names.index("LoadingPanel"), obj("RaceBriefing", prefab=briefing()))
    return canvas
