"""The ten career missions: police chases through the city, each a small story that its
intro tells (GameManager.level1..level10) and its outcome ends (player.scene, Scene2..).

Every mission is one hidden root under /CareerLevels (GameManager.levels[k]) holding its
start point, its countdown, the getaway car with its waypoints (or its AI route), the
mission camera with the moves its animator flags start, the people of its cutscene, the
props of its story, the arrest that its outcome shows (player.scenes[k]) and the route
the chase autopilot follows. The numbers that make a chase fair sit in LEVELS, one row
per mission; the stories are the functions below it.

Times are scene times in seconds from the level's start, as the intros count them, so a
camera knows where the getaway car is when its flag is set: a car on waypoints drives at
a steady pace, and `Chase.at(t)` follows it.
"""
import math

import career_ui
import characters as people
import city
from career_route import KERB, LANE, Path, add, corner_points, heading, kerbside, look_at, loop, right_of, unit, unwrap
from palette import CONCRETE, GLASS, POLE
from scene_json import block, box_collider, obj, shape

GM = "/GameManager"
ROOT = "/CareerLevels"
SLAB = city.SLAB

GETAWAY = [(0.08, 0.08, 0.1), (0.45, 0.05, 0.06), (0.12, 0.3, 0.18), (0.98, 0.78, 0.1), (0.35, 0.35, 0.4),
           (0.85, 0.55, 0.1), (0.2, 0.18, 0.45), (0.55, 0.5, 0.42), (0.1, 0.1, 0.12), (0.6, 0.08, 0.55)]

# The loops the getaway cars drive, round road crossings (x, z), travelled in this order.
# All but the ring road keep to the southern streets, where no ambient traffic runs; the
# ring road is driven against the traffic's direction, on the other lane.
LOOP_LOTS_CCW = [(-64, 64), (-64, 128), (64, 128), (64, 64)]       # round both lots
LOOP_LOTS_CW = [(64, 64), (64, 128), (-64, 128), (-64, 64)]
LOOP_EAST_HOUSES = [(64, 64), (128, 64), (128, 128), (64, 128)]
LOOP_WEST_HOUSES = [(-128, 64), (-64, 64), (-64, 128), (-128, 128)]
LOOP_SOUTH_CW = [(-128, 64), (128, 64), (128, 128), (-128, 128)]   # the whole southern half
LOOP_SOUTH_CCW = [(-128, 64), (-128, 128), (128, 128), (128, 64)]
LOOP_RING = [(-128, -128), (-128, 128), (128, 128), (128, -128)]   # the city's outer ring

LAPS = 3  # the waypoint list repeats its loop: more than any countdown lets a car drive


class Chase:
    """A getaway car's drive: the path from where it stands, its pace, and the spans of
    scene time its driver is switched on (a waypoint car moves only then)."""

    def __init__(self, path, speed, spans, accel=None):
        self.path, self.speed, self.spans, self.accel = path, speed, spans, accel

    def driven(self, t):
        total = 0.0
        for on, off in self.spans:
            end = t if off is None else min(t, off)
            if end > on:
                span = end - on
                if self.accel:  # an AI car pulls away from rest
                    reach = self.speed / self.accel
                    total += (0.5 * self.accel * span * span if span < reach
                              else 0.5 * self.speed * reach + self.speed * (span - reach))
                else:
                    total += self.speed * span
        return total

    def at(self, t, height=0.8):
        x, z, _ = self.path.at(self.driven(t))
        return (x, height, z)

    def direction(self, t):
        return self.path.at(self.driven(t))[2]


# ---- The table ----
#
# k: level index; T: the intro's time to its instruction panel; speed: the getaway car's
# pace in m/s (under AI, its target); allowance: seconds of chase the countdown leaves
# after the briefing. Measured with the chase autopilot: at its own pace it rams the car
# within a quarter of the allowance on the first missions and two thirds on the last; held
# back to a gentle driver's pace (13 m/s, soft corners) it still makes missions 1 to 4, 6
# and 8 in time, and not the others.
LEVELS = [
    dict(k=0, tag="hit", title="Bank alarm", T=23.0, speed=8.5, allowance=70,
         sentence="The bank's alarm is ringing: chase the black getaway car and ram it to stop it!"),
    dict(k=1, tag="lvl2", title="The convoy", T=12.0, speed=9.5, allowance=65,
         sentence="The convoy has split up: ram the red car with the loot before it gets away!"),
    dict(k=2, tag="lvl3", title="Drive-by", T=15.3, speed=8.5, allowance=65,
         sentence="Shots fired on the street! Catch the green car and ram it."),
    dict(k=3, tag="lvl4", title="The witness", T=10.3, speed=8.5, allowance=60,
         sentence="The witness pointed out the yellow car: chase it and ram it!"),
    dict(k=4, tag="levl5", title="Ring road", T=12.0, speed=12.0, allowance=60,
         sentence="A racer on the ring road! The traffic is being cleared: catch the grey car."),
    dict(k=5, tag="levl6", title="Shop robbery", T=16.5, speed=10.0, allowance=80,
         sentence="Armed robbers at the corner shop: drive up the street to the shop!"),
    dict(k=6, tag="lvl7", title="Hostage", T=17.5, speed=10.0, allowance=55,
         sentence="They have taken a hostage! Ram the purple car carefully to stop it."),
    dict(k=7, tag="lvl8", title="The deal", T=16.92, speed=8.0, allowance=45,
         sentence="The deal is done: stop the buyer's car before it leaves the car park!"),
    dict(k=8, tag="lvl9", title="Car thief", T=16.0, speed=13.0, allowance=45,
         sentence="A thief has stolen a car: chase it through the streets and ram it!"),
    dict(k=9, tag="lvl10", title="The last escape", T=11.0, speed=16.0, allowance=35,
         sentence="The gang's boss is escaping: a clean, fast drive is the only way to catch him!"),
]


def level_path(k):
    return "%s/Level%02d" % (ROOT, k + 1)


# ---- Pieces ----

def point_objects(name, points, y=0.0):
    return obj(name, children=[obj("P%d" % (i + 1), position=[p[0], y, p[1]]) for i, p in enumerate(points)])


