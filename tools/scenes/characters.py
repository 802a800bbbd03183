"""Low-poly people for the career cutscenes, and the clips that move them.

A person is one prefab: feet at the origin, facing -z, with pivots at the hips and the
shoulders so a clip can swing a leg or raise an arm. An instance picks its clothes by
overriding the children's colours, and may stand in a pose (hands up, aiming).

Clips are AnimationClip components that sit on whichever animator the career sequences
set a flag on; their `target` names the limb they move, so one flag can start a whole
shot: the camera's move and the walkers' legs together.
"""
from scene_json import obj, shape, write_prefab

PREFAB = "level_career_person"

SKIN = [(0.96, 0.80, 0.66), (0.80, 0.60, 0.44), (0.55, 0.38, 0.26)]
HAIR = [(0.15, 0.11, 0.08), (0.55, 0.36, 0.16), (0.85, 0.75, 0.45), (0.3, 0.3, 0.32)]

# Clothes by role: (shirt, trousers).
OFFICER = ((0.12, 0.20, 0.45), (0.08, 0.10, 0.20))
ROBBER = ((0.14, 0.14, 0.16), (0.22, 0.22, 0.26))
ROBBER_RED = ((0.60, 0.12, 0.12), (0.18, 0.18, 0.22))
CIVILIAN = [((0.92, 0.62, 0.18), (0.25, 0.35, 0.60)), ((0.30, 0.65, 0.40), (0.40, 0.32, 0.25)),
            ((0.85, 0.85, 0.88), (0.20, 0.22, 0.30)), ((0.70, 0.30, 0.60), (0.30, 0.30, 0.34))]
SUIT = ((0.25, 0.25, 0.30), (0.20, 0.20, 0.24))

HIP_Y = 0.92
SHOULDER_Y = 1.48

# Poses as limb rotations (Euler degrees about the pivots): an arm hangs along -y, so +90
# about x points it forward and about 170 raises it overhead.
POSES = {
    "stand": {},
    "hands_up": {"ArmL": [168, 0, 12], "ArmR": [168, 0, -12]},
    "aim": {"ArmR": [90, 0, 0], "ArmL": [80, 0, 25]},
    "point": {"ArmR": [100, 0, -10]},
    "wave": {"ArmR": [160, 0, -30]},
    "carry": {"ArmL": [40, 0, 0], "ArmR": [40, 0, 0]},
}


def build_prefab():
    def part(name, centre, size, colour, kind="box"):
        return shape(name, kind, centre, size, colour)

    legs = [obj("Leg" + side, position=[x, HIP_Y, 0], children=[
        part("Thigh", [0, -0.45, 0], [0.17, 0.9, 0.2], (0.2, 0.2, 0.25)),
        part("Shoe", [0, -0.87, -0.06], [0.18, 0.1, 0.3], (0.1, 0.08, 0.07))])
        for side, x in (("L", -0.12), ("R", 0.12))]
    arms = [obj("Arm" + side, position=[x, SHOULDER_Y, 0], children=[
        part("Sleeve", [0, -0.3, 0], [0.13, 0.62, 0.14], (0.5, 0.5, 0.5)),
        part("Hand", [0, -0.66, 0], [0.12, 0.12, 0.12], SKIN[0], "sphere")])
        for side, x in (("L", -0.31), ("R", 0.31))]
    body = [part("Torso", [0, 1.22, 0], [0.5, 0.62, 0.27], (0.5, 0.5, 0.5)),
            part("Neck", [0, 1.56, 0], [0.12, 0.08, 0.12], SKIN[0]),
            part("Head", [0, 1.74, 0], [0.27, 0.3, 0.27], SKIN[0], "sphere"),
            part("Hair", [0, 1.84, 0.02], [0.28, 0.12, 0.28], HAIR[0])]
    return write_prefab(PREFAB, obj("Person", about="A low-poly person: feet at the origin, facing -z; hips and "
                                    "shoulders are pivots for the clips.", children=body + legs + arms))


def _colour(rgb):
    return {"type": "MeshRenderer", "color": [round(c, 3) for c in rgb] + [1]}


