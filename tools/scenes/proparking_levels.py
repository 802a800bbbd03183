"""The pro parking yard and its ten levels.

The yard is a walled concrete training ground south of nowhere (centred at z = -600,
far from the city, which is hidden in this mode); its common furniture is
`proparkingObstacles`. Each level (assets/prefabs/level_proparking_NN.json) lays a course
of cones, barrier blocks and hazard drums from its start point to a garage whose goal
volume is tagged "proparrkingwin". Barrier blocks and drums flash when hit
(ObstacleBlinking) but cost nothing; cones cost a chance.
"""
import math

import course
from course import Bay, Path, cone_row, cones, forward, goal_bay, lane_cones, route, start_point
from palette import (BARRIER_RED, BARRIER_WHITE, CONCRETE, GRASS, HAZARD_BLACK, HAZARD_YELLOW, LINE_WHITE,
                     LINE_YELLOW, POLE, LAMP_LIGHT, TYRE, WALLS, GLASS, YARD_PAD, BAY_FILL)
import props
from scene_json import block, box_collider, obj, shape, solid, yaw

WIN_TAG = "proparrkingwin"
YARD = (0.0, -600.0)
PAD = 120.0


def blinking(kind, colour, size):
    return [{"type": "MeshRenderer", "mesh": kind, "color": list(colour)}, box_collider(size),
            {"type": "ObstacleBlinking"}]


BLOCK_LENGTH = 2.0


def barrier_block(name, x, z, colour, along=(1.0, 0.0)):
    """A barrier block two metres long, laid along the direction `along`; the collider is
    the unit box scaled with it, so the drawn block and its collider agree."""
    yaw_degrees = math.degrees(math.atan2(-along[1], along[0]))
    return obj(name, position=[x, 0.5, z], rotation=[0, yaw_degrees, 0], scale=[BLOCK_LENGTH, 1, 1],
               components=blinking("box", colour, [1, 1, 1]))


def drum(name, x, z):
    return obj(name, position=[x, 0.5, z], components=blinking("cylinder", HAZARD_YELLOW, [0.9, 1, 0.9]),
               children=[block("Band", [0, 0.1, 0], [1.02, 0.2, 1.02], HAZARD_BLACK)])


def barrier_line(prefix, a, b, first=1):
    """Blocks end to end from a to b, red and white in turn."""
    length = course.dist(a, b)
    n = max(1, int(round(length / BLOCK_LENGTH)))
    along = ((b[0] - a[0]) / length, (b[1] - a[1]) / length) if length > 0 else (1.0, 0.0)
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        x = a[0] + (b[0] - a[0]) * t
        z = a[1] + (b[1] - a[1]) * t
        out.append(barrier_block("%s%d" % (prefix, first + i), x, z, BARRIER_RED if i % 2 == 0 else BARRIER_WHITE,
                                 along))
    return out


def garage_walls(bay):
    """Side and back walls of blocks round a goal bay, leaving its open end free."""
    half_w = bay.width / 2 + 0.6
    back = bay.depth / 2 + 0.6
    front = -bay.depth / 2
    left = barrier_line("L", bay.point(front, -half_w), bay.point(back + 0.5, -half_w))
    rightw = barrier_line("R", bay.point(front, half_w), bay.point(back + 0.5, half_w))
    backw = barrier_line("B", bay.point(back, -half_w + 0.5), bay.point(back, half_w - 0.5))
    return obj("Garage", children=left + rightw + backw)