def car_look(name, colour, x, z, yaw, police=False, active=None):
    """A car as a picture only (no body): for the arrest scenes."""
    body = (0.95, 0.95, 0.97) if police else colour
    kids = [block("Body", [0, 0.6, 0], [1.8, 0.7, 4.2], body),
            block("Cabin", [0, 1.22, 0.3], [1.6, 0.54, 2.1], (0.1, 0.14, 0.3) if police else colour),
            block("Glass", [0, 1.22, 0.3], [1.64, 0.4, 1.8], GLASS),
            block("LampL", [-0.6, 0.65, -2.11], [0.4, 0.16, 0.02], (1, 1, 0.85)),
            block("LampR", [0.6, 0.65, -2.11], [0.4, 0.16, 0.02], (1, 1, 0.85))]
    for wx, wz in ((-0.85, -1.35), (0.85, -1.35), (-0.85, 1.35), (0.85, 1.35)):
        kids.append(shape("Wheel", "cylinder", [wx, 0.35, wz], [0.7, 0.24, 0.7], (0.1, 0.1, 0.11),
                          rotation=[0, 0, 90]))
    if police:
        kids += [block("DoorStripe", [0, 0.62, 0], [1.82, 0.22, 2.4], (0.1, 0.25, 0.75)),
                 light_bar([0, 1.52, 0.3])]
    return obj(name, active=active, position=[x, 0, z], rotation=[0, yaw, 0], children=kids)


def light_bar(position):
    """Red and blue lamps on a bar, a pair of beams turning under each."""
    beams = []
    for side, x, colour in (("Red", -0.4, (1, 0.1, 0.08)), ("Blue", 0.4, (0.15, 0.35, 1))):
        beams.append(obj(side, position=[x, 0.1, 0], components=[{"type": "camerarotator",
                                                                   "speed": 540 if x < 0 else -540}],
                         children=[block("Lamp", [0, 0, 0], [0.34, 0.16, 0.3], colour),
                                   block("Beam", [0, 0, 0], [0.12, 0.12, 0.9], tuple(min(1, c + 0.25) for c in colour))]))
    return obj("LightBar", position=position, children=[block("Bar", [0, 0, 0], [1.3, 0.08, 0.34], (0.2, 0.2, 0.22))]
               + beams)


def getaway_car(name, k, x, z, yaw, tag=None, waypoints=None, speed=10.0, enabled=False, ai_route=None,
                ai_next=0, ai_speed=12.0, colour=None):
    """A level's fake car: on waypoints, a kinematic body the police car can ram; under AI,
    a real car on its wheels."""
    colour = colour or GETAWAY[k]
    paint = [obj("Body", components=[{"type": "MeshRenderer", "color": list(colour) + [1]}]),
             obj("Cabin", components=[{"type": "MeshRenderer", "color": list(colour) + [1]}])]
    if ai_route is not None:
        return obj(name, prefab="car", tag=tag, position=[x, 0, z], rotation=[0, yaw, 0], children=paint, components=[
            {"type": "AIDriver", "enabled": False, "route": ai_route, "loop": True, "nextWaypoint": ai_next,
             "targetSpeed": ai_speed, "cornerGrip": 5.5},
            # Off the throttle with no driver (parked, or rammed and its driver switched off)
            # it stands on its brakes instead of rolling on down the street.
            {"type": "CarController", "coastBrake": 1.0}])
    return obj(name, prefab="car_parked", tag=tag, position=[x, 0, z], rotation=[0, yaw, 0], children=paint, components=[
        {"type": "RigidBody", "mass": 1200, "kinematic": True, "useGravity": False},
        {"type": "WaypointFollower", "enabled": enabled, "waypoints": waypoints, "speed": speed, "turnSpeed": 200}])


def mission_camera(k, eye, target, clips, follower=None):
    """cameras[k]: a camera over the other cameras while shown, its moves as clips."""
    comps = [{"type": "Camera", "fieldOfView": 50, "depth": 4, "farClip": 520}, {"type": "Animator"}] + clips
    if follower:
        comps.append(follower)
    return obj("MissionCamera", active=False, position=list(eye), rotation=look_at(eye, target), components=comps)


def camera_clip(flag, keys, target=None):
    """A camera move: keys of (seconds after the flag, eye, point looked at)."""
    times = [round(t, 3) for t, _, _ in keys]
    rotations = unwrap([look_at(e, p) for _, e, p in keys])
    c = people.clip(flag, target, times, positions=[e for _, e, _ in keys], rotations=rotations)
    if target is None:
        del c["target"]
    return c


def tracking(flag, chase, t0, seconds, eye_of, step=0.5, height=0.8, target=None):
    """A camera move that keeps the getaway car in the picture from the flag on."""
    keys = []
    n = max(2, int(seconds / step) + 1)
    for i in range(n):
        tau = seconds * i / (n - 1)
        car = chase.at(t0 + tau, height)
        keys.append((tau, eye_of(tau, car), car))
    return camera_clip(flag, keys, target)


def countdown(seconds):
    return obj("Countdown", about="The mission's countdown; it shows on the HUD's time bar.",
               components=[{"type": "Timer", "timeRemaining": float(seconds), "timeText": "/Canvas/HUD/TimeBar/Time"}])


def start_point(x, z, direction):
    return obj("StartPoint", position=[x, 0, z], rotation=[0, heading(direction), 0])


def chase_route(points, quarry, speed=22.0):
    """What `autopilot on` drives in this mission: after the getaway car, ramming it."""
    return obj("ChaseRoute", children=[obj("P%d" % (i + 1), position=[p[0], 0, p[1]]) for i, p in enumerate(points)],
               components=[{"type": "Route", "waypoints": ["./P%d" % (i + 1) for i in range(len(points))],
                            "loop": False, "targetSpeed": speed},
                           {"type": "ChaseTarget", "quarry": quarry}])


def sign(name, x, z, yaw, caption_colour, board_colour, width=5.0, y=4.2):
    return obj(name, position=[x, y, z], rotation=[0, yaw, 0], children=[
        block("Board", [0, 0, 0], [width, 1.1, 0.2], board_colour),
        block("Letters", [0, 0, -0.11], [width * 0.8, 0.45, 0.02], caption_colour)])


def beacon(name, x, y, z, colour=(1, 0.15, 0.1)):
    """An alarm lamp turning on a wall."""
    return obj(name, position=[x, y, z], children=[
        shape("Base", "cylinder", [0, 0, 0], [0.4, 0.2, 0.4], POLE),
        obj("Spin", components=[{"type": "camerarotator", "speed": 400}], children=[
            shape("Dome", "sphere", [0, 0.2, 0], [0.36, 0.3, 0.36], colour),
            block("Beam", [0, 0.2, 0], [0.14, 0.14, 1.6], tuple(min(1, c + 0.3) for c in colour))])])


