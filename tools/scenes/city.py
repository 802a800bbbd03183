"""The city the parking levels sit in: a 4 x 4 grid of blocks between five roads each way,
with two parking lots on the south side, and the ground around it.

Map: x east, z south (a car facing yaw 0 heads north, -z). Road centre lines at -128, -64,
0, 64 and 128 both ways, 12 m wide (a 3.8 m lane each way and a 2.2 m parking strip at
each kerb); blocks are 52 m squares between them. Traffic loops stay north of z = 6; the
two lots are the blocks centred at (-32, 96) and (32, 96).
"""
from palette import (ASPHALT, AWNINGS, FLOWERS, GLASS, GLASS_DARK, GRASS, GRASS_DARK, HOUSE_ROOFS, KERB,
                     LINE_WHITE, LINE_YELLOW, LOT_ASPHALT, PAVEMENT, ROOF, WALLS, WATER, POLE, LAMP_LIGHT,
                     CONCRETE)
import props
from scene_json import block, box_collider, obj, shape, solid, write_prefab, yaw

ROADS = [-128, -64, 0, 64, 128]
ROAD_WIDTH = 12.0
BLOCK = 52.0
BLOCK_CENTRES = [-96, -32, 32, 96]
LANE_OFFSET = 1.9      # lane centre from the road's centre line
PARKING_OFFSET = 4.9   # a kerbside parked car's centre from the road's centre line
SLAB = 0.15            # pavement height
HALF = BLOCK / 2

LOT_A = (-32.0, 96.0)
LOT_B = (32.0, 96.0)

# Which block stands where, row by row from the north.
LAYOUT = [
    ["downtown_a", "downtown_b", "shops", "downtown_a"],
    ["shops", "park", "downtown_b", "shops"],
    ["houses", "shops", "houses", "park"],
    ["houses", "lot", "lot", "houses"],
]
TURNS = [[0, 90, 180, 270], [90, 0, 180, 0], [0, 180, 90, 270], [180, None, None, 0]]


# ---- Pieces of a block ----

def pavement():
    kerb = [block("KerbN", [0, SLAB / 2, -HALF + 0.15], [BLOCK, SLAB + 0.01, 0.3], KERB),
            block("KerbS", [0, SLAB / 2, HALF - 0.15], [BLOCK, SLAB + 0.01, 0.3], KERB),
            block("KerbW", [-HALF + 0.15, SLAB / 2, 0], [0.3, SLAB + 0.01, BLOCK], KERB),
            block("KerbE", [HALF - 0.15, SLAB / 2, 0], [0.3, SLAB + 0.01, BLOCK], KERB)]
    return solid("Pavement", [0, SLAB / 2, 0], [BLOCK, SLAB, BLOCK], PAVEMENT, children=kerb)


def tower(name, x, z, w, d, h, wall, band_every=3.6):
    """An office tower with glass bands around it and plant on the roof."""
    bands = []
    y = 2.6
    n = 1
    while y < h - 1.5:
        bands.append(block("Windows%d" % n, [0, y - h / 2, 0], [w + 0.12, 1.5, d + 0.12], GLASS))
        y += band_every
        n += 1
    top = [block("RoofCap", [0, h / 2 + 0.25, 0], [w + 0.3, 0.5, d + 0.3], ROOF),
           block("RoofUnit", [w * 0.15, h / 2 + 1.3, -d * 0.1], [w * 0.35, 1.6, d * 0.3], CONCRETE)]
    return solid(name, [x, SLAB + h / 2, z], [w, h, d], wall, children=bands + top)


