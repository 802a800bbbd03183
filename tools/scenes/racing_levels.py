"""The ten race tracks (GameManager.RacingLevels), their start points, opponents, intro
cameras, finish lines and racing lines, and the race car (cars[1]).

    python3 tools/scenes/gameplay_scene.py   (writes them with the rest of the scene)

Every track is one lap of the city's streets, drawn as a loop of crossings on the road grid
(city.ROADS). The lap starts on its first straight: the finish line stands 40 or 64 m past
the first crossing, and the grid in the finish's run-out, so no car enters the finish
trigger before it has gone round. Barriers close every side street at the crossings the
lap passes, so the way round is the only way; narrow levels add walls along the kerbs.

The racing line is stored with the track (RacingLine: a Route whose waypoints sample the
road's centre with rounded corners). The autopilot drives it; each opponent drives it on
its own lane, a little to one side. The table LEVELS is the one place a track is described;
tools/scenes/racing_e2e.py writes the race scripts from it too.
"""
import math

import city
from course import add, dist, forward, heading_of, right
from palette import (BARRIER_RED, BARRIER_WHITE, CONCRETE, HAZARD_BLACK, LINE_WHITE, POLE, UI_GOLD, UI_GREEN,
                     UI_RED, UI_SOFT, UI_TEXT)
from scene_json import block, box_collider, obj, r, shape, solid, write_prefab, yaw

ROADS = city.ROADS
CAR_PREFAB = "car"

# How the lap's first straight is laid out, metres from its first crossing: the finish far
# enough from the corner before it that cars cross at speed and coast clear of the line
# (a judged car loses its driver there), then the grid, then the run-out's end.
GRID_AFTER_FINISH = 36.0
GRID_ROW = 8.0
GRID_SIDE = 2.2          # a grid column's distance from the centre line
RUN_OUT_AFTER_FINISH = [25.0, 50.0, 70.0]


def finish_at(level):
    first_leg = dist(at(level.nodes[0]), at(level.nodes[1]))
    return 40.0 if first_leg <= 128 else 64.0


def grid_front(level):
    return finish_at(level) + GRID_AFTER_FINISH
LINE_SPACING = 14.0      # metres between racing-line points on a straight
ARC_SPACING = 4.0        # ... and round a corner
BARRIER_MOUTH = 7.2      # a side street's barrier, from the crossing's centre
NARROW_HALF = 4.3        # the kerb walls of a narrow level, from the centre line

# Opponent lanes: each car its own offset from the racing line (metres to the right).
LANES = [1.8, -1.8, 2.8, -2.8, 0.6]  # by grid column: right-hand slots keep right
OPPONENT_COLOURS = [(0.16, 0.42, 0.86), (0.18, 0.62, 0.32), (0.62, 0.30, 0.78), (0.95, 0.95, 0.95),
                    (0.10, 0.72, 0.80)]
OPPONENT_NAMES = ["Blue Comet", "Green Flash", "Purple Haze", "White Arrow", "Teal Storm"]


class Level:
    def __init__(self, number, title, nodes, corner, opponents, pace, grip, autopilot_seconds, narrow=False,
                 ramp=None):
        self.number = number
        self.title = title
        self.nodes = nodes              # crossings (x index, z index into ROADS), in driving order
        self.corner = corner            # corner radius of the racing line, metres
        self.opponents = opponents
        self.pace = pace                # the opponents' top speed on the straights, m/s
        self.grip = grip                # sideways m/s^2 they allow themselves in corners
        self.narrow = narrow
        self.ramp = ramp                # (leg index, share along it) of a jump ramp, or None
        # Game seconds the autopilot takes from the start signal to the finish, as
        # `python3 tools/scenes/racing_e2e.py --measure` prints them; the race scripts give the
        # autopilot a tenth more and the rivals 1.5 times it.
        self.autopilot_seconds = autopilot_seconds


# The player's autopilot and a good driver: faster than every field, level 10's only just.
AUTOPILOT_SPEED = 40.0
AUTOPILOT_GRIP = 9.5