class Course:
    """A pro level: the start, the garage to park in, the autopilot's way there; cones line
    the forward part of that way unless `lane` is off, and `walls` turn stretches of one
    side of the lane (side -1 left, 1 right; fractions of its length) into barrier blocks."""

    def __init__(self, number, title, start, goal, path, half_width=3.0, spacing=2.8, sides=(-1, 1),
                 extra_cones=(), barriers=(), drums=(), keep_out=(), reverse=False, walls=(), lane=True):
        self.number, self.title, self.start, self.goal, self.path = number, title, start, goal, path
        self.half_width, self.spacing, self.sides = half_width, spacing, sides
        self.extra_cones, self.barriers, self.drums = list(extra_cones), barriers, list(drums)
        self.keep_out = list(keep_out) + [(x, z, 1.9) for x, z in self.drums]
        self.reverse, self.walls, self.lane = reverse, walls, lane

    def build(self):
        spots = []
        centre_line = self.path.lane(self.start[:2])
        if self.lane:
            spots = lane_cones(centre_line, self.half_width, self.spacing, self.sides, self.keep_out)
        spots += self.extra_cones
        walls = []
        for i, (a, b) in enumerate(self.barriers):
            walls.append(obj("Barrier%d" % (i + 1), children=barrier_line("Block", a, b)))
        for i, (side, start, end) in enumerate(self.walls):
            posts = course.lane_edge(centre_line, self.half_width + 0.3, side, start, end, BLOCK_LENGTH)
            spots = [s for s in spots if min(course.dist(s, b) for b in posts) > 1.8]
            blocks = []
            for k, (a, b) in enumerate(zip(posts, posts[1:])):
                mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                along = ((b[0] - a[0]) / course.dist(a, b), (b[1] - a[1]) / course.dist(a, b))
                blocks.append(barrier_block("Block%d" % (k + 1), mid[0], mid[1],
                                            BARRIER_RED if k % 2 == 0 else BARRIER_WHITE, along))
            walls.append(obj("LaneWall%d" % (i + 1), children=blocks))
        kids = [start_point(*self.start), goal_bay(self.goal, WIN_TAG, fill=BAY_FILL, reverse=self.reverse),
                garage_walls(self.goal),
                obj("Cones", children=cones(spots)),
                obj("Barriers", children=walls),
                obj("Drums", children=[drum("Drum%d" % (i + 1), x, z) for i, (x, z) in enumerate(self.drums)]),
                route(self.path.route_steps())]
        return obj("ProParking%02d" % self.number, about="Pro parking level %d: %s." % (self.number, self.title),
                   children=kids)


def garage_ahead(path, gap, inward, width):
    """A garage straight ahead of where the path is now, its open end `gap` metres past the
    car's nose."""
    depth = 6.4
    centre = course.add(path.pos, forward(inward), course.NOSE_AHEAD_OF_AXLE + gap + depth / 2)
    return Bay(centre, inward, width, depth)


def level1():
    path = Path(0, 42, 0).ahead(40, 6)
    goal = Bay((0, -30), 0, 4.4, 6.4)
    return Course(1, "a straight corridor of cones into the garage", (0, 42, 0), goal, path.park(goal), half_width=3.0)


def level2():
    path = Path(-20, 42, 0).ahead(12, 6).turn(-45, 14, 5).ahead(36.5, 5).turn(45, 14, 4.5)
    goal = garage_ahead(path, 6, 0, 4.2)
    return Course(2, "a sweeping bend", (-20, 42, 0), goal, path.park(goal))


def level3():
    path = Path(0, 42, 0).ahead(4, 4.5)
    drums = []
    # Weave 60 degrees each way; the drums stand on the weave's middle line, level with
    # its widest points, so the car passes them on alternate sides.
    path.turn(60, 7, 3)
    middle = path.pos[0]
    for degrees in (-120, 120, -120, 120):
        path.turn(degrees / 2, 7, 3)
        drums.append((middle, path.pos[1]))
        path.turn(degrees / 2, 7, 3)
    path.turn(-60, 7, 3)
    goal = garage_ahead(path, 4, 0, 4.2)
    return Course(3, "a slalom round the drums", (0, 42, 0), goal, path.park(goal), half_width=3.6, spacing=2.6,
                  drums=drums)


def level4():
    path = Path(-24, 42, 0).ahead(48.3, 6).turn(-90, 7, 3.5).ahead(20, 5)
    goal = garage_ahead(path, 5, 270, 4.0)
    return Course(4, "a barrier corner", (-24, 42, 0), goal, path.park(goal), walls=[(-1, 0.0, 1.0)], sides=(1,),
                  drums=[(-28, -16)])


def level5():
    path = (Path(-25, 42, 0).ahead(6, 5).turn(-45, 8, 3.5).ahead(12, 4).turn(45, 8, 3.5).ahead(6, 4)
            .turn(-45, 8, 3.5).ahead(12, 4).turn(45, 8, 3.5))
    goal = garage_ahead(path, 5, 0, 4.0)
    return Course(5, "a zigzag", (-25, 42, 0), goal, path.park(goal), half_width=2.8, spacing=2.6)


def level6():
    path = Path(20, 45, 0).ahead(35, 6).turn(90, 9, 3.5).ahead(25, 5)
    goal = garage_ahead(path, 5, 90, 3.4)
    return Course(6, "a long narrow lane to a narrow garage", (20, 45, 0), goal, path.park(goal), half_width=2.6,
                  spacing=2.5, drums=[(20.2, 2.2)])