def person(name, x, z, facing, clothes, pose="stand", skin=0, hair=0, active=None, components=None,
           extra=None, cap=None, y=0.0, extra_arm="R"):
    """An instance of the person prefab at (x, z) on the ground, turned to `facing`."""
    shirt, trousers = clothes
    rot = POSES[pose]
    kids = [obj("Torso", components=[_colour(shirt)]),
            obj("Head", components=[_colour(SKIN[skin % len(SKIN)])]),
            obj("Neck", components=[_colour(SKIN[skin % len(SKIN)])]),
            obj("Hair", components=[_colour(HAIR[hair % len(HAIR)])])]
    for side in ("L", "R"):
        kids.append(obj("Leg" + side, children=[obj("Thigh", components=[_colour(trousers)])]))
        arm = obj("Arm" + side, rotation=rot.get("Arm" + side),
                  children=[obj("Sleeve", components=[_colour(shirt)]),
                            obj("Hand", components=[_colour(SKIN[skin % len(SKIN)])])])
        if side == extra_arm and extra:
            arm["children"].append(extra)
        kids.append(arm)
    if cap:
        kids.append(shape("Cap", "box", [0, 1.9, -0.03], [0.3, 0.08, 0.34], cap))
    return obj(name, prefab=PREFAB, active=active, position=[x, y, z], rotation=[0, facing, 0],
               components=components, children=kids)


def pistol():
    return shape("Pistol", "box", [0, -0.7, -0.1], [0.06, 0.1, 0.26], (0.08, 0.08, 0.09))


def rifle():
    return shape("Rifle", "box", [0, -0.68, -0.3], [0.07, 0.1, 0.9], (0.1, 0.09, 0.08))


def bag(colour=(0.35, 0.22, 0.12)):
    return shape("Bag", "box", [0, -0.78, 0], [0.3, 0.3, 0.16], colour)


# ---- Clips ----

def clip(flag, target, times, positions=None, rotations=None, loop=False):
    c = {"type": "AnimationClip", "add": True, "flag": flag, "target": target, "times": times}
    if positions:
        c["positions"] = [[round(v, 3) for v in p] for p in positions]
    if rotations:
        c["rotations"] = [[round(v, 3) for v in r] for r in rotations]
    if loop:
        c["loop"] = True
    return c


def walk_clips(flag, path, swing=28, period=0.9, arms=True):
    """Legs and arms swinging in turn, looped: a walk (a run with a wider, faster swing)."""
    t = [0, period / 4, period / 2, 3 * period / 4, period]
    fwd = [[0, 0, 0], [swing, 0, 0], [0, 0, 0], [-swing, 0, 0], [0, 0, 0]]
    back = [[0, 0, 0], [-swing, 0, 0], [0, 0, 0], [swing, 0, 0], [0, 0, 0]]
    legs = [clip(flag, path + "/LegL", t, rotations=fwd, loop=True),
            clip(flag, path + "/LegR", t, rotations=back, loop=True)]
    if not arms:
        return legs
    return legs + [clip(flag, path + "/ArmL", t, rotations=back, loop=True),
                   clip(flag, path + "/ArmR", t, rotations=fwd, loop=True)]


def run_clips(flag, path, arms=True):
    return walk_clips(flag, path, swing=45, period=0.5, arms=arms)


def raise_arm_clip(flag, path, side="R", to=(90, 0, 0), seconds=0.5, start=(0, 0, 0)):
    return clip(flag, path + "/Arm" + side, [0, seconds], rotations=[list(start), list(to)])


def hands_up_clips(flag, path, seconds=0.6):
    return [raise_arm_clip(flag, path, "L", POSES["hands_up"]["ArmL"], seconds),
            raise_arm_clip(flag, path, "R", POSES["hands_up"]["ArmR"], seconds)]


def fall_clip(flag, path, x, z, facing, seconds=0.7):
    """Falling backwards from the feet: the whole person tips over and lies still."""
    return clip(flag, path, [0, seconds * 0.6, seconds],
                positions=[[x, 0, z], [x, 0.05, z], [x, 0.12, z]],
                rotations=[[0, facing, 0], [60, facing, 0], [88, facing, 0]])


def move_clip(flag, path, times, points, facing_of):
    """The person's own place keyed along points on the ground (x, z), turned by `facing_of`."""
    return clip(flag, path, times, positions=[[p[0], 0, p[1]] for p in points],
                rotations=[[0, facing_of(i), 0] for i in range(len(points))])
