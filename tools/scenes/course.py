"""Geometry shared by the parking and pro parking levels: headings, smooth centre lines,
cone rows along both sides of a lane, painted bays with their goal volume, and the
autopilot's route.

Level coordinates are local to the level root: x east, z south; a heading (yaw) of 0 is
north (-z), 90 west, 180 south, 270 east.
"""
import math

from palette import BAY_FILL, BAY_GOAL, LINE_WHITE, LINE_YELLOW
from scene_json import block, box_collider, obj, r, shape, yaw

CONE_PREFAB = "cone"
CAR_LENGTH = 4.3
# The player's car measured from the middle of its rear axle, the point the autopilot
# steers and brings to rest on a stop waypoint.
AXLE_BEHIND_CENTRE = 1.3
NOSE_AHEAD_OF_AXLE = 3.45
TAIL_BEHIND_AXLE = 0.85
# Where the leading end should come to rest: this far short of the bay's back line, in
# the middle of the goal volume.
REST_SHORT_OF_BACK = 0.5


def forward(heading):
    a = math.radians(heading)
    return (-math.sin(a), -math.cos(a))


def right(heading):
    a = math.radians(heading)
    return (math.cos(a), -math.sin(a))


def heading_of(dx, dz):
    """The yaw of a direction in the xz plane."""
    return math.degrees(math.atan2(-dx, -dz)) % 360


def add(p, d, k=1.0):
    return (p[0] + d[0] * k, p[1] + d[1] * k)


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


# ---- Lanes ----