LEVELS = [
    Level(1, "Ring Road Sprint", [(0, 4), (0, 0), (4, 0), (4, 1), (3, 1), (3, 3), (4, 3), (4, 4)], 13, 3, 25.0, 6.5,
          autopilot_seconds=52.0),
    Level(2, "Market Loop", [(1, 4), (1, 0), (4, 0), (4, 3), (3, 3), (3, 2), (2, 2), (2, 4)], 12, 3, 26.0, 6.5,
          autopilot_seconds=49.3),
    Level(3, "Hairpin Straight", [(0, 4), (0, 0), (1, 0), (1, 3), (3, 3), (3, 2), (4, 2), (4, 4)], 10, 3, 28.0, 6.8,
          autopilot_seconds=50.0),
    Level(4, "Back Streets", [(0, 4), (0, 1), (1, 1), (1, 2), (2, 2), (2, 0), (3, 0), (3, 4)], 11, 4, 26.0, 7.0,
          narrow=True, autopilot_seconds=49.1),
    Level(5, "Jump Street", [(0, 4), (0, 0), (2, 0), (2, 1), (4, 1), (4, 4)], 13, 4, 29.0, 7.2, ramp=(5, 0.5),
          autopilot_seconds=46.0),
    Level(6, "Harbour Run", [(0, 4), (0, 2), (1, 2), (1, 0), (4, 0), (4, 2), (3, 2), (3, 4)], 13, 4, 30.0, 7.4,
          autopilot_seconds=47.0),
    Level(7, "Crosstown", [(1, 4), (1, 0), (2, 0), (2, 2), (3, 2), (3, 0), (4, 0), (4, 4)], 13, 4, 31.0, 7.6,
          autopilot_seconds=50.8),
    Level(8, "Switchbacks", [(0, 4), (0, 0), (1, 0), (1, 3), (2, 3), (2, 0), (3, 0), (3, 3), (4, 3), (4, 4)], 10, 5,
          34.0, 8.6, autopilot_seconds=60.5),
    Level(9, "Downtown Grand Prix", [(0, 3), (0, 0), (2, 0), (2, 1), (3, 1), (3, 0), (4, 0), (4, 4), (2, 4), (2, 2),
                                     (1, 2), (1, 3)], 12, 5, 33.0, 8.0, autopilot_seconds=64.5),
    Level(10, "Grand Tour", [(0, 4), (0, 0), (1, 0), (1, 1), (2, 1), (2, 0), (4, 0), (4, 2), (3, 2), (3, 3), (4, 3),
                             (4, 4), (2, 4), (2, 2), (1, 2), (1, 4)], 12, 5, 35.0, 8.6, ramp=(11, 0.5),
          autopilot_seconds=80.8),
]


def root_path(level):
    return "/RacingLevels/Race%02d" % level.number


# ---- The lap on the road grid ----

def at(node):
    return (float(ROADS[node[0]]), float(ROADS[node[1]]))


def unit(a, b):
    d = dist(a, b)
    return ((b[0] - a[0]) / d, (b[1] - a[1]) / d)


def crossings(level):
    """Every crossing the lap passes, in order, with the way it comes in and goes out, as
    (node, incoming unit step, outgoing unit step). Checks that the lap is a loop of
    straight legs that passes each crossing once."""
    nodes = level.nodes
    steps = []
    for a, b in zip(nodes, nodes[1:] + nodes[:1]):
        if a[0] != b[0] and a[1] != b[1]:
            raise ValueError("level %d: %s to %s is no straight leg" % (level.number, a, b))
        dx = (b[0] > a[0]) - (b[0] < a[0])
        dz = (b[1] > a[1]) - (b[1] < a[1])
        p = a
        while p != b:
            p = (p[0] + dx, p[1] + dz)
            steps.append((p, (dx, dz)))
    seen = [p for p, _ in steps]
    if len(set(seen)) != len(seen):
        raise ValueError("level %d passes a crossing twice" % level.number)
    out = []
    for i, (p, d_in) in enumerate(steps):
        out.append((p, d_in, steps[(i + 1) % len(steps)][1]))
    return out