def arrest(k, chase, s, robbers=2, officers=2):
    """player.scenes[k]: the arrest as the outcome shows it, a few hundred metres on along
    the getaway car's way: the car stopped askew, the police car behind it with its lights
    turning, officers aiming, the robbers with their hands up, and a camera circling."""
    x, z, d = chase.path.at(s)
    yaw = heading(d)
    r = right_of(d)
    car_x, car_z = x, z
    pol = add((x, z), d, -7.0)
    kids = [car_look("GetawayCar", GETAWAY[k], car_x, car_z, yaw + 18),
            car_look("PoliceCar", None, pol[0], pol[1], yaw - 12, police=True)]
    if k >= 4:
        second = add(add((x, z), d, 7.5), r, -1.5)
        kids.append(car_look("PoliceCar2", None, second[0], second[1], yaw + 160, police=True))
    for i in range(officers):
        spot = add(add((x, z), d, -3.5 + i * 1.2), r, -2.6 if i == 0 else 2.6)
        face = heading(unit(spot, (car_x, car_z)))
        kids.append(people.person("Officer%d" % (i + 1), spot[0], spot[1], face, people.OFFICER, pose="aim",
                                  skin=i, hair=i + 1, extra=people.pistol(), cap=(0.08, 0.1, 0.2)))
    for i in range(robbers):
        spot = add(add((x, z), d, 0.8 - i * 1.3), r, 2.2)
        face = heading(unit(spot, pol))
        kids.append(people.person("Robber%d" % (i + 1), spot[0], spot[1], face,
                                  people.ROBBER if i % 2 == 0 else people.ROBBER_RED, pose="hands_up", skin=i + 1,
                                  hair=i))
    pivot = obj("Orbit", position=[car_x, 0, car_z], components=[{"type": "camerarotator", "speed": 14}],
                children=[obj("Camera", position=[0, 3.6, 11.5], rotation=[-14, 0, 0],
                              components=[{"type": "Camera", "fieldOfView": 52, "depth": 6, "farClip": 400}])])
    kids.append(pivot)
    kids.append(obj("Flash", position=[pol[0], 1.6, pol[1]], children=[beacon("Beacon", 0, 0, 0, (0.2, 0.4, 1))]))
    return obj("Arrest", about="scenes[%d]: the arrest after the chase." % k, active=False, children=kids)


# ---- The missions ----
#
# Each returns (children of the level root, the GameManager and player wiring it adds).

