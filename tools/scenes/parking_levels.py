"""The ten parking levels, in the two city lots: levels 1-5 in lot A, 6-10 in lot B.

Each level is a prefab (assets/prefabs/level_parking_NN.json) whose root sits at its lot's
centre and starts hidden; it holds its start point, painted bays, cones, the cars in the
other bays, the goal bay (trigger tagged "win") and the autopilot's route. Level space
in a lot: x from -18 to 24 and z from -24 to 24 (the lot's own painted row is west of it,
its gate on the north side). Difficulty grows: wide bays straight ahead first, then turns,
a chicane, gaps between cars, a U-turn, and finally reversing into tight gaps.
"""
from course import Bay, Path, bay_lines, cone_row, cones, goal_bay, lane_cones, route, start_point
from palette import GRASS, KERB, LEAVES
import props
from scene_json import block, obj, shape, solid, yaw

WIN_TAG = "win"


def parked(name, bay, colour, nose_out=False):
    x, z = bay.car_spot()
    heading = (bay.inward + (180 if nose_out else 0)) % 360
    return props.parked_car_at(name, x, z, heading, colour)


def row(centre_of_first, inward, width, depth, count, step_right=True):
    """Bays side by side, the first centred at `centre_of_first`, the rest to its right."""
    first = Bay(centre_of_first, inward, width, depth)
    sign = 1 if step_right else -1
    return [Bay(first.point(0, sign * width * i), inward, width, depth) for i in range(count)]


def planter(name, centre, size):
    """A kerbed island of grass with shrubs, as a static obstacle."""
    w, d = size
    shrubs = [shape("Shrub%d" % (k + 1), "sphere", [0, 0.9, -d / 2 + 2 + k * (d - 4) / 3], [1.8, 1.4, 1.8],
                    LEAVES[k % 3]) for k in range(4)]
    return solid(name, [centre[0], 0.2, centre[1]], [w, 0.4, d], KERB,
                 children=[block("Grass", [0, 0.21, 0], [w - 0.4, 0.02, d - 0.4], GRASS)] + shrubs)


class Level:
    """A level: where the car starts, the bay to park in and how the autopilot gets there;
    the lane of cones follows the forward part of that way."""

    def __init__(self, number, title, start, goal, path, half_width=3.0, spacing=3.0, sides=(-1, 1),
                 extra_cones=(), others=(), cars=(), reverse=False, keep_out=(), scenery=(), lane=True):
        self.number, self.title, self.start, self.goal, self.path = number, title, start, goal, path
        self.half_width, self.spacing, self.sides = half_width, spacing, sides
        self.extra_cones, self.others, self.cars, self.reverse = list(extra_cones), others, cars, reverse
        self.keep_out, self.scenery, self.lane = keep_out, list(scenery), lane

    def build(self):
        spots = []
        if self.lane:
            centre_line = self.path.lane(self.start[:2])
            spots = lane_cones(centre_line, self.half_width, self.spacing, sides=self.sides, keep_out=self.keep_out)
        spots += self.extra_cones
        kids = [start_point(*self.start),
                goal_bay(self.goal, WIN_TAG, reverse=self.reverse),
                obj("Bays", children=[bay_lines("Bay%d" % (i + 1), b) for i, b in enumerate(self.others)]),
                obj("Cars", children=[parked("Car%d" % (i + 1), b, c, out) for i, (b, c, out) in enumerate(self.cars)]),
                obj("Cones", children=cones(spots)),
                route(self.path.route_steps())] + self.scenery
        return obj("Parking%02d" % self.number, about="Parking level %d: %s." % (self.number, self.title),
                   children=kids)


def level1():
    goal = Bay((6, -14), 0, 4.6, 6.0)
    path = Path(6, 16, 0).ahead(12, 5).park(goal)
    return Level(1, "straight ahead into a wide bay", (6, 16, 0), goal, path, half_width=3.4, spacing=3.2,
                 others=[Bay((1.4, -14), 0, 4.6, 6.0), Bay((10.6, -14), 0, 4.6, 6.0)])


def level2():
    bays = row((-6, -15), 0, 4.0, 5.8, 5)
    goal = bays[2]
    path = Path(2, 18, 0).ahead(12, 5).park(goal)
    return Level(2, "a narrower lane, a car beside the bay", (2, 18, 0), goal, path, half_width=2.9,
                 others=[b for b in bays if b is not goal], cars=[(bays[3], 1, False), (bays[0], 4, True)])


def level3():
    goal = Bay((16, -8), 270, 3.8, 5.6)
    path = Path(-12, 18, 0).ahead(21.3, 5).turn(-90, 6, 3).park(goal)
    side = [Bay((16, -11.8), 270, 3.8, 5.6), Bay((16, -4.2), 270, 3.8, 5.6)]
    return Level(3, "turn right into the bay", (-12, 18, 0), goal, path, others=side, cars=[(side[0], 2, False)])