def level7():
    path = Path(12, 44, 0).ahead(48.3, 6).turn(180, 12, 4).ahead(20, 5)
    goal = garage_ahead(path, 4, 180, 3.8)
    return Course(7, "a U-turn back down the yard", (12, 44, 0), goal, path.park(goal), half_width=2.9,
                  walls=[(1, 0.38, 0.62)], drums=[(0, -2), (0, 10), (0, 22)])


def level8():
    goal = Bay((0, 14), 180, 3.8, 6.4)
    path = Path(0, -16, 0).park(goal, reverse=True, speed=1.5)
    return Course(8, "reverse through a cone lane into the garage", (0, -16, 0), goal, path, lane=False,
                  reverse=True, extra_cones=cone_row((-2.5, -22), (-2.5, 8), 2.4) + cone_row((2.5, -22), (2.5, 8), 2.4),
                  drums=[(-4.5, -20), (4.5, -20)])


def level9():
    path = Path(-20, 43, 0).ahead(8, 5).turn(-60, 10, 3.5).ahead(12, 3.5).turn(60, 10, 3.5).ahead(10, 4)
    goal = garage_ahead(path, 4, 0, 3.3)
    return Course(9, "an S of barriers into a narrow garage", (-20, 43, 0), goal, path.park(goal, speed=1.4),
                  half_width=2.5, spacing=2.4, walls=[(-1, 0.12, 0.62), (1, 0.12, 0.62)], drums=[(-24, 30), (4, 4)])


def level10():
    goal = Bay((-5.45, -8), 270, 3.0, 6.4)
    path = (Path(-16, 44, 0).ahead(58.8, 5).turn(90, 5.5, 1.2, reverse=True)
            .park(goal, reverse=True, speed=1.0))
    return Course(10, "pull past a tight slot and reverse into it", (-16, 44, 0), goal, path, half_width=3.2,
                  spacing=2.6, sides=(-1,), reverse=True,
                  extra_cones=cone_row((-12.8, 40), (-12.8, 0), 2.8) + cone_row((-19, -21), (-11, -21), 2.0),
                  drums=[(-8.6, -14.5), (-8.6, -1.5)])


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]


# ---- The yard ----

def yard():
    """`proparkingObstacles`: the pad, its walls and the furniture every pro level shares."""
    h = PAD / 2
    ground = obj("Pad", tag="road", components=[box_collider([PAD, 2, PAD], center=[0, -1, 0])], children=[
        block("Concrete", [0, -0.005, 0], [PAD, 0.01, PAD], YARD_PAD),
        block("Grass", [0, -0.03, 0], [600, 0.02, 600], GRASS)])
    for i, x in enumerate(range(-50, 51, 10)):
        ground["children"].append(block("GridX%d" % (i + 1), [x, 0.006, 0], [0.12, 0.01, PAD - 8], (0.66, 0.67, 0.68)))
        ground["children"].append(block("GridZ%d" % (i + 1), [0, 0.006, x], [PAD - 8, 0.01, 0.12], (0.66, 0.67, 0.68)))
    walls = []
    n = 0
    for side in ("N", "S", "W", "E"):
        for k in range(10):
            n += 1
            c = -h + 6 + k * 12
            x, z, size = {"N": (c, -h - 0.6, [12, 1.2, 1.2]), "S": (c, h + 0.6, [12, 1.2, 1.2]),
                          "W": (-h - 0.6, c, [1.2, 1.2, 12]), "E": (h + 0.6, c, [1.2, 1.2, 12])}[side]
            walls.append(solid("Wall%s%d" % (side, k + 1), [x, 0.6, z], size,
                               BARRIER_RED if (k % 2 == 0) else BARRIER_WHITE))
    lights = []
    for i, (x, z) in enumerate(((-h + 3, -h + 3), (h - 3, -h + 3), (-h + 3, h - 3), (h - 3, h - 3))):
        lights.append(obj("Floodlight%d" % (i + 1), position=[x, 0, z], components=[box_collider([1, 14, 1], center=[0, 7, 0])],
                          children=[shape("Mast", "cylinder", [0, 7, 0], [0.5, 14, 0.5], POLE),
                                    block("Frame", [0, 14.2, 0], [3.2, 1.4, 0.4], POLE),
                                    block("Lamps", [0, 14.2, -0.22], [3.0, 1.2, 0.06], LAMP_LIGHT)]))
    tyres = []
    for i, (x, z) in enumerate(((-52, 10), (-52, 13), (52, -20), (52, 24), (-30, 52), (30, 52), (-20, -52), (24, -52))):
        stack = [shape("Tyre%d" % (k + 1), "cylinder", [0, 0.25 + k * 0.5, 0], [1.2, 0.45, 1.2], TYRE) for k in range(3)]
        tyres.append(obj("TyreStack%d" % (i + 1), position=[x, 0, z],
                         components=[box_collider([1.2, 1.5, 1.2], center=[0, 0.75, 0])], children=stack))
    tower = solid("ControlTower", [-44, 4, 50], [8, 8, 6], WALLS[7], children=[
        block("Windows", [0, 2.2, 0], [8.1, 1.6, 6.1], GLASS), block("Roof", [0, 4.2, 0], [9, 0.4, 7], BARRIER_RED)])
    flags = [obj("Flag%d" % (i + 1), position=[x, 0, 52.5], children=[
        shape("Pole", "cylinder", [0, 4, 0], [0.12, 8, 0.12], POLE),
        block("Cloth", [0.8, 7.3, 0], [1.6, 1.0, 0.04], c)])
        for i, (x, c) in enumerate(((-34, BARRIER_RED), (-31, LINE_YELLOW), (-28, (0.15, 0.42, 0.88))))]
    corners = [drum("CornerDrum%d" % (i + 1), x, z) for i, (x, z) in enumerate(
        ((-56, -56), (56, -56), (-56, 56), (56, 56), (-56, 0), (56, 0)))]
    return obj("ProParkingYard", about="proparkingObstacles: shown in pro parking only.", active=False,
               position=[YARD[0], 0, YARD[1]],
               children=[ground, start_line(), obj("Walls", children=walls), obj("Floodlights", children=lights),
                         obj("TyreStacks", children=tyres), tower, obj("Flags", children=flags),
                         obj("CornerDrums", children=corners), grandstand(), hangars(), treeline()])