def corner_arc(node, d_in, d_out, radius):
    """Points round a corner at a crossing: the arc tangent to both centre lines."""
    c = at(node)
    start = add(c, d_in, -radius)
    end = add(c, d_out, radius)
    centre = add(start, d_out, radius)
    a0 = math.atan2(start[1] - centre[1], start[0] - centre[0])
    a1 = math.atan2(end[1] - centre[1], end[0] - centre[0])
    sweep = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    n = max(2, int(math.ceil(abs(sweep) * radius / ARC_SPACING)))
    return [(centre[0] + radius * math.cos(a0 + sweep * k / n), centre[1] + radius * math.sin(a0 + sweep * k / n))
            for k in range(n + 1)]


def sample(a, b, spacing, first=True):
    n = max(1, int(math.ceil(dist(a, b) / spacing)))
    return [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(0 if first else 1, n + 1)]


def lap_geometry(level):
    """The centre of the racing line from the grid's back round to the finish and on
    through the run-out, and the layout of the first straight."""
    first, second = at(level.nodes[0]), at(level.nodes[1])
    d0 = unit(first, second)
    along = lambda metres: add(first, d0, metres)
    rows = (level.opponents + 2) // 2
    front = grid_front(level)
    grid_back = along(front - GRID_ROW * (rows - 1) - 6.0)

    corners = []
    for node, d_in, d_out in crossings(level):
        if d_in != d_out:
            corners.append(corner_arc(node, d_in, d_out, level.corner))
    # The first crossing's corner ends the lap; start after it.
    start_node_arc = corners[-1]
    corners = corners[:-1]

    points = sample(grid_back, along(front + 3.0), 4.0)
    cursor = points[-1]
    for arc in corners:
        points += sample(cursor, arc[0], LINE_SPACING, first=False)[:-1] + arc
        cursor = arc[-1]
    points += sample(cursor, start_node_arc[0], LINE_SPACING, first=False)[:-1] + start_node_arc
    finish = along(finish_at(level))
    points += sample(start_node_arc[-1], finish, 8.0, first=False)
    run_out = [along(finish_at(level) + m) for m in RUN_OUT_AFTER_FINISH]
    return {"points": points, "finish_index": len(points) - 1, "run_out": run_out, "dir": d0, "first": first,
            "along": along, "rows": rows}


def offset_point(points, i, lane):
    a = points[max(0, i - 1)]
    b = points[min(len(points) - 1, i + 1)]
    h = heading_of(b[0] - a[0], b[1] - a[1])
    return add(points[i], right(h), lane)


# ---- Scenery of a track ----

def barrier(name, centre, heading, length, colour=BARRIER_RED):
    """A red-and-white road barrier `length` metres across the way `heading` faces."""
    stripes = []
    n = max(1, int(length / 1.5))
    for k in range(n):
        if k % 2:
            x = -length / 2 + (k + 0.5) * length / n
            stripes.append(block("Stripe%d" % k, [x, 0, -0.31], [length / n, 0.9, 0.02], BARRIER_WHITE))
    return solid(name, [centre[0], 0.55, centre[1]], [length, 1.1, 0.6], colour, rotation=yaw(heading),
                 children=stripes)


def side_street_barriers(level):
    """Closes every road that leaves a crossing of the lap but is not part of it."""
    out = []
    for node, d_in, d_out in crossings(level):
        used = {(-d_in[0], -d_in[1]), d_out}
        for arm in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, nz = node[0] + arm[0], node[1] + arm[1]
            if arm in used or not (0 <= nx < len(ROADS) and 0 <= nz < len(ROADS)):
                continue
            c = add(at(node), arm, BARRIER_MOUTH)
            out.append(barrier("Closed_%d_%d_%s" % (node[0], node[1], "ENWS"[[(1, 0), (0, -1), (-1, 0), (0, 1)].index(arm)]),
                               c, heading_of(arm[0], arm[1]), city.ROAD_WIDTH))
    return out


def kerb_walls(level):
    """Walls along both kerbs of every leg but the start's (the run-out keeps the whole
    road), leaving the crossings open: a narrow street."""
    out = []
    nodes = level.nodes
    n = 0
    for a, b in list(zip(nodes, nodes[1:] + nodes[:1]))[1:]:
        pa, pb = at(a), at(b)
        d = unit(pa, pb)
        legs = int(round(dist(pa, pb) / 64.0))
        for k in range(legs):
            s = add(pa, d, 64.0 * k + 32.0)
            h = heading_of(d[0], d[1])
            for side in (-1, 1):
                n += 1
                c = add(s, right(h), side * NARROW_HALF)
                out.append(solid("KerbWall%d" % n, [c[0], 0.45, c[1]], [0.5, 0.9, 40.0], BARRIER_WHITE,
                                 rotation=yaw(h), children=[block("Band", [0, 0.2, 0], [0.52, 0.25, 40.02],
                                                                  BARRIER_RED)]))
    return out


