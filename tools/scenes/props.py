"""Street furniture and greenery as prefabs: trees, lamp posts, benches, hedges, parked cars.

Each function writes its prefab file once and returns the prefab's name; instances then
place it. Colliders sit on unscaled objects so their size is the size written here.
"""
from palette import FLOWERS, HEDGE, LAMP_LIGHT, LEAVES, POLE, TRUNK, WOOD
from scene_json import block, box_collider, obj, shape, write_prefab

_written = set()


def _once(name, build):
    if name not in _written:
        write_prefab(name, build())
        _written.add(name)
    return name


def tree(variant=0):
    def build():
        leaves = LEAVES[variant % len(LEAVES)]
        crown = [shape("Crown", "sphere", [0, 4.2, 0], [3.6, 3.2, 3.6], leaves, shadow=True),
                 shape("CrownTop", "sphere", [0.4, 5.5, -0.2], [2.4, 2.2, 2.4], leaves)]
        if variant == 1:
            crown = [shape("Crown", "cone", [0, 4.0, 0], [3.4, 4.0, 3.4], leaves, shadow=True),
                     shape("CrownTop", "cone", [0, 5.9, 0], [2.4, 2.8, 2.4], leaves)]
        return obj("Tree", about="A street tree: a trunk you bump into and a leafy crown.",
                   components=[box_collider([0.6, 2.4, 0.6], center=[0, 1.2, 0])],
                   children=[shape("Trunk", "cylinder", [0, 1.2, 0], [0.45, 2.4, 0.45], TRUNK)] + crown)
    return _once("city_tree" if variant == 0 else "city_tree_pine", build)


def lamp():
    def build():
        return obj("Lamp", about="A street lamp; its arm reaches over the road.",
                   components=[box_collider([0.4, 6.5, 0.4], center=[0, 3.25, 0])],
                   children=[
                       shape("Base", "cylinder", [0, 0.3, 0], [0.45, 0.6, 0.45], POLE),
                       shape("Pole", "cylinder", [0, 3.3, 0], [0.2, 6.4, 0.2], POLE),
                       block("Arm", [0, 6.4, -0.8], [0.14, 0.14, 1.8], POLE),
                       block("Head", [0, 6.3, -1.6], [0.5, 0.22, 0.9], POLE),
                       block("Light", [0, 6.17, -1.6], [0.4, 0.06, 0.8], LAMP_LIGHT),
                   ])
    return _once("city_lamp", build)


def bench():
    def build():
        return obj("Bench", components=[box_collider([2.0, 0.9, 0.7], center=[0, 0.45, 0])],
                   children=[block("Seat", [0, 0.45, 0], [2.0, 0.1, 0.6], WOOD),
                             block("Back", [0, 0.8, 0.27], [2.0, 0.5, 0.08], WOOD),
                             block("LegL", [-0.85, 0.22, 0], [0.1, 0.45, 0.55], POLE),
                             block("LegR", [0.85, 0.22, 0], [0.1, 0.45, 0.55], POLE)])
    return _once("city_bench", build)


def flower_bed(variant=0):
    def build():
        bloom = FLOWERS[variant % len(FLOWERS)]
        return obj("FlowerBed", children=[
            block("Border", [0, 0.2, 0], [3.0, 0.4, 1.4], (0.62, 0.6, 0.56)),
            block("Soil", [0, 0.41, 0], [2.8, 0.02, 1.2], (0.40, 0.28, 0.18)),
            shape("Bloom1", "sphere", [-0.9, 0.55, 0], [0.7, 0.5, 0.7], bloom),
            shape("Bloom2", "sphere", [0, 0.6, 0.1], [0.8, 0.55, 0.8], bloom),
            shape("Bloom3", "sphere", [0.9, 0.55, -0.1], [0.7, 0.5, 0.7], bloom)])
    return _once("city_flower_bed_%d" % variant, build)


def hedge_segment(length):
    """A hedge along x, `length` long; cars stop at it."""
    def build():
        return obj("Hedge", components=[box_collider([length, 1.2, 1.0], center=[0, 0.6, 0])],
                   children=[block("Leaves", [0, 0.6, 0], [length, 1.2, 1.0], HEDGE)])
    return _once("city_hedge_%d" % int(length), build)


PARKED_CAR_PREFABS = ["car_parked", "car_parked_white"]


def parked_car(colour_index):
    """A car standing still as scenery: one static body with no wheels to cast (a car
    bumping into it stops as at a wall), so a full lot costs little each step."""
    return PARKED_CAR_PREFABS[colour_index % len(PARKED_CAR_PREFABS)]


def parked_car_at(name, x, z, heading, colour_index):
    return obj(name, prefab=parked_car(colour_index), position=[x, 0, z], rotation=[0, heading, 0])
