"""Writes the console scripts that play the career missions (tests/e2e/career_*.txt, with
their .expected output), from the same level table the scene is built from.

    python3 tools/scenes/career_e2e.py

One script per mission: the cutscene (mission camera shown, then handed back), the
briefing frozen until a tap on GO, the chase autopilot ramming the getaway car before the
countdown ends, the arrest, the win panel, and "Levels" and "TotalCash" written once.
Beside them: a mission lost to the countdown, and the road from the menu's career panel
to a won mission, NEXT, and the next mission's intro.
"""
import os
import textwrap

import career_levels
from scene_json import ROOT

E2E = os.path.join(ROOT, "tests", "e2e")
# Seconds the win panel comes after the ram, per mission (the outcome's black screen and
# cutscene), the longest of them.
OUTCOME = [11, 10, 11, 10, 10, 10, 12.2, 11.2, 11.2, 11.2]
# Level 6: from the briefing to the mid-mission trigger and through its scene (7 s), with
# room for the drive up the street.
SHOP_APPROACH = 14


def comment(text):
    return ["# " + line for line in textwrap.wrap(text, 92)]


def mission(row):
    k, n = row["k"], row["k"] + 1
    base = career_levels.level_path(k)
    brief = "/Canvas/Briefing%02d" % n
    lines = comment("Career mission %d: %s. %s The cutscene plays on the mission camera, the briefing "
                    "freezes the game until GO is tapped, and the chase autopilot rams the getaway car "
                    "long before the countdown ends: the arrest, the win panel, the reward paid and the "
                    "next mission unlocked, each once." % (n, row["title"], row["sentence"]))
    lines += ["prefs Levels %d" % k, "set MainMenu.ModeNo 0", "set Level_Selection.LevelNO %d" % k,
              "load gameplay", "frames 3", "scene", "active %s" % base, "active %s/MissionCamera" % base,
              "active /MainCamera", "active %s" % brief]
    expected = ["gameplay", "true", "true", "false", "false"]
    lines += ["advance %.2f" % (row["T"] + 0.1), "active %s" % brief, "timescale",
              "active %s/MissionCamera" % base, "active /MainCamera", "frames 30", "active %s" % brief]
    expected += ["true", "0", "false", "true", "true"]
    lines += ["tap %s/Card/GoButton" % brief, "timescale", "active %s" % brief, "autopilot on"]
    expected += ["tapped", "1", "false"]
    # Past the countdown's end: a win stops the countdown, so no fail panel can follow it.
    chase = row["allowance"] + 14
    if k == 4:
        lines += comment("The ring road's traffic is cleared ten seconds into the chase.")
        lines += ["active /City/AIcars", "advance 10.2", "active /City/AIcars"]
        expected += ["true", "false"]
        chase -= 10
    if k == 5:
        lines += comment("At the shop the robbers run out: the mid-mission scene, then the second briefing, "
                         "whose GO brings back the pedals the scene hid.")
        lines += ["advance %d" % (SHOP_APPROACH - 8), "active %s/ShopExit" % base, "advance 8",
                  "active /Canvas/Briefing06b", "timescale", "active /Canvas/Controls/Pedals",
                  "tap /Canvas/Briefing06b/Card/GoButton", "timescale", "active /Canvas/Controls/Pedals"]
        expected += ["true", "true", "0", "false", "tapped", "1", "true"]
        chase -= SHOP_APPROACH
    lines += ["advance %d" % chase, "active /Canvas/WinPanel", "active /Canvas/failPanel",
              "prefs Levels", "prefs TotalCash"]
    expected += ["true", "false", str(n), "1000"]
    return lines, expected


def timeout():
    row = career_levels.LEVELS[0]
    lines = comment("Career mission 1 lost to the countdown: nobody drives after the briefing; when the "
                    "time is up the fail panel shows two seconds later, the game frozen and silent, "
                    "the siren paused and nothing saved.")
    total = row["T"] + row["allowance"]
    follower = "/CareerLevels/Level01/GetawayCar:WaypointFollower"
    lines += ["set MainMenu.ModeNo 0", "set Level_Selection.LevelNO 0", "load gameplay", "frames 3",
              "advance %.2f" % (row["T"] + 0.1), "tap /Canvas/Briefing01/Card/GoButton",
              "get /Canvas/HUD/Siren/Sound:SoundSource.playing",
              "advance %.2f" % (row["allowance"] + 0.5), "active /Canvas/failPanel", "get Timer.timeRemaining",
              "advance 2", "active /Canvas/failPanel", "timescale", "volume",
              "get /Canvas/HUD/Siren/Sound:SoundSource.playing",
              "get %s.current" % follower, "get /Canvas/HUD/TimeBar/Time:TextLabel.text", "advance 3",
              "get %s.current" % follower, "get /Canvas/HUD/TimeBar/Time:TextLabel.text",
              "active /Canvas/WinPanel", "prefs Levels", "prefs TotalCash"]
    # The waypoint the getaway car is heading for when the game freezes, and still after.
    _, _, chase, _ = career_levels.MISSIONS[0](row)
    heading_for = str(chase.path.index_after(chase.driven(total + 2.0)) - 1)
    expected = ["tapped", "true", "false", "0", "true", "0", "0", "false", heading_for, "00:00", heading_for,
                "00:00", "false", "absent", "absent"]
    return lines, expected


def road():
    lines = comment("The road by taps: the main menu's career panel offers mission 1; its intro, the "
                    "briefing, the chase autopilot's arrest and the win panel; NEXT loads mission 2, "
                    "whose intro starts on its own mission camera.")
    lines += ["scene", "advance 5.2", "scene", "tap /Canvas/MainPanel/StartButton", "advance 1.1",
              "tap /Canvas/ModePanel/CareerMode", "advance 1.1", "active /Canvas/CareerLevels",
              "tap /Canvas/CareerLevels/Content/Level1", "advance 0.2", "scene", "get MainMenu.ModeNo",
              "get Level_Selection.LevelNO", "frames 3", "active /CareerLevels/Level01/MissionCamera",
              "advance 23.2", "tap /Canvas/Briefing01/Card/GoButton", "autopilot on", "advance 50",
              "active /Canvas/WinPanel", "prefs Levels", "prefs TotalCash",
              "tap /Canvas/WinPanel/Card/NextButton", "active /Canvas/LoadingPanel", "advance 1.1", "frames 3",
              "scene", "get Level_Selection.LevelNO", "active /CareerLevels/Level01", "active /CareerLevels/Level02",
              "active /CareerLevels/Level02/MissionCamera", "active /MainCamera", "active /Canvas/WinPanel"]
    expected = ["splash", "MainMenu", "tapped", "tapped", "true", "tapped", "gameplay", "0", "0", "true",
                "tapped", "true", "1", "1000", "tapped", "true", "gameplay", "1", "false", "true", "true", "false",
                "false"]
    return lines, expected


def write(name, lines, expected=None):
    base = os.path.join(E2E, name)
    with open(base + ".txt", "w") as f:
        f.write("\n".join(lines) + "\n")
    if expected is not None:
        with open(base + ".expected", "w") as f:
            f.write("\n".join(expected) + "\n")


def main():
    for row in career_levels.LEVELS:
        lines, expected = mission(row)
        write("career_level%02d" % (row["k"] + 1), lines, expected)
    write("career_timeout", *timeout())
    write("career_road", *road())


if __name__ == "__main__":
    main()
