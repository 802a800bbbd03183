"""Ambient traffic (`AIcars`): a few AI cars driving loops of the northern roads, on the
right-hand lane, well away from the lots and the levels' start points."""
import city
from scene_json import obj, yaw
from course import heading_of

CAR_PREFAB = "car"


def loop(corners, clockwise_hint=""):
    """Waypoints round a rectangle of road centre lines, on the lane to the right of the
    way of travel, with two points per corner so the cars turn smoothly."""
    points = []
    n = len(corners)
    for i in range(n):
        a, b, c = corners[i - 1], corners[i], corners[(i + 1) % n]
        din = ((b[0] - a[0]) / abs(b[0] - a[0] or 1), (b[1] - a[1]) / abs(b[1] - a[1] or 1))
        dout = ((c[0] - b[0]) / abs(c[0] - b[0] or 1), (c[1] - b[1]) / abs(c[1] - b[1] or 1))
        rin = (-din[1], din[0])
        rout = (-dout[1], dout[0])
        o = city.LANE_OFFSET
        before = (b[0] - din[0] * 9 + rin[0] * o, b[1] - din[1] * 9 + rin[1] * o)
        after = (b[0] + dout[0] * 9 + rout[0] * o, b[1] + dout[1] * 9 + rout[1] * o)
        points += [before, after]
    return points


LOOPS = [
    ("NorthRing", [(-128, -128), (128, -128), (128, 0), (-128, 0)], 3, 11.0),
    ("InnerLoop", [(-64, 0), (64, 0), (64, -64), (-64, -64)], 2, 9.0),
]


def ai_cars():
    kids = []
    colours = ["car_blue", "car_white"]
    n = 0
    for name, corners, count, speed in LOOPS:
        pts = loop(corners)
        route = obj(name + "Route", children=[obj("P%d" % (i + 1), position=[x, 0, z]) for i, (x, z) in enumerate(pts)])
        kids.append(route)
        for k in range(count):
            n += 1
            i = (k * len(pts)) // count
            a, b = pts[i], pts[(i + 1) % len(pts)]
            kids.append(obj("Traffic%d" % n, prefab=colours[n % len(colours)], position=[a[0], 0, a[1]],
                            rotation=yaw(heading_of(b[0] - a[0], b[1] - a[1])),
                            components=[{"type": "AIDriver", "route": ["../%sRoute/P%d" % (name, j + 1) for j in range(len(pts))],
                                         "targetSpeed": speed, "loop": True, "nextWaypoint": (i + 1) % len(pts)}]))
    return obj("AIcars", about="Ambient traffic, shown with the city.", children=kids)