def start_line():
    """A chequered band across the pad behind the start points."""
    squares = []
    for i in range(56):
        for row in range(2):
            if (i + row) % 2 == 0:
                squares.append(block("Square%d_%d" % (row + 1, i + 1), [-55 + i * 2 + 1, 0.007, 49 + row * 2],
                                     [2, 0.01, 2], BARRIER_WHITE))
    return obj("StartLine", children=[block("Band", [0, 0.006, 50], [112, 0.01, 4], HAZARD_BLACK)] + squares)


def grandstand():
    """Seats for the onlookers behind the north wall."""
    h = PAD / 2
    tiers = [solid("Tier%d" % (k + 1), [0, 0.6 + k * 1.2, -h - 5 - k * 1.6], [46, 1.2 + k * 2.4, 1.6],
                   CONCRETE, children=[block("Seats", [0, 0.6 + k * 1.2 + 0.05, 0.1], [45, 0.1, 1.2],
                                             [BARRIER_RED, (0.15, 0.42, 0.88), LINE_YELLOW, BARRIER_WHITE][k % 4])])
             for k in range(4)]
    roof = [shape("Post%d" % (k + 1), "cylinder", [x, 5, -h - 11.5], [0.4, 10, 0.4], POLE) for k, x in enumerate((-22, 0, 22))]
    roof.append(block("Roof", [0, 10.1, -h - 9], [48, 0.3, 7], (0.15, 0.42, 0.88)))
    return obj("Grandstand", children=tiers + roof)


def hangars():
    h = PAD / 2
    out = []
    for k, z in enumerate((-30, 0, 30)):
        out.append(solid("Hangar%d" % (k + 1), [h + 12, 4, z], [12, 8, 22], WALLS[(k * 3 + 1) % len(WALLS)], children=[
            block("Door", [-6.02, -1.2, 0], [0.08, 5.4, 14], (0.45, 0.47, 0.52)),
            block("Roof", [0, 4.2, 0], [13, 0.4, 23], BARRIER_RED if k % 2 else (0.15, 0.42, 0.88))]))
    return obj("Hangars", children=out)


def treeline():
    trees = []
    n = 0
    for k in range(-7, 8):
        for x, z in ((k * 9, 78), (k * 9 + 4, -88), (-78, k * 9), (88, k * 9 + 3)):
            n += 1
            trees.append(obj("Tree%d" % n, prefab=props.tree(n % 2), position=[x, 0, z]))
    return obj("Treeline", children=trees)