def ramp(level, geometry):
    """A jump: a ramp up, a short table and a ramp down, across the whole road."""
    if level.ramp is None:
        return []
    leg, share = level.ramp
    nodes = level.nodes
    a, b = at(nodes[leg]), at(nodes[(leg + 1) % len(nodes)])
    c = add(a, unit(a, b), dist(a, b) * share)
    h = heading_of(b[0] - a[0], b[1] - a[1])
    slope = 7.0
    rise = 8.0 * math.sin(math.radians(slope))
    width = city.ROAD_WIDTH - 0.6
    # Tagged as road: a car on the ramp is on the course.
    kids = [solid("Up", [0, rise / 2 - 0.12, 10.0 - 0.1], [width, 0.3, 8.1], CONCRETE, rotation=[slope, 0, 0],
                  tag="road"),
            solid("Table", [0, rise - 0.15, 0], [width, 0.3, 12.0], CONCRETE, tag="road"),
            solid("Down", [0, rise / 2 - 0.12, -10.0 + 0.1], [width, 0.3, 8.1], CONCRETE, rotation=[-slope, 0, 0],
                  tag="road"),
            block("ChevronL", [-width / 2 + 0.5, rise + 0.01, 0], [0.5, 0.02, 12], BARRIER_RED),
            block("ChevronR", [width / 2 - 0.5, rise + 0.01, 0], [0.5, 0.02, 12], BARRIER_RED)]
    return [obj("JumpRamp", position=[c[0], 0, c[1]], rotation=yaw(h), children=kids)]


def finish_gantry(level, geometry):
    """The finish: a chequered line across the road and a gantry over it."""
    f = geometry["along"](finish_at(level))
    d = geometry["dir"]
    h = heading_of(d[0], d[1])
    half = city.ROAD_WIDTH / 2
    squares = []
    size = 0.75
    for row in range(2):
        for k in range(int(city.ROAD_WIDTH / size)):
            if (k + row) % 2 == 0:
                squares.append(block("Check%d_%d" % (row, k), [-half + (k + 0.5) * size, 0.013, (row - 0.5) * size],
                                     [size, 0.01, size], LINE_WHITE))
    paint = block("Line", [0, 0.011, 0], [city.ROAD_WIDTH, 0.01, 2 * size], HAZARD_BLACK)
    posts = [solid("Post" + side, [x, 3.2, 0], [0.5, 6.4, 0.5], POLE) for side, x in (("L", -half - 0.6),
                                                                                        ("R", half + 0.6))]
    banner_checks = [block("BannerCheck%d" % k, [-half + (k + 0.5) * 1.0, 0.0, -0.36], [1.0, 0.6, 0.02],
                           LINE_WHITE if k % 2 else HAZARD_BLACK) for k in range(int(city.ROAD_WIDTH))]
    banner = obj("Banner", position=[0, 5.9, 0], children=[
        block("Beam", [0, 0, 0], [city.ROAD_WIDTH + 1.8, 1.4, 0.6], BARRIER_RED),
        obj("Checks", position=[0, 0.3, 0], children=banner_checks),
        obj("ChecksBack", position=[0, 0.3, 0], rotation=yaw(180), children=banner_checks)])
    return obj("FinishGantry", position=[f[0], 0, f[1]], rotation=yaw(h), children=[paint] + squares + posts + [banner])


def grid_slots(level, geometry):
    """Where the cars stand: two columns, the player's car on pole at the left."""
    along = geometry["along"]
    d = geometry["dir"]
    h = heading_of(d[0], d[1])
    slots = []
    for i in range(level.opponents + 1):
        row, column = divmod(i, 2)
        side = GRID_SIDE if column else -GRID_SIDE
        p = add(along(grid_front(level) - GRID_ROW * row - (1.5 if column else 0.0)), right(h), side)
        slots.append((p, h))
    return slots