def shop(name, x, z, w, d, h, wall, awning, facing):
    """A low shop with a shop window and an awning on the side facing the street.
    `facing`: the yaw of the street side (0 north, 90 west, 180 south, 270 east)."""
    front = d / 2
    kids = [block("Window", [0, 1.6 - h / 2, -front - 0.02], [w * 0.7, 2.2, 0.08], GLASS_DARK),
            block("Awning", [0, 3.1 - h / 2, -front - 0.9], [w * 0.8, 0.15, 1.8], awning),
            block("Sign", [0, h / 2 - 0.9, -front - 0.06], [w * 0.5, 0.9, 0.1], LINE_WHITE),
            block("Parapet", [0, h / 2 + 0.25, 0], [w + 0.2, 0.5, d + 0.2], ROOF)]
    if h > 7:
        kids.append(block("UpperWindows", [0, h / 2 - 2.6, -front - 0.02], [w * 0.8, 1.4, 0.08], GLASS))
    return solid(name, [x, SLAB + h / 2, z], [w, h, d], wall, rotation=yaw(facing), children=kids)


def house(name, x, z, w, d, wall, roof, facing):
    h = 4.2
    side = (w / 2 + 0.5) / 0.7071
    kids = [block("Roof", [0, h / 2, 0], [side, side, d + 0.6], roof, rotation=[0, 0, 45]),
            block("Door", [0, 1.1 - h / 2, -d / 2 - 0.03], [1.1, 2.1, 0.08], (0.45, 0.28, 0.18)),
            block("WindowL", [-w * 0.3, 2.2 - h / 2, -d / 2 - 0.03], [1.3, 1.1, 0.08], GLASS),
            block("WindowR", [w * 0.3, 2.2 - h / 2, -d / 2 - 0.03], [1.3, 1.1, 0.08], GLASS)]
    return solid(name, [x, SLAB + h / 2, z], [w, h, d], wall, rotation=yaw(facing), children=kids)


def place(prefab, name, x, z, y=SLAB, facing=0):
    return obj(name, prefab=prefab, position=[x, y, z], rotation=yaw(facing))


def edge_lamps():
    """Lamp posts at the block's corners and halfway along two sides, arms over the road."""
    lamp = props.lamp()
    e = HALF - 1.2
    spots = [(-e, -e, 45), (e, -e, -45), (-e, e, 135), (e, e, -135), (0, -e, 0), (0, e, 180)]
    return [place(lamp, "Lamp%d" % (i + 1), x, z, facing=f) for i, (x, z, f) in enumerate(spots)]


def street_trees(sides=("N", "S", "E", "W"), spacing=13.0, variant=0):
    tree = props.tree(variant)
    e = HALF - 1.6
    out = []
    for side in sides:
        k = -HALF + 8
        while k <= HALF - 8 + 0.01:
            x, z = {"N": (k, -e), "S": (k, e), "W": (-e, k), "E": (e, k)}[side]
            if abs(k) > 3:  # keep the lamp at the side's middle free
                out.append(place(tree, "Tree%s%d" % (side, len(out) + 1), x, z))
            k += spacing
    return out


# ---- Blocks ----

def block_downtown(variant):
    if variant == "a":
        towers = [tower("TowerNW", -11.5, -11.5, 18, 18, 42, WALLS[1]),
                  tower("TowerNE", 11.5, -11.5, 18, 18, 27, WALLS[5]),
                  tower("TowerSW", -11.5, 11.5, 18, 18, 31, WALLS[6]),
                  tower("TowerSE", 11.5, 11.5, 18, 18, 48, WALLS[2])]
    else:
        towers = [tower("TowerN", 0, -11, 40, 18, 22, WALLS[0]),
                  tower("TowerSW", -11.5, 11.5, 18, 18, 36, WALLS[3]),
                  tower("TowerSE", 11.5, 11.5, 18, 18, 28, WALLS[7])]
    return obj("Block", about="Office towers on a pavement block.",
               children=[pavement()] + towers + edge_lamps())