def mission_bank(row):
    """Level 1. The alarm rings at the bank; the police car waits at the kerb; the getaway
    car races past the bank and away west, with the police after it."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_LOTS_CCW)
    ring = Path(lp, closed=True)
    bank = (-17.0, 64 - LANE)
    s_bank = ring.project(bank)
    t_pass = 16.6
    s0 = (s_bank - v * t_pass) % ring.length
    chase, route_pts, start = _loop_drive(lp, s0, v, [(0, None)])
    police = (-4.0, 64 - KERB)
    dirn = (-1.0, 0.0)
    kids = _common(row, chase, police, dirn, lp, chase.driven(row["T"]) + 180)
    kids.append(getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"],
                            waypoints=route_pts, speed=v, enabled=True))
    # The bank: columns, steps and a sign on the shop front north of the street.
    kids.append(obj("Bank", children=[
        block("Front", [-17, SLAB + 2.6, 54.3], [12, 5.2, 0.4], (0.92, 0.9, 0.84)),
        block("Steps", [-17, SLAB + 0.15, 55.2], [7, 0.3, 1.6], CONCRETE),
        block("Door", [-17, SLAB + 1.3, 54.05], [2.2, 2.6, 0.1], (0.3, 0.22, 0.14)),
        shape("ColumnL", "cylinder", [-20, SLAB + 2.5, 55.4], [0.6, 5, 0.6], (0.96, 0.95, 0.9)),
        shape("ColumnR", "cylinder", [-14, SLAB + 2.5, 55.4], [0.6, 5, 0.6], (0.96, 0.95, 0.9)),
        block("Pediment", [-17, SLAB + 5.3, 55.2], [8, 0.6, 1.8], (0.96, 0.95, 0.9)),
        sign("Sign", -17, 54.0, 180, (1, 0.85, 0.3), (0.12, 0.22, 0.5), 5.0, SLAB + 6.3),
        beacon("AlarmLamp", -21.5, SLAB + 4.6, 54.0), beacon("AlarmLamp2", -12.5, SLAB + 4.6, 54.0)]))
    kids += [people.person("Guard", -19.5, 56.4, 160, people.OFFICER, pose="point", y=SLAB, cap=(0.1, 0.1, 0.12)),
             people.person("Clerk", -15.0, 55.8, 200, people.SUIT, pose="hands_up", skin=1, y=SLAB),
             people.person("Passer", -9.0, 56.8, 250, people.CIVILIAN[0], pose="wave", skin=2, hair=2, y=SLAB)]
    # Opening: a slow dolly along the pavement across the street, the bank in the frame;
    # "cam2" swings round to follow the getaway car past the bank and away.
    eye0, eye1 = (-31.0, 2.4, 69.5), (-26.0, 2.9, 68.8)
    target = (-17.0, 3.0, 55.0)
    rig = point_objects("CameraDolly", [(eye1[0], eye1[2])], y=eye1[1])
    follower = {"type": "WaypointFollower", "waypoints": ["../CameraDolly/P1"], "speed": 0.36, "turnSpeed": 0}
    cam2 = camera_clip("cam2", [(0, eye1, target)] + [
        (tau, (-26 + tau * 0.6, 2.9 + tau * 0.8, 68.8 - tau * 0.4), chase.at(15.5 + tau, 0.8))
        for tau in (0.8, 1.6, 2.4, 3.2, 4.0, 4.8, 5.5)])
    kids += [rig, mission_camera(k, eye0, target, [cam2], follower)]
    wiring = {"player": {"fakecar": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def _loop_drive(points, s0, speed, spans, accel=None):
    """A car on a loop from s0 metres round it: its Chase, the waypoint list (the loop
    from the next point on, repeated), and where and how it stands at the start."""
    ring = Path(points, closed=True)
    n = len(points)
    first = ring.index_after(s0) % n
    order = [((first + i) % n) for i in range(n)]
    names = ["../Waypoints/P%d" % (i + 1) for i in order] * LAPS
    start = ring.at(s0)
    path = Path([(start[0], start[1])] + [points[i] for i in order] * LAPS)
    return Chase(path, speed, spans, accel), names, start


def _pursuit(points, police, direction):
    """The chase autopilot's route: the getaway car's own way, from the police car's place
    on it (the nearest loop point ahead), with the loop repeated."""
    n = len(points)
    best, best_i = 1e9, 0
    for i, p in enumerate(points):
        ahead = (p[0] - police[0]) * direction[0] + (p[1] - police[1]) * direction[1]
        d = math.hypot(p[0] - police[0], p[1] - police[1])
        if ahead > 2 and d < best:
            best, best_i = d, i
    return [points[(best_i + i) % n] for i in range(n)] * LAPS


def _police_on(chase, s, kerb=True):
    """The police car's place s metres along the getaway car's way, at the kerb."""
    x, z, d = chase.path.at(s)
    if kerb:
        x, z = kerbside((x, z), d)
    return (x, z), d


def _common(row, chase, police, direction, lp, arrest_s, robbers=2):
    """What a mission on a loop holds besides its story: the police car's start, the
    countdown, the loop's waypoints, the arrest and the chase autopilot's route."""
    return [start_point(police[0], police[1], direction),
            countdown(row["T"] + row["allowance"]),
            point_objects("Waypoints", lp),
            arrest(row["k"], chase, arrest_s, robbers=robbers),
            chase_route(_pursuit(lp, police, direction), "../GetawayCar")]


def mission_convoy(row):
    """Level 2. Three cars drive off in convoy; at the crossing the escorts turn away and the
    car with the loot drives on round the southern streets."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_SOUTH_CW)
    ring = Path(lp, closed=True)
    spans = [(2.0, None)]
    s0 = ring.project((-60.0, 64 + LANE))
    chase, names, start = _loop_drive(lp, s0, v, spans)
    police, dirn = _police_on(chase, chase.driven(row["T"]) - 58)
    kids = _common(row, chase, police, dirn, lp, chase.driven(row["T"]) + 200)
    kids.append(getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"],
                            waypoints=names, speed=v))
    escorts = []
    for name, x, turn_to, stop in (("EscortNorth", -50.0, (0, 0), [(LANE, 34), (KERB, 26)]),
                                   ("EscortSouth", -70.0, (0, 128), [(-LANE, 90), (-KERB, 98)])):
        pts = corner_points((-64, 64), (0, 64), turn_to) + stop
        kids.append(point_objects(name + "Way", pts))
        escorts.append(getaway_car(name, k, x, 64 + LANE, 270, waypoints=["../%sWay/P%d" % (name, i + 1)
                                                                      for i in range(len(pts))],
                                   speed=v, colour=(0.1, 0.1, 0.12)))
    kids += escorts
    eye0, look0 = (-86.0, 3.2, 68.5), (-30.0, 1.0, 65.0)

    def crane(tau, car):
        return (-18.0 + tau * 2, 4 + tau * 6, 78.0 - tau * 1.5)
    kids.append(mission_camera(k, eye0, look0, [tracking("cam2lvl2 2", chase, 6.0, 2.0, crane, 0.4)]))
    kids += [people.person("Watcher", -36, 58.6, 200, people.CIVILIAN[1], pose="point", y=SLAB, skin=1)]
    wiring = {"gm": {"fakecar1": base + "/EscortNorth", "fakecar2": base + "/GetawayCar",
                     "fakecar3": base + "/EscortSouth"},
              "player": {"fakecarlvl2": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def mission_driveby(row):
    """Level 3. A car drives past a man on the pavement, shots ring out and he falls; the
    car drives on."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_LOTS_CCW)
    ring = Path(lp, closed=True)
    spot = (71.6, 84.0)
    s0 = (ring.project((64 + LANE, 84.0)) - v * 4.3) % ring.length
    chase, names, start = _loop_drive(lp, s0, v, [(0, None)])
    police, dirn = _police_on(chase, chase.driven(row["T"]) - 55)
    kids = _common(row, chase, police, dirn, lp, chase.driven(row["T"]) + 190, robbers=1)
    gunman = people.person("Gunman", 0.55, 0.2, 270, people.ROBBER, pose="aim", extra=people.pistol())
    car = getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"], waypoints=names,
                      speed=v, enabled=True)
    car["children"].append(gunman)
    kids.append(car)
    victim_path = base + "/Victim"
    victim = people.person("Victim", spot[0], spot[1], 90, people.CIVILIAN[2], y=SLAB, hair=1,
                           components=[{"type": "Animator"},
                                       people.fall_clip("death", None, spot[0], spot[1], 90)])
    victim["components"][1]["positions"] = [[p[0], SLAB, p[2]] for p in victim["components"][1]["positions"]]
    del victim["components"][1]["target"]
    kids += [victim,
             people.person("Bystander", 75.5, 79.5, 60, people.CIVILIAN[3], pose="hands_up", y=SLAB, skin=2),
             people.person("Walker", 73.2, 72.5, 140, people.CIVILIAN[0], pose="stand", y=SLAB, skin=1)]
    eye0, look0 = (77.5, 2.6, 97.0), (68.5, 1.0, 84.0)
    push = camera_clip("camera3 lv3 2", [(0, eye0, look0), (1.5, (75.0, 1.4, 90.0), (71.0, 0.3, 85.0))])
    kids.append(mission_camera(k, eye0, look0, [push]))
    wiring = {"gm": {"man2": victim_path, "anim10": victim_path}, "player": {"fakecarlvl3": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def mission_witness(row):
    """Level 4. A woman on the pavement points the police at a parked yellow car; it bolts."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_EAST_HOUSES)
    ring = Path(lp, closed=True)
    s0 = ring.project((80.0, 64 + LANE))
    chase, names, start = _loop_drive(lp, s0, v, [(4.0, None)])
    police, dirn = (110.0, 64 + KERB), (1.0, 0.0)
    kids = _common(row, chase, police, dirn, lp, chase.driven(row["T"]) + 170, robbers=1)
    kids.append(getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"],
                            waypoints=names, speed=v))
    witness = people.person("Witness", 90.0, 71.2, heading(unit((90.0, 71.2), (80.0, 65.9))),
                            people.CIVILIAN[3], pose="point", y=SLAB, skin=1, hair=2)
    kids.append(witness)
    eye0, look0 = (88.5, 1.8, 77.0), (83.0, 1.1, 67.0)
    pan = tracking("cam3 lvl4 2", chase, 4.0, 2.3, lambda tau, car: (88.5 + tau, 3.4 + tau * 0.4, 76.0), 0.46)
    rise = tracking("cam3 lvl4 3", chase, 6.3, 2.0, lambda tau, car: (90.8 + tau * 4, 4.3 + tau * 4, 76.0 + tau),
                    0.5)
    kids.append(mission_camera(k, eye0, look0, [pan, rise]))
    wiring = {"gm": {"man3": base + "/Witness", "fakecar4": base + "/GetawayCar"},
              "player": {"fakecarlvl4": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def mission_ring(row):
    """Level 5. A racer on the ring road, against the traffic's lane; the intro clears the
    traffic ten seconds into the chase."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_RING)
    ring = Path(lp, closed=True)
    s0 = ring.project((128 + LANE, -30.0))
    chase, names, start = _loop_drive(lp, s0, v, [(3.0, None)])
    police, dirn = _police_on(chase, chase.driven(row["T"]) - 60)
    kids = _common(row, chase, police, dirn, lp, chase.driven(row["T"]) + 260, robbers=1)
    kids.append(getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"],
                            waypoints=names, speed=v))
    eye0, look0 = (104.0, 16.0, 2.0), (129.9, 0.5, -32.0)

    def heli(tau, car):
        return (car[0] - 12.0, 14.0, car[2] + 16.0 - tau * 0.8)
    kids.append(mission_camera(k, eye0, look0, [tracking("cam5 lvl5 2", chase, 3.0, 7.0, heli, 0.5)]))
    wiring = {"gm": {"fakecar5": base + "/GetawayCar"}, "player": {"fakecarlvl5": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def _entry_drive(entry, lp, speed, spans, stop_at=None, stop_time=None):
    """A car that drives `entry` before joining a loop: where it stands at the start (so
    that it reaches `stop_at` after `stop_time` s of driving) and its waypoint list."""
    points = list(entry) + list(lp) * LAPS
    full = Path(points)
    s_start = 0.0
    if stop_at is not None:
        s_start = full.project(stop_at) - speed * stop_time
    start = full.at(s_start)
    first = full.index_after(s_start)
    names = []
    for i in range(first, len(entry)):
        names.append("../Entry/P%d" % (i + 1))
    names += ["../Waypoints/P%d" % (i + 1) for i in range(len(lp))] * LAPS
    path = Path([(start[0], start[1])] + points[first:])
    return Chase(path, speed, spans), names, start


def mission_shop(row):
    """Level 6. The robbers' car pulls up at the corner shop; two of them walk in with their
    guns up. The police drive up the street; at the shop (`lvl6_1`) a robber runs out to
    the car, a passer-by walks on, and the car drives off with the police after it."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_LOTS_CW)
    entry = [(-LANE, 12.0), (-LANE, 36.0), (-LANE, 50.0)] + corner_points((0, 0), (0, 64), (64, 64))
    chase, names, start = _entry_drive(entry, lp, v, [(0.0, 3.0)])
    police, dirn = (KERB, 100.0), (0.0, -1.0)
    release = Chase(chase.path, v, [(0.0, 3.0), (row["T"], None)])
    kids = [start_point(police[0], police[1], dirn), countdown(row["T"] + row["allowance"]),
            point_objects("Waypoints", lp), point_objects("Entry", entry),
            arrest(k, release, release.driven(row["T"] + 30) + 60, robbers=2),
            getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"], waypoints=names,
                        speed=v)]
    pursuit = [(LANE, 92.0), (LANE, 82.0)] + corner_points((0, 128), (0, 64), (64, 64)) + lp * LAPS
    kids.append(chase_route(pursuit, "../GetawayCar"))
    kids.append(obj("ShopTrigger", tag="lvl6scene1", position=[0, 1.5, 76.0],
                    components=[box_collider([12, 3, 4], trigger=True)]))
    # The shop on the corner, its door facing the street.
    kids.append(obj("Shop", children=[
        sign("Sign", -10.2, 31.0, 90, (1, 1, 1), (0.1, 0.6, 0.3), 4.0, SLAB + 4.2),
        block("Door", [-10.05, SLAB + 1.2, 31.5], [0.1, 2.4, 1.6], (0.25, 0.45, 0.6)),
        beacon("AlarmLamp", -10.3, SLAB + 3.4, 33.6)]))
    # The robbers walk from the car to the door (their followers switched on by the intro).
    walkers = []
    for name, x0, z0, pts, gun in (("Robber1", -3.8, 34.2, [(-7.4, 32.2), (-9.2, 31.0)], people.pistol()),
                                   ("Robber2", -3.8, 37.2, [(-7.4, 34.6), (-9.2, 33.4)], people.rifle())):
        kids.append(point_objects(name + "Way", pts, y=SLAB))
        comps = [{"type": "WaypointFollower", "enabled": False, "speed": 0.85, "turnSpeed": 220,
                  "waypoints": ["../%sWay/P%d" % (name, i + 1) for i in range(len(pts))]},
                 {"type": "Animator"}]
        if name == "Robber1":
            comps.append(people.raise_arm_clip("rifle aim", base + "/Robber1", "R", (90, 0, 0), 0.4))
        else:
            comps.append(people.raise_arm_clip("man rifle2", base + "/Robber2", "R", (85, 0, 0), 0.5))
            comps.append(people.raise_arm_clip("man rifle2", base + "/Robber2", "L", (80, 0, 30), 0.5))
        walkers.append(people.person(name, x0, z0, heading(unit((x0, z0), pts[0])), people.ROBBER if name == "Robber1"
                                     else people.ROBBER_RED, extra=gun, components=comps, skin=1))
    kids += walkers
    keeper = people.person("Shopkeeper", -8.6, 29.0, 300, people.CIVILIAN[2], skin=2, y=SLAB, components=[
        {"type": "Animator"}] + people.hands_up_clips("start", base + "/Shopkeeper", 0.5))
    runner_path = base + "/Bystander"
    bystander = people.person("Bystander", -7.6, 40.0, 0, people.CIVILIAN[0], y=SLAB, hair=2, components=[
        {"type": "Animator"},
        people.clip("go", runner_path, [0, 2.5], positions=[[-7.6, SLAB, 40.0], [-7.9, SLAB, 53.0]])]
        + people.run_clips("go", runner_path))
    kids += [keeper, bystander]
    # Camera: the car arriving; the robbers walking to the shop; pushing in on the door.
    eye0, look0 = (7.5, 2.1, 53.0), (-1.9, 1.0, 30.0)
    mid = lambda tau: (-3.8 - 5.0 * min(tau, 7.5) / 7.5, 1.3, 35.7 - 2.4 * min(tau, 7.5) / 7.5)
    walk = camera_clip("cam6lvl62", [(0, (5.0, 1.8, 44.0), mid(0)), (2, (5.3, 1.8, 42.0), mid(2)),
                                     (4, (5.5, 1.8, 40.0), mid(4))])
    push = camera_clip("cam6 lvl6 3", [(0, (5.5, 1.8, 40.0), mid(4)), (3.5, (2.2, 1.7, 34.5), (-9.3, 1.4, 32.0))])
    legs = people.walk_clips("cam6lvl62", base + "/Robber1", arms=False) + \
        people.walk_clips("cam6lvl62", base + "/Robber2", arms=False)
    kids.append(mission_camera(k, eye0, look0, [walk, push] + legs))
    # scenes[10]: what the police see at the shop.
    exit_root = base + "/ShopExit"
    passer = people.person("Passerby", -7.5, 24.0, 180, people.CIVILIAN[1], y=SLAB, skin=1, hair=3, components=[
        {"type": "WaypointFollower", "enabled": False, "speed": 1.2, "turnSpeed": 180,
         "waypoints": ["../PasserbyWay/P1"]}])
    runner = people.person("Runner", -9.3, 31.6, 270, people.ROBBER_RED, extra=people.bag(), skin=1, components=[
        {"type": "Animator"},
        people.clip("manrun", None, [0, 1.3], positions=[[-9.3, SLAB, 31.6], [-3.6, 0, 35.2]],
                    rotations=[[0, 300, 0], [0, 300, 0]])] + people.run_clips("manrun", exit_root + "/Runner"))
    del runner["components"][1]["target"]
    cam6 = obj("ShopCamera", position=[5.0, 2.0, 25.0], rotation=look_at((5.0, 2.0, 25.0), (-9.0, 1.4, 31.0)),
               components=[{"type": "Camera", "fieldOfView": 50, "depth": 5, "farClip": 400}, {"type": "Animator"},
                           camera_clip("lvl6 2", [(0, (5.0, 2.0, 25.0), (-9.0, 1.4, 31.0)),
                                                  (1.0, (5.4, 2.2, 26.0), (-3.0, 1.0, 35.0))])]
               + people.walk_clips("lvl6 2", exit_root + "/Passerby"))
    kids.append(obj("ShopExit", about="scenes[10]: the robber runs out to the car.", active=False, children=[
        point_objects("PasserbyWay", [(-7.5, 12.0)], y=SLAB), passer, runner, cam6]))
    wiring = {"gm": {"man4": base + "/Robber1", "man5": base + "/Robber2", "anim11": base + "/Robber1",
                     "anim13": base + "/Shopkeeper", "anim14": base + "/Bystander", "fakecar6": base + "/GetawayCar"},
              "player": {"fakecarlvl6": base + "/GetawayCar", "personlvl6": exit_root + "/Passerby",
                         "camlvl6": exit_root + "/ShopCamera", "manlvl6": exit_root + "/Runner",
                         "cameralvl6": exit_root + "/ShopCamera"},
              "scene10": exit_root}
    return kids, wiring, release, police


def mission_hostage(row):
    """Level 7. A robber on foot waits for his car; when it pulls up he takes a woman from
    the pavement as a hostage, and they drive off."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_WEST_HOUSES)
    ring = Path(lp, closed=True)
    stop = (-80.0, 64 + LANE)
    s0 = ring.project(stop) - v * 4.0
    chase, names, start = _loop_drive(lp, s0, v, [(0.0, 4.0), (12.0, None)])
    police, dirn = (-104.0, 64 + KERB), (1.0, 0.0)
    kids = _common(row, chase, police, dirn, lp, chase.driven(row["T"]) + 150, robbers=1)
    kids.append(getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"],
                            waypoints=names, speed=v))
    hostage_path = base + "/Hostage"
    hostage = people.person("Hostage", -81.4, 71.4, 20, people.CIVILIAN[3], y=SLAB, skin=1, hair=2, active=False,
                            components=[{"type": "Animator"},
                                        people.clip("hostage", None, [0, 2.0], positions=[[-81.4, SLAB, 71.4],
                                                                                          [-80.9, 0.0, 68.3]],
                                                    rotations=[[0, 20, 0], [0, 10, 0]])]
                            + people.hands_up_clips("hostage", hostage_path, 0.5)
                            + people.walk_clips("hostage", hostage_path, arms=False))
    del hostage["components"][1]["target"]
    robber = people.person("Robber", -78.6, 70.9, 90, people.ROBBER, pose="aim", extra=people.pistol(), y=SLAB)
    kids += [hostage, robber,
             people.person("Neighbour", -90.0, 75.0, 330, people.CIVILIAN[0], pose="hands_up", y=SLAB, skin=2)]
    eye0, look0 = (-68.0, 2.3, 72.8), (-92.0, 1.0, 66.0)
    push = camera_clip("cam7 lvl7 2", [(0, (-80.0, 2.2, 76.0), (-80.0, 1.3, 69.5)),
                                       (2.0, (-80.3, 1.8, 75.0), (-80.4, 1.2, 69.2))])
    away = tracking("cam7 lvl7 3", chase, 12.0, 3.5, lambda tau, car: (-74.0 + tau, 2.4 + tau * 0.8, 73.0), 0.5)
    kids.append(mission_camera(k, eye0, look0, [push, away]))
    wiring = {"gm": {"man6": base + "/Robber", "man7": hostage_path, "anim15": hostage_path,
                     "fakecar7": base + "/GetawayCar"},
              "player": {"fakecarlvl7": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def mission_deal(row):
    """Level 8. A buyer drives into the car park; the dealer waits with a case. They shake
    hands, the case changes hands and the buyer drives off with the dealer."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_LOTS_CW)
    gate_x = -32.0
    entry = [(-80.0, 64 + LANE)] + corner_points((-64, 64), (gate_x, 64), (gate_x, 128)) + [
        (gate_x - LANE, 80.0), (gate_x - LANE, 84.0), (gate_x - LANE, 90.0), (-31.0, 95.0), (-26.0, 96.0),
        (-22.5, 92.0), (-22.5, 82.0), (-25.0, 76.0)] + corner_points((gate_x, 128), (gate_x, 64), (64, 64))
    chase, names, start = _entry_drive(entry, lp, v, [(0.0, 4.42), (11.92, None)], stop_at=(gate_x - LANE, 84.0),
                                       stop_time=4.42)
    police, dirn = (-13.0, 93.0), (0.0, -1.0)
    kids = [start_point(police[0], police[1], dirn), countdown(row["T"] + row["allowance"]),
            point_objects("Waypoints", lp), point_objects("Entry", entry),
            arrest(k, chase, chase.driven(row["T"]) + 150, robbers=2),
            getaway_car("GetawayCar", k, start[0], start[1], heading(start[2]), tag=row["tag"], waypoints=names,
                        speed=v)]
    pursuit = [(-13.0, 86.0), (-19.0, 78.0), (-27.0, 75.0)] + corner_points((gate_x, 128), (gate_x, 64), (64, 64)) \
        + lp * LAPS
    kids.append(chase_route(pursuit, "../GetawayCar"))
    dealer_path, buyer_path = base + "/Dealer", base + "/Buyer"
    case_dealer = obj("Case", children=[block("Shell", [0, -0.74, 0], [0.12, 0.34, 0.46], (0.15, 0.15, 0.17))])
    case_buyer = obj("CaseHeld", active=False,
                     children=[block("Shell", [0, -0.74, 0], [0.12, 0.34, 0.46], (0.15, 0.15, 0.17))])
    shake = [people.clip("shake hand", dealer_path + "/ArmR", [0, 0.5, 0.8, 1.1, 1.4, 1.7, 2.3],
                         rotations=[[0, 0, 0], [75, 0, 0], [62, 0, 0], [78, 0, 0], [62, 0, 0], [75, 0, 0], [0, 0, 0]]),
             people.clip("shake hand", buyer_path + "/ArmR", [0, 0.5, 0.8, 1.1, 1.4, 1.7, 2.3],
                         rotations=[[0, 0, 0], [75, 0, 0], [62, 0, 0], [78, 0, 0], [62, 0, 0], [75, 0, 0], [0, 0, 0]])]
    dealer = people.person("Dealer", -31.0, 84.2, 90, people.SUIT, skin=2, hair=3, extra=case_dealer, extra_arm="L",
                           components=[{"type": "Animator"}] + shake)
    buyer = people.person("Buyer", -32.4, 84.2, 270, people.ROBBER_RED, skin=0, active=False, extra=case_buyer,
                          extra_arm="L")
    kids += [dealer, buyer,
             people.person("Lookout", -26.0, 80.0, 200, people.ROBBER, pose="stand", skin=1, hair=1,
                           components=[{"type": "Animator"}])]
    eye0, look0 = (-19.0, 3.6, 101.0), (-33.0, 1.0, 77.0)
    close = camera_clip("cam8 lvl8 2", [(0, (-26.0, 1.9, 88.8), (-31.7, 1.4, 84.2)),
                                        (4.5, (-27.3, 1.7, 86.9), (-31.7, 1.3, 84.2))])
    high = tracking("cam8 lvl8 3", chase, 11.92, 3.0, lambda tau, car: (-20.0, 6.0 + tau * 2, 100.0), 0.5)
    kids.append(mission_camera(k, eye0, look0, [close, high]))
    wiring = {"gm": {"man8": buyer_path, "man9": dealer_path, "man10": buyer_path + "/ArmL/CaseHeld",
                     "man11": dealer_path + "/ArmL/Case", "anim17": dealer_path, "anim16": base + "/Lookout",
                     "fakecaar8": base + "/GetawayCar"},
              "player": {"fakecarlvl8": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def mission_thief(row):
    """Level 9. A thief breaks into a parked car while his mate keeps watch; the police car
    waits down the street. The car pulls away under its own driver."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_SOUTH_CCW)
    ring = Path(lp, closed=True)
    car_at = (40.0, 64 - KERB)
    s0 = ring.project((40.0, 64 - LANE))
    chase = Chase(Path([car_at] + [lp[(ring.index_after(s0) + i) % len(lp)] for i in range(len(lp))] * LAPS),
                  v, [(10.0, None)], accel=3.0)
    next_point = ring.index_after(s0) % len(lp)
    police, dirn = (64.0, 64 - KERB), (-1.0, 0.0)
    kids = [start_point(police[0], police[1], dirn), countdown(row["T"] + row["allowance"]),
            point_objects("Waypoints", lp), arrest(k, chase, chase.driven(row["T"]) + 200, robbers=1),
            getaway_car("GetawayCar", k, car_at[0], car_at[1], 90, tag=row["tag"],
                        ai_route=["../Waypoints/P%d" % (i + 1) for i in range(len(lp))], ai_next=next_point,
                        ai_speed=v),
            chase_route(_pursuit(lp, police, dirn), "../GetawayCar")]
    for name, x, z, facing, clothes, pose, pts in (
            ("Thief", 39.6, 60.7, 0, people.ROBBER, "point", [(39.0, 60.7)]),
            ("Lookout", 45.0, 56.9, 270, people.CIVILIAN[1], "stand", [(46.0, 56.9)])):
        kids.append(point_objects(name + "Way", pts, y=SLAB if z < 58 else 0))
        kids.append(people.person(name, x, z, facing, clothes, pose=pose, y=SLAB if z < 58 else 0, skin=1, components=[
            {"type": "WaypointFollower", "enabled": False, "speed": 1.0, "waypoints": ["../%sWay/P1" % name]},
            {"type": "Animator"}]))
    eye0, eye1, look0 = (30.0, 1.8, 70.0), (33.5, 1.9, 69.0), (40.0, 1.0, 59.5)
    follower = {"type": "WaypointFollower", "waypoints": ["../CameraDolly/P1"], "speed": 0.55, "turnSpeed": 0}
    away = tracking("cam9 lvl9 2", chase, 10.0, 4.0, lambda tau, car: (33.5 - tau * 2.0, 2.0 + tau * 0.6, 69.0),
                    0.5)
    away["positions"][0] = list(eye1)
    kids += [point_objects("CameraDolly", [(eye1[0], eye1[2])], y=eye1[1]),
             mission_camera(k, eye0, look0, [away], follower)]
    wiring = {"gm": {"man12": base + "/Thief", "man13": base + "/Lookout", "anim12": base + "/Thief",
                     "fakecar9": base + "/GetawayCar"},
              "player": {"fakecarlvl9": base + "/GetawayCar"}}
    return kids, wiring, chase, police


def mission_escape(row):
    """Level 10. The gang's boss loads the last bags into a fast car and escapes round the
    southern streets, the fastest getaway of all; his gang sets off fireworks on the way."""
    k, v = row["k"], row["speed"]
    base = level_path(k)
    lp = loop(LOOP_SOUTH_CW)
    ring = Path(lp, closed=True)
    car_at = (-100.0, 64 + KERB)
    s0 = ring.project((-100.0, 64 + LANE))
    order = [lp[(ring.index_after(s0) + i) % len(lp)] for i in range(len(lp))]
    chase = Chase(Path([car_at] + order * LAPS), v, [(5.0, None)], accel=3.0)
    police, dirn = (-121.0, 64 + KERB), (1.0, 0.0)
    kids = [start_point(police[0], police[1], dirn), countdown(row["T"] + row["allowance"]),
            point_objects("Waypoints", lp), arrest(k, chase, chase.driven(row["T"]) + 260, robbers=2),
            getaway_car("GetawayCar", k, car_at[0], car_at[1], 270, tag=row["tag"],
                        ai_route=["../Waypoints/P%d" % (i + 1) for i in range(len(lp))],
                        ai_next=ring.index_after(s0) % len(lp), ai_speed=v),
            chase_route(_pursuit(lp, police, dirn), "../GetawayCar")]
    kids += [people.person("Boss", -101.6, 71.1, 0, people.SUIT, pose="carry", extra=people.bag(), y=SLAB, skin=1),
             people.person("Henchman", -98.4, 71.3, 10, people.ROBBER, pose="carry", extra=people.bag((0.2, 0.3, 0.2)),
                           y=SLAB, skin=2)]
    # The character swap (`cars`): an officer on the pavement by the police car.
    kids += [people.person("OfficerStanding", -121.5, 71.6, 0, people.OFFICER, y=SLAB, cap=(0.08, 0.1, 0.2)),
             people.person("OfficerWaving", -121.5, 71.6, 0, people.OFFICER, pose="wave", y=SLAB, active=False,
                           cap=(0.08, 0.1, 0.2))]
    # Fireworks the gang lights on the way: a volume on the road and three bursts over it.
    fx, fz, fd = chase.path.at(chase.driven(row["T"]) + 90)
    kids.append(obj("FireworkTrigger", tag="fireWork", position=[fx, 1.5, fz],
                    components=[box_collider([12, 3, 4] if abs(fd[0]) < 0.5 else [4, 3, 12], trigger=True)]))
    kids.append(obj("Fireworks", children=[burst("Burst%d" % (i + 1), fx + dx, 22 + i * 4, fz + dz, c)
                                           for i, (dx, dz, c) in enumerate(((-12, -18, (1, 0.3, 0.35)),
                                                                            (10, -24, (0.3, 0.8, 1)),
                                                                            (0, -14, (1, 0.85, 0.2))))]))
    eye0, look0 = (-91.0, 2.4, 76.0), (-100.5, 1.2, 69.0)

    def chase_cam(tau, car):  # above the road behind the car, clear of the lamp posts
        return (car[0] - 13.0, 6.5, car[2] - 4.5)
    kids.append(mission_camera(k, eye0, look0, [tracking("cam10 lvl10 2", chase, 5.0, 4.0, chase_cam, 0.5)]))
    wiring = {"gm": {"man14": base + "/Boss", "man15": base + "/Henchman", "man0": base + "/OfficerStanding",
                     "man1": base + "/OfficerWaving", "fakecar10": base + "/GetawayCar"},
              "player": {"fakecarlvl10": base + "/GetawayCar"},
              "fireworks": [base + "/Fireworks/Burst%d" % (i + 1) for i in range(3)]}
    return kids, wiring, chase, police


def burst(name, x, y, z, colour):
    sparks = [shape("Core", "sphere", [0, 0, 0], [1.4, 1.4, 1.4], (1, 1, 0.85))]
    for i in range(10):
        a = math.radians(i * 36)
        sparks.append(shape("Spark%d" % (i + 1), "sphere", [math.cos(a) * 3.2, math.sin(a) * 3.2, 0],
                            [0.7, 0.7, 0.7], colour))
    return obj(name, active=False, position=[x, y, z], components=[{"type": "camerarotator", "speed": 50}],
               children=sparks)


MISSIONS = [mission_bank, mission_convoy, mission_driveby, mission_witness, mission_ring, mission_shop,
            mission_hostage, mission_deal, mission_thief, mission_escape]


def build():
    """The /CareerLevels root and what GameManager and player need wired to it."""
    people.build_prefab()
    roots = []
    man, anim, scenes = [None] * 16, [None] * 18, [None] * 11
    gm, pl = {}, {}
    fireworks = []
    for row, mission in zip(LEVELS, MISSIONS):
        k = row["k"]
        base = level_path(k)
        kids, wiring, _, _ = mission(row)
        roots.append(obj("Level%02d" % (k + 1), about="levels[%d]: %s. %s" % (k, row["title"], mission.__doc__.split(".", 1)[1].strip().split("\n")[0]),
                         active=False, children=kids))
        anim[k] = base + "/MissionCamera"
        scenes[k] = base + "/Arrest"
        for key, value in wiring.get("gm", {}).items():
            if key.startswith("man") and key[3:].isdigit():
                man[int(key[3:])] = value
            elif key.startswith("anim"):
                anim[int(key[4:])] = value
            else:
                gm[key] = value
        pl.update(wiring.get("player", {}))
        if "scene10" in wiring:
            scenes[10] = wiring["scene10"]
        fireworks += wiring.get("fireworks", [])
    for name, array in (("man", man), ("camerasAnimator", anim), ("scenes", scenes)):
        missing = [i for i, v in enumerate(array) if v is None]
        assert not missing, "%s has no element %s" % (name, missing)
    gm.update({
        "blackscreen": "/Canvas/BlackScreen",
        "traffic": "/City/AIcars",
        "camerasAnimator": anim,
        "startingpoint": [level_path(k) + "/StartPoint" for k in range(10)],
        "levels": [level_path(k) for k in range(10)],
        "man": man,
        "instructionPanels": ["/Canvas/Briefing%02d" % (k + 1) for k in range(10)],
        "cameras": [level_path(k) + "/MissionCamera" for k in range(10)],
        "policesiren": career_ui.SIREN,
    })
    pl.update({"WinPanel": "/Canvas/WinPanel", "inspanel6_2": "/Canvas/Briefing06b", "scenes": scenes,
               "fireworks": fireworks})
    root = obj("CareerLevels", about="GameManager.levels: the ten career missions, each hidden until played.",
               children=roots)
    return root, gm, pl


def dress(manager, player_car, canvas):
    """Wires the career content into the shared scene objects: the manager's and the
    player's fields, the police car's light bar, the siren sound (on the HUD's siren,
    which set-up shows in career levels only) and the career panels on the Canvas."""
    root, gm, pl = build()
    manager_fields = next(c for c in manager["components"] if c["type"] == "GameManager")
    manager_fields.update(gm)
    rules = next(c for c in player_car["components"] if c["type"] == "player")
    rules.update(pl)
    # A patrol car: white with a blue cabin and door stripes, the light bar on its roof.
    player_car["children"] += [
        obj("Body", components=[{"type": "MeshRenderer", "color": [0.95, 0.95, 0.97, 1]}]),
        obj("Cabin", components=[{"type": "MeshRenderer", "color": [0.1, 0.2, 0.55, 1]}]),
        block("DoorStripe", [0, 0.62, 0.1], [1.82, 0.22, 2.4], (0.1, 0.25, 0.75)),
        light_bar([0, 1.58, 0.3])]
    kids = canvas["children"]
    hud_at = next(i for i, c in enumerate(kids) if c["name"] == "HUD")
    kids[hud_at]["children"] = kids[hud_at].get("children", []) + [obj("Siren", children=[career_ui.siren_sound()])]
    kids.insert(hud_at + 1, career_ui.black_screen())
    panels_at = next(i for i, c in enumerate(kids) if c["name"] == "WinPanelpark") + 1
    kids[panels_at:panels_at] = career_ui.panels(LEVELS)
    return root
