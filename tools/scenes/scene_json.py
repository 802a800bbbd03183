"""Small builders for scene-file JSON: objects, meshes, colliders, UI widgets.

Every function returns plain dicts and lists in the shape the scene loader reads, so the
level and city modules read as layout, not as JSON plumbing.
"""
import json
import os

# Where the generated files go: the repository, or the folder SD_GENERATE_INTO names (the
# generated-content test writes a fresh copy there and compares it with the committed one).
ROOT = os.environ.get("SD_GENERATE_INTO") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREFABS = os.path.join(ROOT, "assets", "prefabs")
SCENES = os.path.join(ROOT, "assets", "scenes")


def r(value):
    """Rounds a coordinate so the files stay short and stable between runs."""
    value = round(float(value), 3)
    return int(value) if value == int(value) else value


def vec(v):
    return [r(x) for x in v]


def obj(name, position=None, rotation=None, scale=None, components=None, children=None,
        active=None, tag=None, prefab=None, about=None):
    o = {}
    if about:
        o["about"] = about
    o["name"] = name
    if prefab:
        o["prefab"] = prefab
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None and any(position):
        o["position"] = vec(position)
    if rotation is not None and any(rotation):
        o["rotation"] = vec(rotation)
    if scale is not None:
        o["scale"] = vec(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def yaw(degrees):
    return [0, degrees, 0]


def mesh(shape, color, shadow=False):
    c = {"type": "MeshRenderer", "mesh": shape, "color": vec(color)}
    if shadow:
        c["castShadow"] = True
    return c


def shape(name, kind, center, size, color, rotation=None, shadow=False):
    """A drawn shape with no collider: `center` is the middle of the shape."""
    return obj(name, position=center, rotation=rotation, scale=size, components=[mesh(kind, color, shadow)])


def block(name, center, size, color, rotation=None):
    return shape(name, "box", center, size, color, rotation)


def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": vec(size)}
    if center is not None and any(center):
        c["center"] = vec(center)
    if trigger:
        c["isTrigger"] = True
    return c


def solid(name, center, size, color, rotation=None, extra=None, tag=None, children=None):
    """A box that cars bump into: an unscaled object holding the collider, and its drawn
    shape as a scaled child, so the collider's size never depends on how scale is read."""
    kids = [block("Shape", [0, 0, 0], size, color)]
    if children:
        kids.extend(children)
    return obj(name, position=center, rotation=rotation, tag=tag,
               components=[box_collider(size)] + (extra or []), children=kids)


# ---- UI ----

def rect(anchor=(0.5, 0.5), size=(100, 100), offset=(0, 0), pivot=None):
    c = {"type": "UIRect", "anchor": [r(anchor[0]), r(anchor[1]), 0], "size": [r(size[0]), r(size[1]), 0]}
    if any(offset):
        c["offset"] = [r(offset[0]), r(offset[1]), 0]
    if pivot is not None:
        c["pivot"] = [r(pivot[0]), r(pivot[1]), 0]
    return c


def stretch():
    return {"type": "UIRect", "stretch": True}


def image(sprite, color=(1, 1, 1, 1)):
    return {"type": "Image", "sprite": sprite, "color": vec(color)}


def text(value, size=28, color=(1, 1, 1, 1), bold=False, align=None):
    c = {"type": "TextLabel", "text": value, "fontSize": size, "color": vec(color)}
    if bold:
        c["bold"] = True
    if align:
        c["align"] = align
    return c


def button(*bindings):
    return {"type": "Button", "onClick": list(bindings)}


def bind(target, operation, arg=None, type_name=None):
    b = {"target": target, "operation": operation}
    if arg is not None:
        b["arg"] = arg
    if type_name:
        b["type"] = type_name
    return b


# ---- Files ----

LINE = 110


def dumps(value, indent=0):
    """JSON with short lists and objects kept on one line, like the hand-written scenes."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= LINE or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(data) + "\n")


WRITTEN = set()
OWN_PREFIXES = ("city_", "level_", "hud_", "panel_")


def write_prefab(name, data):
    write_json(os.path.join(PREFABS, name + ".json"), data)
    WRITTEN.add(name)
    return name


def remove_stale_prefabs():
    """Deletes prefabs of this generator's families that this run did not write."""
    for file in sorted(os.listdir(PREFABS)):
        name, ext = os.path.splitext(file)
        if ext == ".json" and name.startswith(OWN_PREFIXES) and name not in WRITTEN:
            os.remove(os.path.join(PREFABS, file))


def write_scene(name, data):
    write_json(os.path.join(SCENES, name + ".json"), data)