def block_shops():
    shops = []
    n = 0
    for side, facing in (("N", 0), ("S", 180)):
        for i, x in enumerate((-15, 0, 15)):
            n += 1
            z = -17 if side == "N" else 17
            shops.append(shop("Shop%d" % n, x, z, 13, 10, 6 + 3 * ((n * 7) % 3), WALLS[(n * 3) % len(WALLS)],
                              AWNINGS[n % len(AWNINGS)], facing))
    for side, facing in (("W", 90), ("E", 270)):
        for z in (-6.5, 6.5):
            n += 1
            x = -17 if side == "W" else 17
            shops.append(shop("Shop%d" % n, x, z, 12, 10, 6 + 3 * ((n * 5) % 3), WALLS[(n * 3) % len(WALLS)],
                              AWNINGS[n % len(AWNINGS)], facing))
    yard = [place(props.tree(0), "CourtTree1", -4, 0), place(props.tree(0), "CourtTree2", 4, 2),
            place(props.bench(), "CourtBench", 0, -3)]
    return obj("Block", about="Shops round a courtyard, awnings over the pavement.",
               children=[pavement()] + shops + yard + edge_lamps())


def block_houses():
    houses = []
    n = 0
    for z, facing in ((-15.5, 0), (15.5, 180)):
        for x in (-16.5, -5.5, 5.5, 16.5):
            n += 1
            houses.append(house("House%d" % n, x, z, 8, 8, WALLS[(n * 5) % len(WALLS)],
                                HOUSE_ROOFS[n % len(HOUSE_ROOFS)], facing))
    garden = [obj("Lawn", children=[block("Grass", [0, SLAB + 0.01, 0], [44, 0.02, 14], GRASS)])]
    garden += [place(props.tree(n % 2), "GardenTree%d" % (n + 1), x, z)
               for n, (x, z) in enumerate(((-18, 0), (-9, 3), (0, -2), (9, 2), (18, -1)))]
    garden += [place(props.flower_bed(i), "Flowers%d" % (i + 1), x, 5.5) for i, x in enumerate((-13, 4, 13))]
    return obj("Block", about="Houses with gardens.",
               children=[pavement()] + houses + garden + edge_lamps())


def block_park():
    lawn = block("Lawn", [0, SLAB + 0.01, 0], [46, 0.02, 46], GRASS_DARK)
    paths = [block("PathNS", [0, SLAB + 0.02, 0], [3.2, 0.02, 46], PAVEMENT),
             block("PathEW", [0, SLAB + 0.02, 0], [46, 0.02, 3.2], PAVEMENT)]
    fountain = solid("Fountain", [0, SLAB + 0.35, 0], [7, 0.7, 7], CONCRETE, children=[
        block("Water", [0, 0.36, 0], [6.2, 0.02, 6.2], WATER),
        shape("Column", "cylinder", [0, 1.1, 0], [0.8, 2.2, 0.8], CONCRETE),
        shape("Bowl", "cylinder", [0, 2.2, 0], [2.4, 0.3, 2.4], CONCRETE),
        shape("Spray", "sphere", [0, 2.6, 0], [1.2, 0.8, 1.2], WATER)])
    trees = []
    for i, (x, z) in enumerate(((-16, -16), (-8, -18), (16, -15), (9, -19), (-17, 9), (-10, 17),
                                (15, 10), (18, 17), (8, 16), (-18, -5), (17, -5), (-5, 12))):
        trees.append(place(props.tree(i % 2), "ParkTree%d" % (i + 1), x, z))
    extras = [place(props.bench(), "Bench1", -6, -2.6), place(props.bench(), "Bench2", 6, 2.6, facing=180),
              place(props.flower_bed(0), "Flowers1", -6, 6), place(props.flower_bed(2), "Flowers2", 6, -6)]
    return obj("Block", about="A park with a fountain.",
               children=[pavement(), lawn] + paths + [fountain] + trees + extras + edge_lamps())


