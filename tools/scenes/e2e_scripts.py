"""Writes the console scripts that play each parking and pro parking level to its win
(tests/e2e/parking_levelNN.txt and proparking_levelNN.txt, with their .expected output).

    python3 tools/scenes/e2e_scripts.py

Each script starts a fresh player who has just unlocked the level, lets the autopilot
drive the level's stored route, and checks the win: the panel shown, no cone hit, the
next level unlocked and the reward paid.
"""
import os
import textwrap

import parking_levels
import proparking_levels
from scene_json import ROOT

E2E = os.path.join(ROOT, "tests", "e2e")
# Game seconds the autopilot gets: the slowest level parks in about half of it.
DRIVE_SECONDS = 45

MODES = [
    # file prefix, ModeNo, level static, progress key, level roots, mode name, what shows the win
    ("parking", 1, "Level_Selection.parkinglevel", "LevelsParking", "/ParkingLevels/Parking%02d", "parking",
     parking_levels.LEVELS),
    ("proparking", 2, "Level_Selection.ProParking", "Proparking", "/ProParkingLevels/ProParking%02d", "pro parking",
     proparking_levels.LEVELS),
]


def script(prefix, mode_no, static, key, root_pattern, mode_name, number, title):
    root = root_pattern % number
    about = ("%s level %d: %s. The autopilot drives the level's stored route; the car parks without "
             "touching a cone, the win panel shows, the next level unlocks and the reward is paid."
             % (mode_name.capitalize(), number, title))
    lines = ["# " + line for line in textwrap.wrap(about, 92)] + [
        "prefs %s %d" % (key, number - 1),
        "set MainMenu.ModeNo %d" % mode_no,
        "set %s %d" % (static, number - 1),
        "load gameplay",
        "frames 2",
        "scene",
        "active %s" % root,
        "active /Canvas/WinPanelpark",
        "autopilot on",
        "advance %d" % DRIVE_SECONDS,
        "active /Canvas/WinPanelpark",
        "active /PlayerCar/Fireworks",
        "get player.i",
        "prefs %s" % key,
        "prefs TotalCash",
    ]
    expected = ["gameplay", "true", "false", "true", "true", "8", str(number), "1000"]
    return "\n".join(lines) + "\n", "\n".join(expected) + "\n"


def main():
    for prefix, mode_no, static, key, root_pattern, mode_name, levels in MODES:
        for number, build in enumerate(levels, start=1):
            title = build().title
            text, expected = script(prefix, mode_no, static, key, root_pattern, mode_name, number, title)
            base = os.path.join(E2E, "%s_level%02d" % (prefix, number))
            with open(base + ".txt", "w") as f:
                f.write(text)
            with open(base + ".expected", "w") as f:
                f.write(expected)


if __name__ == "__main__":
    main()