def grid_paint(slots):
    out = []
    for i, (p, h) in enumerate(slots):
        out.append(obj("Slot%d" % (i + 1), position=[p[0], 0, p[1]], rotation=yaw(h), children=[
            block("Front", [0, 0.012, -2.6], [2.4, 0.01, 0.18], LINE_WHITE),
            block("Left", [-1.2, 0.012, -1.9], [0.15, 0.01, 1.5], LINE_WHITE),
            block("Right", [1.2, 0.012, -1.9], [0.15, 0.01, 1.5], LINE_WHITE)]))
    return out


# ---- Cars ----

def paint(colour, stripe=None):
    kids = [obj("Body", components=[{"type": "MeshRenderer", "color": list(colour) + [1]}]),
            obj("Cabin", components=[{"type": "MeshRenderer", "color": list(colour) + [1]}])]
    if stripe:
        kids += [block("StripeL", [-0.35, 0.96, 0], [0.22, 0.02, 4.22], stripe),
                 block("StripeR", [0.35, 0.96, 0], [0.22, 0.02, 4.22], stripe),
                 block("Spoiler", [0, 1.2, 2.0], [1.7, 0.08, 0.4], stripe),
                 block("SpoilerL", [-0.7, 1.05, 2.0], [0.08, 0.25, 0.3], stripe),
                 block("SpoilerR", [0.7, 1.05, 2.0], [0.08, 0.25, 0.3], stripe)]
    return kids


def opponent(level, index, slot, line_refs, first_ahead, others):
    p, h = slot
    # Pace rises through the field and with the level: the last car is the quickest.
    pace = level.pace * (0.94 + 0.06 * index / max(1, level.opponents - 1))
    colour = OPPONENT_COLOURS[index]
    return obj("Rival%d" % (index + 1), prefab=CAR_PREFAB, tag="opponent", position=[p[0], 0, p[1]], rotation=yaw(h),
               components=[
                   {"type": "CarController", "motorForce": 5000, "topSpeed": r(pace + 4), "brakeForce": 10000},
                   {"type": "AIDriver", "enabled": False, "route": line_refs, "loop": False,
                    "targetSpeed": r(pace), "cornerGrip": r(level.grip), "brakingDecel": 6.5,
                    "nextWaypoint": first_ahead, "lane": LANES[index], "others": others,
                    "laneLimit": 2.8 if level.narrow else 3.8,
                    "recoverWhenStuck": True}],
               children=paint(colour))


def finish_camera():
    """camcar: behind the race car, then ("RaceWin") a slow orbit round it."""
    times = [0, 3, 6, 9, 12]
    clip = {"type": "AnimationClip", "flag": "RaceWin", "loop": True, "times": times,
            "rotations": [[0, 0, 0], [0, 90, 0], [0, 180, 0], [0, 270, 0], [0, 360, 0]]}
    return obj("FinishCamera", about="camcar of every finish judge.", active=False,
               components=[{"type": "Animator"}, clip],
               children=[obj("Camera", position=[0, 3.2, 10], rotation=[-13, 0, 0],
                             components=[{"type": "Camera", "fieldOfView": 55, "depth": 4}])])


def race_car():
    """cars[1]: quicker than the parking car, in yellow with black stripes, tagged "Player"
    with its own player rules, and a disabled AIDriver tuned for the autopilot."""
    return obj("RaceCar", about="cars[1]: the racing mode's car.", prefab=CAR_PREFAB, tag="Player", active=False,
               position=[-128, 0, 100], components=[
                   {"type": "RigidBody", "mass": 1100},
                   {"type": "CarController", "playerControlled": True, "motorForce": 7600, "topSpeed": 46,
                    "brakeForce": 11000, "maxSteerAngle": 30},
                   {"type": "AIDriver", "enabled": False, "cornerGrip": AUTOPILOT_GRIP, "brakingDecel": 7.0,
                    "lookAhead": 6.0},
                   {"type": "EngineSound", "topSpeed": 40},
                   {"type": "player", "playercar": ".", "mnger": "/GameManager",
                    "failpanelpark": "/Canvas/failpanelpark", "WinPanelpark": "/Canvas/WinPanelpark",
                    "PauseMenu": "/Canvas/PauseMenu", "FailPanel": "/Canvas/failPanel", "WinPanel": "/Canvas/WinPanel",
                    "hitSound": "/Audio/ConeHit", "victorysound": "/Audio/Victory", "winpanel": "/Audio/WinSting",
                    "i": 8}],
               children=paint((1.0, 0.78, 0.08), HAZARD_BLACK) + [
                   finish_camera(),
                   obj("BackdropCamera", position=[5, 7, 11], rotation=[-24, 24, 0],
                       components=[{"type": "Camera", "fieldOfView": 55, "depth": -5}])])


