"""Writes the race scripts (tests/e2e/race_*.txt with their .expected output) from the
race table in racing_levels.py and the start timings below.

    python3 tools/scenes/racing_e2e.py

- race_levelNN: the briefing holds the world still until its START is tapped, the
  countdown runs ("3" with its beep, then "GO!" with the buzzer and the race controls), the
  autopilot drives the racing line from the start signal, the race is won in first place,
  the win panel names the place, the next race unlocks and the reward is paid.
- race_lost: the player waits on the grid while the rivals finish; nothing is shown until
  the player crosses too, then the fail panel with the place, all sound muted, no reward.
- race_road_to_next: from the menu's race panel by taps to a won race, NEXT, and the next
  race's briefing.
- race_rivals: in every level, with the player waiting on the grid, every rival finishes
  within 1.5 times the autopilot's time without a wheel leaving the course.
"""
import os
import sys
import textwrap

import racing_levels
from scene_json import ROOT, r

E2E = os.path.join(ROOT, "tests", "e2e")

# Seconds from the briefing's dismissal: to "3" (w0) and to the start signal (w0..w3), and
# when the start signal goes out after it (w4). The race start's own level table holds them.
TO_THREE = [0.5, 2, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]
TO_START = [6.5, 8, 11, 7, 9, 9, 6, 8, 6, 6]
# Game seconds the finish camera runs before the panel.
FINISH_SHOW = 5.5
MARGIN = 0.1


def comment(text):
    return ["# " + line for line in textwrap.wrap(text, 92)]


def ordinal(n):
    return "%d%s" % (n, {1: "st", 2: "nd", 3: "rd"}.get(n if n < 20 else n % 10, "th"))


def start_position(level):
    """The start point as `pos` prints it: the race car stands exactly there while frozen."""
    p = racing_levels.grid_slots(level, racing_levels.lap_geometry(level))[0][0]
    return "%s 0 %s" % (r(p[0]), r(p[1]))


def race_budget(level):
    """Game seconds from the start signal that the autopilot gets to finish and the panel to
    show: its measured time and a tenth more."""
    return round(level.autopilot_seconds * 1.1 + FINISH_SHOW + 1, 1)