def level4():
    bays = [Bay((-10, z), 90, 3.6, 5.6) for z in (-11.2, -7.6, -4, -0.4, 3.2)]
    goal = bays[2]
    path = Path(20, 18, 0).ahead(17.3, 5).turn(90, 6, 3).park(goal)
    return Level(4, "turn left into a gap between two cars", (20, 18, 0), goal, path,
                 others=[b for b in bays if b is not goal],
                 cars=[(bays[1], 0, False), (bays[3], 6, True), (bays[4], 3, False)])


def level5():
    goal = Bay((8, -17), 0, 3.8, 5.6)
    path = Path(-10, 19, 0).ahead(5.3, 4).turn(-45, 8, 3.5).to(5.66, -2.84, 4).turn(45, 8, 3.5).park(goal)
    side = [Bay((4.2, -17), 0, 3.8, 5.6), Bay((11.8, -17), 0, 3.8, 5.6)]
    return Level(5, "a chicane of cones, then the bay", (-10, 19, 0), goal, path, spacing=2.8,
                 others=side, cars=[(side[1], 5, True)])


def level6():
    bays = row((-7.6, -19.2), 0, 3.6, 5.6, 6)
    goal = bays[4]
    path = Path(-12, 18, 0).ahead(20.3, 5).turn(-90, 5.5, 3).to(0.3, -6.5, 3).end_lane().turn(90, 6.5, 2.2).park(goal)
    return Level(6, "forwards into a gap in a full row", (-12, 18, 0), goal, path,
                 extra_cones=cone_row((2, -3.3), (16, -3.3), 2.8),
                 others=[b for b in bays if b is not goal],
                 cars=[(b, i, i % 2 == 1) for i, b in enumerate(bays) if b is not goal])


def level7():
    goal = Bay((2, 17), 180, 3.6, 5.6)
    path = Path(18, 18, 0).ahead(27.3, 5).turn(180, 8, 3).park(goal)
    side = [Bay((-1.6, 17), 180, 3.6, 5.6), Bay((5.6, 17), 180, 3.6, 5.6), Bay((-5.2, 17), 180, 3.6, 5.6)]
    return Level(7, "a U-turn round the island, then into the row", (18, 18, 0), goal, path, half_width=2.9,
                 scenery=[planter("Island", (10, 1), (3.6, 17))],
                 others=side, cars=[(side[0], 7, False), (side[2], 1, True)], keep_out=[(2, 17, 3.4)])


def level8():
    # Parked facing north, entered backwards: the inward heading is south.
    bays = row((-3.2, 9), 180, 3.6, 5.6, 4, step_right=False)
    goal = bays[2]
    path = Path(4, -6, 0).park(goal, reverse=True)
    return Level(8, "back straight into the bay behind you", (4, -6, 0), goal, path, half_width=2.8, reverse=True,
                 lane=False, extra_cones=cone_row((1.2, -10), (1.2, 4), 2.8) + cone_row((6.8, -10), (6.8, 4), 2.8),
                 others=[b for b in bays if b is not goal],
                 cars=[(bays[1], 3, True), (bays[3], 6, True), (bays[0], 0, False)])


def level9():
    # Bays east of the lane, cars nose to the lane: entered backwards heading east.
    bays = [Bay((5, z), 270, 3.4, 5.6) for z in (-10.2, -6.8, -3.4, 0, 3.4, 6.8)]
    goal = bays[2]
    path = Path(-5, 18, 0).ahead(28.2, 4).turn(90, 5.5, 1.4, reverse=True).park(goal, reverse=True, speed=1.2)
    return Level(9, "pull past the gap, then reverse into it", (-5, 18, 0), goal, path, half_width=4.0, sides=(-1,),
                 reverse=True, extra_cones=cone_row((-8, -16.5), (1, -16.5), 2.6),
                 others=[b for b in bays if b is not goal],
                 cars=[(b, i + 2, i % 2 == 0) for i, b in enumerate(bays) if b is not goal])


def level10():
    # Bays west of the lane, 3 m wide between cars: entered backwards heading west.
    bays = [Bay((0, z), 90, 3.0, 5.6) for z in (-12, -9, -6, -3, 0, 3)]
    goal = bays[3]
    path = (Path(16, 19, 0).ahead(8.3, 4).turn(45, 6, 3).ahead(2.1, 3).turn(-45, 6, 3).to(11, -8.5, 2.5)
            .turn(-90, 5.5, 1.2, reverse=True).park(goal, reverse=True, speed=1.0))
    return Level(10, "a tight reverse between two cars", (16, 19, 0), goal, path, half_width=3.4, sides=(1,),
                 reverse=True, extra_cones=cone_row((7, -17.5), (7, -13), 2.2) + cone_row((9, -17.5), (14, -17.5), 2.5),
                 others=[b for b in bays if b is not goal],
                 cars=[(b, i, i % 2 == 0) for i, b in enumerate(bays) if b is not goal])


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]
LOT_OF_LEVEL = ["A"] * 5 + ["B"] * 5