def smooth(points, step=0.5):
    """The polyline through `points` (x, z), with a point every `step` metres or so. Paths
    already sample their arcs finely, so straight pieces between them are enough."""
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        n = max(1, int(dist(a, b) / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(1, n + 1)]
    return out


def offset_line(curve, distance):
    out = []
    for i, p in enumerate(curve):
        a = curve[max(0, i - 1)]
        b = curve[min(len(curve) - 1, i + 1)]
        h = heading_of(b[0] - a[0], b[1] - a[1])
        out.append(add(p, right(h), distance))
    return out


def spaced(line, spacing):
    """Points every `spacing` metres along a polyline, from its start."""
    out = [line[0]]
    carry = 0.0
    for a, b in zip(line, line[1:]):
        seg = dist(a, b)
        pos = spacing - carry
        while pos <= seg:
            t = pos / seg
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            pos += spacing
        carry = (carry + seg) % spacing
    return out


def lane_cones(points, half_width, spacing=3.0, sides=(-1, 1), keep_out=()):
    """Cone spots along both edges of the lane whose centre line runs through `points`.
    Spots closer to the centre line than the lane's half width (inside a tight corner)
    or inside a keep-out circle (x, z, radius) are left out, and so are near-duplicates."""
    curve = smooth(points)
    spots = []
    for side in sides:
        for p in spaced(offset_line(curve, side * half_width), spacing):
            if min(dist(p, c) for c in curve) < half_width - 0.35:
                continue
            if any(dist(p, (kx, kz)) < kr for kx, kz, kr in keep_out):
                continue
            if any(dist(p, q) < spacing * 0.6 for q in spots):
                continue
            spots.append(p)
    return spots


def lane_edge(points, half_width, side, start, end, spacing=1.0):
    """Spots every `spacing` metres along one edge of the lane (side -1 left, 1 right),
    between fractions `start` and `end` of the lane's length."""
    edge = offset_line(smooth(points), side * half_width)
    lengths = [0.0]
    for a, b in zip(edge, edge[1:]):
        lengths.append(lengths[-1] + dist(a, b))
    total = lengths[-1]
    part = [p for p, l in zip(edge, lengths) if start * total <= l <= end * total]
    return spaced(part, spacing) if len(part) > 1 else []


def cone_row(a, b, spacing=2.5):
    return spaced([a, b], spacing)


def cones(spots, first=1):
    return [obj("Cone%d" % (first + i), prefab=CONE_PREFAB, tag="cone", position=[x, 0, z])
            for i, (x, z) in enumerate(spots)]


# ---- Bays ----

class Bay:
    """A painted bay. `inward` is the heading of a car entering it (its nose first when
    parking forwards, its tail first when reversing); the open end is behind that."""

    def __init__(self, centre, inward, width, depth):
        self.centre, self.inward, self.width, self.depth = centre, inward, width, depth

    def point(self, along, across=0.0):
        """A point `along` metres from the centre toward the back and `across` to the right."""
        return add(add(self.centre, forward(self.inward), along), right(self.inward), across)

    @property
    def back(self):
        return self.point(self.depth / 2)

    def car_spot(self):
        """Where a car parked in this bay stands."""
        return self.point(self.depth / 2 - CAR_LENGTH / 2 - 0.5)


def bay_lines(name, bay, colour=LINE_WHITE, open_sides=()):
    """The two side lines and the back line of a bay, as one object at its centre."""
    w, d = bay.width, bay.depth
    kids = []
    if "left" not in open_sides:
        kids.append(block("LineL", [-w / 2, 0.014, 0], [0.15, 0.01, d], colour))
    if "right" not in open_sides:
        kids.append(block("LineR", [w / 2, 0.014, 0], [0.15, 0.01, d], colour))
    kids.append(block("LineBack", [0, 0.014, -d / 2], [w + 0.15, 0.01, 0.15], colour))
    return obj(name, position=[bay.centre[0], 0, bay.centre[1]], rotation=yaw(bay.inward), children=kids)


def goal_bay(bay, tag, fill=BAY_GOAL, reverse=False):
    """The bay to park in: painted and filled, an arrow hanging over it, and the goal
    volume at its back: the level is won once the car's leading end is within a metre of
    the back line."""
    w, d = bay.width, bay.depth
    arrow_colour = LINE_YELLOW
    kids = [block("Fill", [0, 0.008, 0], [w - 0.1, 0.01, d - 0.1], fill),
            block("LineL", [-w / 2, 0.014, 0], [0.18, 0.01, d], LINE_WHITE),
            block("LineR", [w / 2, 0.014, 0], [0.18, 0.01, d], LINE_WHITE),
            block("LineBack", [0, 0.014, -d / 2], [w + 0.18, 0.01, 0.18], LINE_WHITE),
            block("Stop", [0, 0.016, -d / 2 + 1.0], [w - 0.9, 0.01, 0.3], arrow_colour),
            obj("Marker", position=[0, 2.5, 0], components=[{"type": "camerarotator", "speed": 90}], children=[
                shape("Arrow", "cone", [0, 0, 0], [0.8, 0.9, 0.8], arrow_colour, rotation=[180, 0, 0]),
                shape("Stem", "box", [0, 0.75, 0], [0.28, 0.7, 0.28], arrow_colour)]),
            obj("Goal", tag=tag, position=[0, 0.8, -(d / 2 - 0.55)],
                components=[box_collider([w - 0.8, 1.6, 0.9], trigger=True)])]
    if reverse:
        kids.append(block("ReverseMark", [0, 0.015, d / 2 - 0.8], [w - 0.9, 0.01, 0.3], (0.3, 0.55, 0.95)))
    return obj("GoalBay", about="Park here: the goal volume sits at the back of the bay.",
               position=[bay.centre[0], 0, bay.centre[1]], rotation=yaw(bay.inward), children=kids)


# ---- The autopilot's route ----

class Step:
    """A waypoint of a level's route: where, how fast (m/s), backwards or not, and whether
    the car comes to a halt there before going on."""

    def __init__(self, x, z, speed=5.0, reverse=False, stop=False, heading=0.0):
        self.x, self.z, self.speed, self.reverse, self.stop = x, z, speed, reverse, stop
        self.heading = heading  # the car's heading on arrival


def rotate(v, degrees):
    a = math.radians(degrees)
    return (v[0] * math.cos(a) + v[1] * math.sin(a), -v[0] * math.sin(a) + v[1] * math.cos(a))


class Path:
    """The autopilot's way for the rear axle, written as a driver would say it: from the
    start, ahead so far, turn left this much on this radius, back into the bay."""

    def __init__(self, x, z, heading):
        self.heading = heading
        self.pos = add((x, z), forward(heading), -AXLE_BEHIND_CENTRE)
        self.steps = []
        self.parking_from = None  # index of the first step of the final run into the bay
        self.bay_mouth = None     # where that run enters the bay, driving forwards
        self.lane_stops_at = None

    def end_lane(self):
        """The lane of cones stops here; the path goes on into open space."""
        self.lane_stops_at = len(self.steps)
        return self

    def lane(self, start_centre):
        """The centre line of the lane the cones line: the start, then the points the path
        passes going forwards, up to its first reverse leg, its run into the bay, or where
        `end_lane` was called."""
        end = len(self.steps) if self.parking_from is None else self.parking_from
        steps = self.lane_stops_at
        if steps is not None:
            end = min(end, steps)
        points = [start_centre]
        for step in self.steps[:end]:
            if step.reverse:
                return points
            points.append((step.x, step.z))
        if steps is None and self.bay_mouth is not None:
            points.append(self.bay_mouth)
        return points

    def _step(self, speed, reverse, stop=False):
        self.steps.append(Step(self.pos[0], self.pos[1], speed, reverse, stop, self.heading))

    def route_steps(self):
        """The steps as the autopilot reads them. It steers the rear axle along the way but
        brings the car's middle to rest on a stop point (one marked so, a change of
        direction, the last), so those points move forward by the axle's offset."""
        out = []
        for i, s in enumerate(self.steps):
            last = i + 1 == len(self.steps)
            stops = s.stop or last or self.steps[i + 1].reverse != s.reverse
            x, z = add((s.x, s.z), forward(s.heading), AXLE_BEHIND_CENTRE) if stops else (s.x, s.z)
            out.append(Step(x, z, s.speed, s.reverse, s.stop or last))
        return out

    # Long legs get points every few metres: the autopilot takes over at the waypoint
    # nearest ahead of the car, which must be the first one and not a later leg's.
    LONGEST_LEG = 8.0

    def ahead(self, metres, speed=4.0, stop=False):
        return self._straight(metres, speed, False, stop)

    def back(self, metres, speed=2.0, stop=False):
        return self._straight(-metres, speed, True, stop)

    def _straight(self, metres, speed, reverse, stop):
        pieces = max(1, math.ceil(abs(metres) / self.LONGEST_LEG))
        for k in range(pieces):
            self.pos = add(self.pos, forward(self.heading), metres / pieces)
            self._step(speed, reverse, stop and k + 1 == pieces)
        return self

    def turn(self, degrees, radius, speed=3.0, reverse=False):
        """Turn the car's heading by `degrees` (left positive) on a `radius` arc of the rear
        axle, driving forwards or backwards."""
        left_centre = (degrees > 0) != reverse
        side = right(self.heading)
        centre = add(self.pos, side, -radius if left_centre else radius)
        pieces = max(2, int(abs(degrees) / 15))
        rel = (self.pos[0] - centre[0], self.pos[1] - centre[1])
        for k in range(1, pieces + 1):
            v = rotate(rel, degrees * k / pieces)
            self.pos = (centre[0] + v[0], centre[1] + v[1])
            self._step(speed, reverse)
        self.heading = (self.heading + degrees) % 360
        return self

    def to(self, x, z, speed=4.0, reverse=False, stop=False):
        """Straight to a point; the heading follows the way of travel."""
        d = (x - self.pos[0], z - self.pos[1])
        h = heading_of(*d)
        self.heading = (h + 180) % 360 if reverse else h
        return self._straight(-math.hypot(*d) if reverse else math.hypot(*d), speed, reverse, stop)

    def park(self, bay, reverse=False, entry=1.0, speed=1.6):
        """Along the bay's axis, from where the leading end is `entry` metres short of the
        open end, to rest with the leading end in the goal volume."""
        lead = TAIL_BEHIND_AXLE if reverse else NOSE_AHEAD_OF_AXLE
        self.parking_from = len(self.steps)
        if not reverse:
            self.bay_mouth = bay.point(-bay.depth / 2 - 0.6)
        start = bay.point(-bay.depth / 2 - entry - lead)
        inward = forward(bay.inward)
        past = (self.pos[0] - start[0]) * inward[0] + (self.pos[1] - start[1]) * inward[1]
        if past < -0.3:
            self.to(start[0], start[1], speed + 0.6, reverse)
        rest = bay.point(bay.depth / 2 - REST_SHORT_OF_BACK - lead)
        self.to(rest[0], rest[1], speed, reverse, stop=True)
        return self


def route(steps):
    points = []
    for i, s in enumerate(steps):
        c = {"type": "Waypoint", "speed": r(s.speed)}
        if s.reverse:
            c["reverse"] = True
        if s.stop:
            c["stop"] = True
        points.append(obj("W%d" % (i + 1), position=[s.x, 0, s.z], components=[c]))
    refs = ["./W%d" % (i + 1) for i in range(len(steps))]
    return obj("Route", about="The autopilot's way from the start point into the bay.",
               components=[{"type": "Route", "waypoints": refs}], children=points)


def start_point(x, z, heading):
    return obj("StartPoint", position=[x, 0, z], rotation=yaw(heading))