def write(name, lines, expected):
    base = os.path.join(E2E, name)
    with open(base + ".txt", "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(base + ".expected", "w") as f:
        f.write("\n".join(expected) + "\n")


def won_race(level):
    n = level.number
    root = racing_levels.root_path(level)
    cars = level.opponents + 1
    lines = comment("Race %d, %s, against %d rivals: the briefing freezes the world until START, the countdown "
                    "runs, the autopilot drives the racing line from the start signal and wins; the win panel "
                    "shows first place, the next race unlocks and the reward is paid." %
                    (n, level.title, level.opponents)) + [
        "prefs Racing %d" % (n - 1),
        "set MainMenu.ModeNo 3",
        "set Level_Selection.Racinglvl %d" % (n - 1),
        "load gameplay",
        "frames 2",
        "scene",
        "active %s" % root,
        "pos /RaceCar",
        "pos %s/StartPoint" % root,
        "active /Canvas/RaceBriefing",
        "get /Canvas/RaceBriefing/Card/Band/Title:TextLabel.text",
        "timescale",
        "",
        "# Frozen on the briefing: no countdown, the rivals stand.",
        "advance 3",
        "active /Canvas/Countdown/Three",
        "pos /RaceCar",
        "tap /Canvas/RaceBriefing/Card/GoButton",
        "active /Canvas/RaceBriefing",
        "timescale",
        "",
        "# The countdown, then the start signal with the race controls.",
        "advance %g" % (TO_THREE[n - 1] + MARGIN),
        "active /Canvas/Countdown/Three",
        "get /Audio/Countdown:SoundSource.plays",
        "advance %g" % (TO_START[n - 1] - TO_THREE[n - 1]),
        "active /Canvas/Countdown/Go",
        "active /Canvas/CntrlBtnRaceMode",
        "get /Audio/Countdown:SoundSource.plays",
        "get /Audio/Buzzer:SoundSource.plays",
        "autopilot on",
        "",
        "# The race: first over the line, then the finish camera and the win panel.",
        "advance %g" % race_budget(level),
        "get %s/Finish:RacingFailWin.win" % root,
        "get %s/Finish:RacingFailWin.lose" % root,
        "get %s/Standings:RaceStandings.place" % root,
        "get /Canvas/CntrlBtnRaceMode/Position/Place:TextLabel.text",
        "active /Canvas/WinPanelpark",
        "active /Canvas/failpanelpark",
        "get /Canvas/WinPanelpark/Card/Subtitle:TextLabel.text",
        "get /RaceCar:AIDriver.offRoad",
        "volume",
        "prefs Racing",
        "prefs TotalCash",
    ]
    expected = ["gameplay", "true", start_position(level), start_position(level), "true",
                level.title.upper(), "0", "false", start_position(level), "tapped", "false", "1",
                "true", "1",
                "true", "true", "3", "1",
                "true", "false", "1", "1 / %d" % cars, "true", "false", "Finished 1st of %d" % cars, "0", "1",
                str(n), "1000"]
    return lines, expected


def lost_race():
    level = racing_levels.LEVELS[0]
    root = racing_levels.root_path(level)
    cars = level.opponents + 1
    rivals_time = round(1.5 * level.autopilot_seconds, 1)
    lines = comment("Race 1 lost: the player waits on the grid while the rivals finish. Their crossings mark "
                    "the race lost but show nothing; once the player has driven the lap and crossed too, the "
                    "finish camera runs and the fail panel shows the place, all sound muted, nothing saved.") + [
        "set MainMenu.ModeNo 3",
        "set Level_Selection.Racinglvl 0",
        "load gameplay",
        "frames 2",
        "tap /Canvas/RaceBriefing/Card/GoButton",
        "advance %g" % (TO_START[0] + rivals_time),
        "get %s/Standings:RaceStandings.opponentsFinished" % root,
        "get %s/Finish:RacingFailWin.lose" % root,
        "get %s/Finish:RacingFailWin.win" % root,
        "get %s/Opponents/Rival1:AIDriver.enabled" % root,
        "get %s/Opponents/Rival1:RigidBody.drag" % root,
        "get %s/Standings:RaceStandings.place" % root,
        "active /Canvas/failpanelpark",
        "",
        "# The player drives the lap now and crosses last.",
        "autopilot on",
        "advance %g" % race_budget(level),
        "get %s/Finish:RacingFailWin.win" % root,
        "active /Canvas/failpanelpark",
        "active /Canvas/WinPanelpark",
        "get /Canvas/failpanelpark/Card/Band/Title:TextLabel.text",
        "get /Canvas/failpanelpark/Card/Subtitle:TextLabel.text",
        "get /RaceCar:RigidBody.drag",
        "volume",
        "get /Audio/RaceMusic:SoundSource.playing",
        "prefs Racing",
        "prefs TotalCash",
    ]
    expected = ["tapped", str(level.opponents), "true", "false", "false", "3", str(cars), "false",
                "false", "true", "false", "RACE LOST", "Finished %s of %d" % (ordinal(cars), cars), "4", "0",
                "false", "absent", "absent"]
    return lines, expected


def road_to_next():
    first, second = racing_levels.LEVELS[0], racing_levels.LEVELS[1]
    lines = comment("From the menu's race panel by taps: race 1 chosen, its briefing dismissed, the race won, "
                    "NEXT, and race 2's briefing over a frozen world.") + [
        "load MainMenu",
        "frames 2",
        "tap /Canvas/MainPanel/StartButton",
        "advance 1.1",
        "tap /Canvas/ModePanel/RacingMode",
        "advance 1.1",
        "active /Canvas/RacingLevels",
        "tap /Canvas/RacingLevels/Content/Level1",
        "advance 0.5",
        "scene",
        "get MainMenu.ModeNo",
        "get Level_Selection.Racinglvl",
        "active /Canvas/RaceBriefing",
        "tap /Canvas/RaceBriefing/Card/GoButton",
        "advance %g" % TO_START[0],
        "autopilot on",
        "advance %g" % race_budget(first),
        "active /Canvas/WinPanelpark",
        "prefs Racing",
        "",
        "# NEXT: race 2 loads a second later and opens on its briefing.",
        "tap /Canvas/WinPanelpark/Card/NextButton",
        "advance 1.1",
        "scene",
        "get Level_Selection.Racinglvl",
        "active %s" % racing_levels.root_path(second),
        "active /Canvas/WinPanelpark",
        "active /Canvas/RaceBriefing",
        "get /Canvas/RaceBriefing/Card/Band/Title:TextLabel.text",
        "get /Canvas/RaceBriefing/Card/Subtitle:TextLabel.text",
        "timescale",
        "pos /RaceCar",
        "pos %s/StartPoint" % racing_levels.root_path(second),
    ]
    expected = ["tapped", "tapped", "true", "tapped", "gameplay", "3", "0", "true", "tapped", "true", "1",
                "tapped", "gameplay", "1", "true", "false", "true", second.title.upper(),
                racing_levels.briefing_summary(second), "0", start_position(second),
                start_position(second)]
    return lines, expected


def rivals():
    lines = comment("In every level, with the player waiting on the grid, every rival crosses the finish within "
                    "1.5 times the autopilot's time from the start signal, and no wheel of theirs leaves the "
                    "course.")
    expected = []
    for level in racing_levels.LEVELS:
        n = level.number
        root = racing_levels.root_path(level)
        lines += ["", "# Race %d, %s." % (n, level.title),
                  "set MainMenu.ModeNo 3",
                  "set Level_Selection.Racinglvl %d" % (n - 1),
                  "load gameplay",
                  "frames 2",
                  "tap /Canvas/RaceBriefing/Card/GoButton",
                  "advance %g" % (TO_START[n - 1] + round(1.5 * level.autopilot_seconds, 1)),
                  "get %s/Standings:RaceStandings.opponentsFinished" % root]
        expected += ["tapped", str(level.opponents)]
        for i in range(level.opponents):
            lines.append("get %s/Opponents/Rival%d:AIDriver.offRoad" % (root, i + 1))
            expected.append("0")
    return lines, expected


def measure(numbers=None):
    """Prints each race's autopilot time from the start signal to the finish, and, in a
    second run with the player waiting on the grid, the slowest rival's time and its share
    of the autopilot's (needs the built game at build/siren-drive). Races run side by side."""
    import concurrent.futures
    import subprocess
    import tempfile
    game = os.path.join(ROOT, "build", "siren-drive")

    def run(i, drive):
        level = racing_levels.LEVELS[i]
        root = racing_levels.root_path(level)
        lines = ["set MainMenu.ModeNo 3", "set Level_Selection.Racinglvl %d" % i, "load gameplay", "frames 2",
                 "call GameManager.ook", "advance %g" % TO_START[i]] + (["autopilot on"] if drive else []) + [
                 "advance 200", "get %s/Standings:RaceStandings.%s" % (root, "playerTime" if drive else
                                                                         "slowestOpponentTime")]
        with tempfile.TemporaryDirectory() as data:
            out = subprocess.run([game, "--headless", "--data-dir", data, "--script", "-"], input="\n".join(lines),
                                 capture_output=True, text=True).stdout.split()
        return out[-1] if out else "?"

    chosen = [i for i, level in enumerate(racing_levels.LEVELS) if not numbers or level.number in numbers]
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        jobs = {(i, drive): pool.submit(run, i, drive) for i in chosen for drive in (True, False)}
        for i in chosen:
            own, rival = jobs[(i, True)].result(), jobs[(i, False)].result()
            try:
                share = "%.2f" % (float(rival) / float(own))
            except ValueError:
                share = "?"
            print("race %d: autopilot %s s, slowest rival %s s (%sx)" % (i + 1, own, rival, share))


def main():
    if "--measure" in sys.argv:
        measure([int(a) for a in sys.argv[1:] if a.isdigit()])
        return
    scripts = [("race_level%02d" % level.number,) + won_race(level) for level in racing_levels.LEVELS]
    scripts += [("race_lost",) + lost_race(), ("race_road_to_next",) + road_to_next(), ("race_rivals",) + rivals()]
    for name, lines, expected in scripts:
        write(name, lines, expected)


if __name__ == "__main__":
    main()