def lot():
    """A parking lot at road level: a hedge round it with the gate on the north side, bays
    painted along its west edge with a few cars in them, lamps and a P sign. The levels
    bring their own bays, cones and cars into the space east of the painted row."""
    surface = block("Surface", [0, 0.004, 0], [BLOCK - 1, 0.01, BLOCK - 1], LOT_ASPHALT)
    hedges = [place(props.hedge_segment(52), "HedgeS", 0, HALF - 0.5, y=0),
              place(props.hedge_segment(20), "HedgeNW", -16, -HALF + 0.5, y=0),
              place(props.hedge_segment(20), "HedgeNE", 16, -HALF + 0.5, y=0),
              place(props.hedge_segment(50), "HedgeW", -HALF + 0.5, 0, y=0, facing=90),
              place(props.hedge_segment(50), "HedgeE", HALF - 0.5, 0, y=0, facing=90)]
    row = []
    for i in range(13):
        z = -19.6 + i * 3.0
        row.append(block("BayLine%d" % (i + 1), [-22.0, 0.012, z - 1.5], [5.0, 0.01, 0.14], LINE_WHITE))
    row.append(block("BayLine14", [-22.0, 0.012, -19.6 + 13 * 3.0 - 1.5], [5.0, 0.01, 0.14], LINE_WHITE))
    cars = [props.parked_car_at("ParkedCar%d" % (i + 1), -22.2, -19.6 + bay * 3.0, f, c)
            for i, (bay, c, f) in enumerate(((1, 1, 90), (3, 0, 270), (7, 2, 90), (10, 5, 270)))]
    sign = obj("PSign", position=[7.5, 0, -HALF + 0.6], children=[
        shape("Post", "cylinder", [0, 1.6, 0], [0.16, 3.2, 0.16], POLE),
        block("Board", [0, 3.4, 0], [1.4, 1.4, 0.12], (0.15, 0.42, 0.88)),
        block("P", [0, 3.4, -0.07], [0.5, 0.9, 0.02], LINE_WHITE)])
    lamps = [place(props.lamp(), "Lamp%d" % (i + 1), x, z, y=0, facing=f)
             for i, (x, z, f) in enumerate(((-24.6, -24.6, 225), (24.6, -24.6, 135), (-24.6, 24.6, 315),
                                            (24.6, 24.6, 45)))]
    booth = solid("Booth", [-6.6, 1.3, -HALF + 2.4], [2.2, 2.6, 2.2], WALLS[7], children=[
        block("Window", [0, 0.3, -1.12], [1.6, 0.9, 0.05], GLASS), block("Roof", [0, 1.4, 0], [2.6, 0.2, 2.6],
                                                                       (0.15, 0.42, 0.88))])
    return obj("Lot", about="A parking lot; the levels add their own layout inside it.",
               children=[surface] + hedges + row + cars + [sign, booth] + lamps)


# ---- Roads ----

def road_segment():
    """Markings of one road between two crossings, along z, 52 m long: a dashed yellow
    centre line, the white lines of the parking strips and a zebra at each end."""
    kids = []
    z = -HALF + 5.5
    n = 0
    while z < HALF - 5.0:
        n += 1
        kids.append(block("Dash%d" % n, [0, 0.012, z + 1.5], [0.18, 0.01, 3.0], LINE_YELLOW))
        z += 6.0
    for side, x in (("W", -3.8), ("E", 3.8)):
        kids.append(block("Edge" + side, [x, 0.012, 0], [0.14, 0.01, BLOCK - 8], LINE_WHITE))
    for end, z in (("N", -HALF + 2.0), ("S", HALF - 2.0)):
        for i in range(5):
            kids.append(block("Zebra%s%d" % (end, i + 1), [-4.4 + i * 2.2, 0.012, z], [1.1, 0.01, 3.0], LINE_WHITE))
    return write_prefab("city_road", obj("Road", about="Markings of a road between two crossings, along z.",
                                         children=kids))


def roads():
    prefab = road_segment()
    out = []
    for x in ROADS:
        for z in BLOCK_CENTRES:
            out.append(obj("NS_%d_%d" % (x, z), prefab=prefab, position=[x, 0, z]))
    for z in ROADS:
        for x in BLOCK_CENTRES:
            out.append(obj("EW_%d_%d" % (x, z), prefab=prefab, position=[x, 0, z], rotation=yaw(90)))
    return obj("Roads", children=out)