# ---- Intro cameras ----

def look(from_, to):
    dx, dy, dz = to[0] - from_[0], to[1] - from_[1], to[2] - from_[2]
    pitch = math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [r(pitch), r(heading_of(dx, dz)), 0]


def intro_camera(name, position, target, travel, turn=(0, 0, 0), seconds=6.0):
    return obj(name, active=False, position=position, rotation=look(position, target),
               components=[{"type": "Camera", "fieldOfView": 52, "depth": 2},
                           {"type": "CameraDolly", "travel": [r(v) for v in travel], "turn": list(turn),
                            "seconds": seconds}])


def intro_cameras(level, geometry, count):
    along = geometry["along"]
    d = geometry["dir"]
    h = heading_of(d[0], d[1])
    rt = right(h)
    front = along(grid_front(level))
    mid = along(grid_front(level) - GRID_ROW)
    shots = []
    # The grid from the front, low, drawing back.
    p = add(front, d, 16)
    shots.append(intro_camera("GridFront", [p[0], 1.8, p[1]], [mid[0], 0.8, mid[1]], [d[0] * 6, 1.2, d[1] * 6]))
    # The first corner from above its outside, turning to follow the way in.
    node = at(level.nodes[1])
    out = unit(at(level.nodes[1]), at(level.nodes[2]))
    cam = add(add(node, d, 14), out, -12)
    approach = add(node, d, -40)
    shots.append(intro_camera("FirstCorner", [cam[0], 11, cam[1]], [approach[0], 0, approach[1]],
                              [out[0] * 8, -2, out[1] * 8], turn=(0, 8, 0)))
    # A fly-along: high behind the grid, sweeping forward over the cars.
    back = along(grid_front(level) - GRID_ROW * geometry["rows"] - 14)
    side = add(back, rt, 7)
    ahead = along(grid_front(level) + 40)
    shots.append(intro_camera("FlyAlong", [side[0], 9, side[1]], [ahead[0], 0, ahead[1]],
                              [d[0] * 30, 2, d[1] * 30], seconds=8.0))
    return shots[:count] if count == 3 else [shots[0], shots[2]]


# ---- A level ----

def intro_camera_count(level):
    return 2 if level.number <= 2 else 3


