"""Routes through the city's streets for the career chases, and where a car on one is.

Routes are drawn through road crossings (centre lines at city.ROADS) and driven on the
right-hand lane, with each corner rounded by a short curve so a car on waypoints turns
as a driver would instead of pivoting on the spot. A route is a polyline of (x, z)
points; `Path` answers where a car that drives it at a steady pace is after s metres,
which is how the cutscene cameras know where to look.
"""
import math

import city

LANE = city.LANE_OFFSET            # lane centre from the road's centre line
KERB = city.PARKING_OFFSET         # a car parked at the kerb, from the centre line
CORNER = 9.0                       # metres before a crossing's centre where a turn begins


def unit(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz) or 1.0
    return (dx / n, dz / n)


def right_of(d):
    """The right-hand side of a heading (x east, z south)."""
    return (-d[1], d[0])


def heading(d):
    """The yaw of a direction: 0 faces north (-z)."""
    return math.degrees(math.atan2(-d[0], -d[1])) % 360


def add(p, d, k=1.0):
    return (p[0] + d[0] * k, p[1] + d[1] * k)


def _bezier(a, c, b, t):
    u = 1 - t
    return (u * u * a[0] + 2 * u * t * c[0] + t * t * b[0], u * u * a[1] + 2 * u * t * c[1] + t * t * b[1])


def corner_points(prev, node, nxt, lane=LANE):
    """The lane's way round one crossing: in along the incoming road, out along the next."""
    din, dout = unit(prev, node), unit(node, nxt)
    rin, rout = right_of(din), right_of(dout)
    before = add(add(node, din, -CORNER), rin, lane)
    after = add(add(node, dout, CORNER), rout, lane)
    if abs(din[0] * dout[0] + din[1] * dout[1]) > 0.99:   # straight on: no turn
        return [add(node, rin, lane)]
    meet = add(add(node, rin, lane), rout, lane)
    return [before] + [_bezier(before, meet, after, t) for t in (0.25, 0.5, 0.75)] + [after]


def loop(nodes):
    """A closed route round crossings, one corner after another."""
    out = []
    n = len(nodes)
    for i in range(n):
        out += corner_points(nodes[i - 1], nodes[i], nodes[(i + 1) % n])
    return out


def kerbside(point, direction, distance=KERB - LANE):
    """A point moved from the lane to the kerb on the right of `direction`."""
    return add(point, right_of(direction), distance)


class Path:
    """A polyline driven at a steady pace from its first point."""

    def __init__(self, points, closed=False):
        self.points = list(points)
        if closed:
            self.points.append(self.points[0])
        self.lengths = [0.0]
        for a, b in zip(self.points, self.points[1:]):
            self.lengths.append(self.lengths[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))

    @property
    def length(self):
        return self.lengths[-1]

    def at(self, s):
        """(x, z, direction) s metres along; held at the ends."""
        s = max(0.0, min(s, self.length))
        for i in range(1, len(self.points)):
            if self.lengths[i] >= s or i == len(self.points) - 1:
                a, b = self.points[i - 1], self.points[i]
                piece = self.lengths[i] - self.lengths[i - 1]
                k = (s - self.lengths[i - 1]) / piece if piece > 1e-9 else 0.0
                return (a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k, unit(a, b))
        p = self.points[-1]
        return (p[0], p[1], (0.0, -1.0))

    def project(self, p):
        """The distance along the path of the point on it nearest to p."""
        best, best_s = 1e18, 0.0
        for i in range(1, len(self.points)):
            a, b = self.points[i - 1], self.points[i]
            dx, dz = b[0] - a[0], b[1] - a[1]
            piece = dx * dx + dz * dz
            k = 0.0 if piece < 1e-12 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / piece))
            q = (a[0] + dx * k, a[1] + dz * k)
            d = math.hypot(p[0] - q[0], p[1] - q[1])
            if d < best:
                best, best_s = d, self.lengths[i - 1] + math.sqrt(piece) * k
        return best_s

    def index_after(self, s):
        """The index of the first point strictly beyond s metres."""
        for i, length in enumerate(self.lengths):
            if length > s + 0.5:
                return i
        return len(self.points) - 1


def look_at(eye, target):
    """Euler degrees [pitch, yaw, 0] of a camera at `eye` looking at `target` (x, y, z)."""
    dx, dy, dz = target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]
    flat = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(-dx, -dz))
    pitch = math.degrees(math.atan2(dy, flat))
    return [pitch, yaw, 0.0]


def unwrap(rotations):
    """Yaw angles made continuous, so a clip turns the short way between keys."""
    out = []
    for r in rotations:
        r = list(r)
        if out:
            prev = out[-1][1]
            while r[1] - prev > 180:
                r[1] -= 360
            while r[1] - prev < -180:
                r[1] += 360
        out.append(r)
    return out