def kerbside_cars():
    """Cars parked along the streets the traffic loops do not use, in the parking strips."""
    spots = [(-88, 64, 90, 0), (96, 64, 270, 1), (-64, 100, 0, 2), (64, 92, 180, 3), (0, 110, 0, 4),
             (-112, 128, 90, 5)]
    out = []
    for i, (x, z, facing, colour) in enumerate(spots):
        # Parked on the right-hand kerb of a car heading `facing`.
        dx, dz = {0: (PARKING_OFFSET, 0), 180: (-PARKING_OFFSET, 0), 90: (0, -PARKING_OFFSET),
                  270: (0, PARKING_OFFSET)}[facing]
        out.append(props.parked_car_at("KerbCar%d" % (i + 1), x + dx, z + dz, facing, colour))
    return obj("KerbsideCars", children=out)


def outskirts():
    """Trees scattered on the grass round the city so the edge of the map is a meadow."""
    out = []
    n = 0
    for i in range(-5, 6):
        for ring in (150, 176):
            for k, (x, z) in enumerate(((i * 27 + ring % 7, -ring), (i * 27 - 5, ring), (-ring, i * 27 + 4),
                                        (ring, i * 27 - 9))):
                n += 1
                out.append(obj("Tree%d" % n, prefab=props.tree((n * 3) % 2), position=[x, 0, z]))
    return obj("Outskirts", children=out)


def ground():
    """The asphalt under the whole city (tagged "road": what traffic should stand on) and a
    ring of meadow round it, each side its own static box."""
    extent = 2 * ROADS[-1] + ROAD_WIDTH
    meadow = 760.0
    strip = (meadow - extent) / 2
    mid = extent / 2 + strip / 2
    ring = [obj("Meadow" + side, position=[x, -1, z], components=[box_collider(size)])
            for side, x, z, size in (("N", 0, -mid, [meadow, 2, strip]), ("S", 0, mid, [meadow, 2, strip]),
                                     ("W", -mid, 0, [strip, 2, extent]), ("E", mid, 0, [strip, 2, extent]))]
    return obj("Ground", children=[
        obj("Asphalt", tag="road", position=[0, -1, 0], components=[box_collider([extent, 2, extent])],
            children=[block("Surface", [0, 0.995, 0], [extent, 0.01, extent], ASPHALT)]),
        block("Grass", [0, -0.02, 0], [meadow, 0.02, meadow], GRASS)] + ring)


BLOCK_BUILDERS = {
    "downtown_a": lambda: block_downtown("a"),
    "downtown_b": lambda: block_downtown("b"),
    "shops": block_shops,
    "houses": block_houses,
    "park": block_park,
}


def blocks():
    prefabs = {kind: write_prefab("city_block_" + kind, build()) for kind, build in BLOCK_BUILDERS.items()}
    lot_prefab = write_prefab("city_lot", lot())
    out = []
    for row, kinds in enumerate(LAYOUT):
        for col, kind in enumerate(kinds):
            x, z = BLOCK_CENTRES[col], BLOCK_CENTRES[row]
            if kind == "lot":
                name = "LotA" if x < 0 else "LotB"
                out.append(obj(name, prefab=lot_prefab, position=[x, 0, z]))
            else:
                out.append(obj("Block_%d_%d" % (x, z), prefab=prefabs[kind], position=[x, 0, z],
                               rotation=yaw(TURNS[row][col])))
    return out


def city(ai_cars):
    """The city root (`enviroment`): ground, roads, blocks, lots, parked cars, traffic."""
    return obj("City", about="Shown in every mode but pro parking.",
               children=[ground(), roads()] + blocks() + [kerbside_cars(), outskirts(), ai_cars])