def build(level):
    g = lap_geometry(level)
    slots = grid_slots(level, g)
    root = root_path(level)
    points = g["points"] + g["run_out"]
    waypoints = [obj("P%d" % (i + 1), position=[p[0], 0, p[1]]) for i, p in enumerate(points)]
    line = obj("RacingLine", about="The racing line: the autopilot's route, and the opponents' on their lanes.",
               components=[{"type": "Route", "waypoints": ["./P%d" % (i + 1) for i in range(len(points))],
                            "loop": False, "targetSpeed": AUTOPILOT_SPEED}], children=waypoints)
    line_refs = ["../../RacingLine/P%d" % (i + 1) for i in range(len(points))]

    def first_ahead(p, h):
        f = forward(h)
        best = None
        for i, q in enumerate(g["points"]):
            ahead = (q[0] - p[0]) * f[0] + (q[1] - p[1]) * f[1]
            if ahead > 2.0 and (best is None or dist(q, p) < dist(g["points"][best], p)):
                best = i
        return best

    rivals = []
    names = ["Rival%d" % (i + 1) for i in range(level.opponents)]
    for i in range(level.opponents):
        others = ["../" + n for n in names if n != names[i]] + ["/RaceCar"]
        rivals.append(opponent(level, i, slots[i + 1], line_refs, first_ahead(*slots[i + 1]), others))

    fin = g["along"](finish_at(level))
    d = g["dir"]
    h = heading_of(d[0], d[1])
    judge = obj("Finish", about="The finish trigger and its judge.", position=[fin[0], 0, fin[1]], rotation=yaw(h),
                components=[box_collider([city.ROAD_WIDTH + 2, 3, 2.0], center=[0, 1.5, 0], trigger=True),
                            {"type": "RacingFailWin", "p": "/RaceCar", "mngr": "/GameManager",
                             "camcar": "/RaceCar/FinishCamera", "CntrlBtnRaceMode": "/Canvas/CntrlBtnRaceMode",
                             "racewin": "/RaceCar/FinishCamera", "mangr": "/GameManager"}])
    start = slots[0]
    track = obj("Track", children=side_street_barriers(level) + (kerb_walls(level) if level.narrow else []) +
                ramp(level, g) + [finish_gantry(level, g)] + grid_paint(slots))
    cams = intro_cameras(level, g, intro_camera_count(level))
    standings = obj("Standings", components=[
        {"type": "RaceStandings", "line": "../RacingLine", "finishLine": "../Finish", "playerCar": "/RaceCar",
         "opponents": ["../Opponents/" + n for n in names], "judge": "../Finish",
         "positionText": "/Canvas/CntrlBtnRaceMode/Position/Place",
         "winTitle": "/Canvas/WinPanelpark/Card/Band/Title", "winSubtitle": "/Canvas/WinPanelpark/Card/Subtitle",
         "failTitle": "/Canvas/failpanelpark/Card/Band/Title",
         "failSubtitle": "/Canvas/failpanelpark/Card/Subtitle"},
        {"type": "RaceBriefing", "trackName": level.title.upper(), "summary": briefing_summary(level),
         "title": "/Canvas/RaceBriefing/Card/Band/Title", "details": "/Canvas/RaceBriefing/Card/Subtitle",
         "hideInRace": ["/Canvas/Controls", "/Canvas/HUD/PauseButton", "/Canvas/HUD/SeatBeltButton",
                        "/Canvas/HUD/ControlSchemeButton"],
         "followCamera": "/MainCamera", "raceCar": "/RaceCar"}])
    prefab = write_prefab("level_race_%02d" % level.number, obj(
        "Race", about="Race %d, %s: %d m, %d rivals." % (level.number, level.title, int(line_length(g["points"])),
                                                          level.opponents),
        children=[track, line, obj("StartPoint", position=[start[0][0], 0, start[0][1]], rotation=yaw(start[1])),
                  judge, obj("Opponents", children=rivals), obj("IntroCameras", children=cams), standings]))
    return obj("Race%02d" % level.number, prefab=prefab, active=False), [root + "/IntroCameras/" + c["name"]
                                                                            for c in cams]


def briefing_summary(level):
    return "Race %d of %d: %d rivals, one lap" % (level.number, len(LEVELS), level.opponents)


def line_length(points):
    return sum(dist(a, b) for a, b in zip(points, points[1:]))


def racing_levels():
    """The RacingLevels root and the GameManager's racing fields."""
    roots = []
    cameras = []
    fakecars = []
    for level in LEVELS:
        level_root, cams = build(level)
        roots.append(level_root)
        cameras += cams
        fakecars += [root_path(level) + "/Opponents/Rival%d" % (i + 1) for i in range(level.opponents)]
    if len(cameras) != 28:
        raise ValueError("the race levels have %d intro cameras, not 28" % len(cameras))
    fields = {
        "SPRaceLevels": [root_path(level) + "/StartPoint" for level in LEVELS],
        "RacingLevels": [root_path(level) for level in LEVELS],
        "RacemodeCamera": cameras,
        "InstPanelRaceMode": ["/Canvas/RaceBriefing"],
        "contdowm": ["/Canvas/Countdown/Go", "/Canvas/Countdown/One", "/Canvas/Countdown/Two",
                     "/Canvas/Countdown/Three"],
        "CntrlBtnRaceMode": "/Canvas/CntrlBtnRaceMode",
        "Fakecar": fakecars,
        # The race start sets the drag of this player's car: the race car's. Its rules hold the
        # same panels as the parking car's, which the manager also reads in the other modes.
        "playe": "/RaceCar",
    }
    return obj("RacingLevels", about="GameManager.RacingLevels: one hidden root per race.", children=roots), fields
