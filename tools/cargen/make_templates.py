#!/usr/bin/env python3
"""Writes the car parameter files (assets/CarGen/*.json) and the car templates that use them
(assets/Resources/N_Car.json, assets/Resources/Traffic/*.json).

The shapes live here once: the generator (tools/cargen) builds the meshes from the parameter files at
load time, and the templates place lamps, anchors, calipers and needles where those parameters put the
matching geometry. 0_Car keeps its driving data: only its visual children are rewritten.

Run from the repository root: python3 tools/cargen/make_templates.py
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
ASSETS = os.path.join(ROOT, "assets")
ASPHALT = "MainCar Assets/Ground Materials/Asphalt"


# ---- shapes -------------------------------------------------------------------------------------
def hatch():
    return dict(type="Hatchback", length=3.95, width=1.72, groundY=-0.425, rideHeight=0.17, height=1.47,
                beltHeight=0.9, noseHeight=0.68, tailHeight=0.98, bonnetLength=0.88, windscreenRun=0.78,
                roofLength=1.45, rearWindowRun=0.72, tumblehome=0.8, wheelbase=2.45, track=1.45,
                wheelRadius=0.31, wheelWidth=0.19, wheelCenterY=-0.115, rim="Steel",
                paint=[0.78, 0.1, 0.07], rimColor=[0.75, 0.76, 0.78], caliperColor=[0.25, 0.25, 0.27],
                headLamp=[0.6, 0.6, 0.3, 0.13], tailLamp=[0.66, 0.86, 0.2, 0.2], exhaust=[-0.45, 0.2], doors=2)


def sedan():
    return dict(type="Sedan", length=4.65, width=1.82, groundY=-0.59, rideHeight=0.16, height=1.45,
                beltHeight=0.9, noseHeight=0.7, tailHeight=0.9, bonnetLength=1.15, windscreenRun=0.8,
                roofLength=1.35, rearWindowRun=0.62, tumblehome=0.8, wheelbase=2.75, track=1.56,
                wheelRadius=0.33, wheelWidth=0.22, wheelCenterY=-0.26, rim="FiveSpoke",
                paint=[0.16, 0.24, 0.42], rimColor=[0.8, 0.81, 0.83], caliperColor=[0.3, 0.3, 0.32],
                headLamp=[0.62, 0.6, 0.34, 0.11], tailLamp=[0.66, 0.76, 0.3, 0.12], exhaust=[-0.5, 0.2],
                twinExhaust=True, doors=2)


def suv():
    return dict(type="SUV", length=4.6, width=1.92, groundY=-0.74, rideHeight=0.28, height=1.78,
                beltHeight=1.12, noseHeight=0.96, tailHeight=1.5, bonnetLength=0.98, windscreenRun=0.62,
                roofLength=2.2, rearWindowRun=0.22, tumblehome=0.86, wheelbase=2.8, track=1.64,
                wheelRadius=0.38, wheelWidth=0.25, wheelCenterY=-0.36, rim="Multispoke",
                paint=[0.2, 0.3, 0.2], rimColor=[0.35, 0.36, 0.38], caliperColor=[0.3, 0.3, 0.32],
                headLamp=[0.64, 0.8, 0.32, 0.14], tailLamp=[0.76, 1.18, 0.14, 0.3], exhaust=[-0.55, 0.32],
                doors=2)


def coupe():
    return dict(type="Coupe", length=4.45, width=1.9, groundY=-0.5, rideHeight=0.11, height=1.22,
                beltHeight=0.84, noseHeight=0.6, tailHeight=0.86, bonnetLength=1.45, windscreenRun=0.72,
                roofLength=0.75, rearWindowRun=0.95, tumblehome=0.72, wheelbase=2.6, track=1.6,
                wheelRadius=0.33, wheelWidth=0.26, wheelCenterY=-0.17, rim="Multispoke",
                paint=[1.0, 0.36, 0.04], rimColor=[0.15, 0.15, 0.16], caliperColor=[0.85, 0.08, 0.05],
                paintedBumpers=True, headLamp=[0.66, 0.4, 0.3, 0.08], tailLamp=[0.62, 0.7, 0.34, 0.08],
                exhaust=[-0.35, 0.18], twinExhaust=True, doors=1)


def police():
    s = sedan()
    s.update(type="Police", paint=[0.93, 0.93, 0.94], rim="Steel", rimColor=[0.25, 0.25, 0.27])
    return s


def traffic(kind):
    base = dict(interior=False, stations=24)
    if kind == "SmallCar":
        base.update(type="SmallCar", length=3.5, width=1.62, groundY=-0.4, rideHeight=0.16, height=1.5,
                    beltHeight=0.9, noseHeight=0.7, tailHeight=1.0, bonnetLength=0.68, windscreenRun=0.72,
                    roofLength=1.55, rearWindowRun=0.3, tumblehome=0.82, wheelbase=2.3, track=1.38,
                    wheelRadius=0.29, wheelWidth=0.17, wheelCenterY=-0.11, rim="Steel",
                    paint=[0.3, 0.62, 0.78], headLamp=[0.56, 0.62, 0.26, 0.12], tailLamp=[0.62, 0.9, 0.16, 0.18],
                    exhaust=[-0.4, 0.2])
    elif kind == "Van":
        base.update(type="Van", length=5.2, width=1.98, groundY=-0.55, rideHeight=0.2, height=2.3,
                    beltHeight=1.1, noseHeight=0.95, tailHeight=2.2, bonnetLength=0.6, windscreenRun=0.65,
                    roofLength=3.75, rearWindowRun=0.08, tumblehome=0.93, wheelbase=3.3, track=1.7,
                    wheelRadius=0.34, wheelWidth=0.22, wheelCenterY=-0.21, rim="Steel",
                    paint=[0.92, 0.92, 0.9], headLamp=[0.68, 0.85, 0.28, 0.16], tailLamp=[0.86, 1.0, 0.14, 0.3],
                    exhaust=[-0.6, 0.22], doors=3)
    elif kind == "Taxi":
        base.update(sedan())
        base.update(type="Taxi", interior=False, stations=28, paint=[0.98, 0.78, 0.1], rim="Steel",
                    rimColor=[0.6, 0.6, 0.62])
    elif kind == "Bus":
        base.update(type="Bus", length=10.5, width=2.5, groundY=-0.7, rideHeight=0.3, height=3.1,
                    beltHeight=1.3, noseHeight=1.2, tailHeight=3.0, bonnetLength=0.1, windscreenRun=0.35,
                    roofLength=9.9, rearWindowRun=0.08, tumblehome=0.96, wheelbase=5.6, track=2.05,
                    wheelRadius=0.5, wheelWidth=0.3, wheelCenterY=-0.2, wheelbaseCenterZ=-0.6, rim="Steel",
                    paint=[0.85, 0.2, 0.15], rimColor=[0.7, 0.7, 0.72], headLamp=[0.95, 0.5, 0.3, 0.14],
                    tailLamp=[1.0, 0.6, 0.18, 0.3], exhaust=[-0.9, 0.25], doors=3)
    # Traffic cars are spawned with their origin on the lane, so the origin sits on the ground.
    base["wheelCenterY"] = round(base["wheelCenterY"] - base["groundY"], 3)
    base["groundY"] = 0.0
    return base


def interior(p):
    """Steering wheel and dial positions from the shape, left-hand drive."""
    front = p["length"] / 2
    cowl = front - p["bonnetLength"]
    belt = p["groundY"] + p["beltHeight"] + 0.03 * (front - (cowl - 0.3)) / p["length"]
    x = -0.36 if p["width"] < 1.8 else -0.4
    p["driverX"] = x
    p["steeringWheel"] = [x, round(belt + 0.14, 3), round(cowl - 0.7, 3)]
    p["dials"] = [x, round(belt + 0.09, 3), round(cowl - 0.43, 3)]
    return p


# ---- template pieces ----------------------------------------------------------------------------
def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None):
    o = {"name": name}
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    if active is not None:
        o["active"] = active
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(car, part, materials, color=None, shadows=True):
    r = {"type": "MeshRenderer", "materials": materials}
    if color is not None:
        r["color"] = color
    if not shadows:
        r["castShadows"] = False
    return [{"type": "MeshFilter", "mesh": f"CarGen/{car}/{part}"}, r]


def light(kind, color, intensity, rng, spot=None):
    c = {"type": "Light", "enabled": False, "lightType": kind, "color": color, "intensity": intensity, "range": rng}
    if spot:
        c["spotAngle"] = spot
    return c


def lamp_objects(car, p):
    g, zf, zr = p["groundY"], p["length"] / 2 + 0.02, -p["length"] / 2 - 0.02
    hx, hy, hw, hh = p["headLamp"]
    tx, ty, tw, th = p["tailLamp"]
    warm, red, amber = [1.0, 0.95, 0.85, 1], [1.0, 0.05, 0.02, 1], [1.0, 0.55, 0.05, 1]
    ch = []
    for side, s in (("L", -1), ("R", 1)):
        ch.append(obj(f"HeadLight_{side}", [s * hx, g + hy, zf], comps=[light("Spot", warm, 2.0, 50, 90)]))
    for side, s in (("L", -1), ("R", 1)):
        ch.append(obj(f"BrakeLight_{side}", [s * (tx + tw * 0.175), g + ty, zr], [0, 180, 0],
                      comps=[light("Point", red, 1.0, 3)]))
    for side, s in (("L", -1), ("R", 1)):
        ch.append(obj(f"ReverseLight_{side}", [s * (tx - tw * 0.325), g + ty, zr], [0, 180, 0],
                      comps=[light("Point", [1, 1, 1, 1], 1.0, 4)]))
    for name, s, front in (("FL", -1, True), ("FR", 1, True), ("RL", -1, False), ("RR", 1, False)):
        pos = [s * (hx + hw * 0.5 - 0.045), g + hy - hh * 0.5 - 0.03, zf] if front else \
              [s * tx, g + ty - th * 0.5 - 0.03, zr]
        ch.append(obj(f"Indicator_{name}", pos, None if front else [0, 180, 0], comps=[light("Point", amber, 1.0, 2)]))
    for part in ("Head", "Brake", "Reverse", "IndicatorL", "IndicatorR"):
        ch.append(obj(f"Glow_{part}", comps=mesh(car, f"Glow_{part}", ["LampGlow"], shadows=False)))
    return obj("Lights", children=ch)


def driver_eye(p):
    """The driver's eyes: below the roof, behind the wheel, in the seat's line."""
    roof_y = p["groundY"] + p["height"]
    return [p["driverX"], round(min(p["steeringWheel"][1] + 0.3, roof_y - 0.2), 3), round(p["steeringWheel"][2] - 0.5, 3)]


def wheel_layout(p):
    zf = p.get("wheelbaseCenterZ", 0.0) + p["wheelbase"] / 2
    zr = p.get("wheelbaseCenterZ", 0.0) - p["wheelbase"] / 2
    x = p["track"] / 2
    return {"FL": (-x, zf), "FR": (x, zf), "RL": (-x, zr), "RR": (x, zr)}


def visual_children(car, p, police_car=False):
    wl = wheel_layout(p)
    y = p["wheelCenterY"]
    models, calipers = [], []
    for k, (x, z) in wl.items():
        mirror = [-1, 1, 1] if x > 0 else None
        models.append(obj(f"Model{k}", [x, y, z], children=[
            obj("Wheel", scale=mirror, comps=mesh(car, "Wheel", ["Wheel"]))]))
        calipers.append(obj(f"Caliper{k}", [x, y, z], scale=mirror, comps=mesh(car, "Caliper", ["Trim"])))
    roof_z = (p["length"] / 2 - p["bonnetLength"] - p["windscreenRun"] - p["roofLength"] / 2)
    roof_y = p["groundY"] + p["height"]
    front = p["length"] / 2
    cowl = front - p["bonnetLength"]
    sw, dl = p["steeringWheel"], p["dials"]
    interior_children = [
        obj("Steering Wheel", sw, [-68, 0, 0], comps=mesh(car, "SteeringWheel", ["Interior"])),
        obj("Dials", children=[
            obj("RPM Needle", [dl[0] - 0.075, dl[1], dl[2] - 0.008], comps=mesh(car, "Needle", ["Interior"], shadows=False)),
            obj("Speed Needle", [dl[0] + 0.075, dl[1], dl[2] - 0.008], comps=mesh(car, "Needle", ["Interior"], shadows=False)),
        ]),
        # The camera looks back from the tail, so the glass shows the road behind rather than the cabin.
        obj("Mirror", [0, round(roof_y - 0.3, 3), round(-front - 0.05, 3)], [0, 180, 0], comps=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300, "depth": -1},
            {"type": "MainCar_Mirror", "surface": {"ref": "Body Model/Mirror Glass"}}]),
    ]
    ex, ey = p["exhaust"]
    ch = [
        obj("Body Model", children=[
            obj("Body", comps=mesh(car, "Body", ["Paint", "Glass", "Trim"], color=p["paint"] + [1])),
            obj("Mirror Glass", comps=mesh(car, "Mirrors", ["MirrorGlass"], shadows=False)),
        ]),
        obj("Models", children=models),
        obj("Calipers", children=calipers),
        lamp_objects(car, p),
        obj("Exhaust", [ex, p["groundY"] + ey, -front - 0.06], [0, 180, 0]),
        obj("Interior", children=interior_children),
    ]
    if police_car:
        hw = p["width"] / 2 * p["tumblehome"] * 0.75
        by = roof_y + 0.09
        ch.append(obj("Siren", children=[
            obj("Red Lights", children=[obj("Red Light", [-hw * 0.5, by + 0.06, roof_z],
                                            comps=[light("Point", [1, 0.05, 0.05, 1], 3.0, 12)])]),
            obj("Blue Lights", children=[obj("Blue Light", [hw * 0.5, by + 0.06, roof_z],
                                             comps=[light("Point", [0.1, 0.25, 1, 1], 3.0, 12)])]),
            obj("Glow_BarRed", comps=mesh(car, "Glow_BarRed", ["LampGlow"], shadows=False)),
            obj("Glow_BarBlue", comps=mesh(car, "Glow_BarBlue", ["LampGlow"], shadows=False)),
            obj("Siren Speaker", [0, by, roof_z + 0.1]),
        ]))
    return ch


def wheel_collider(pos, radius, mass, susp, spring, damper, target, fwd_stiff=1.0, side_stiff=1.0, game=True):
    extra = [{"type": "Main_WheelCollider"}] if game else []
    return obj(pos[0], pos[1], comps=[{
        "type": "WheelCollider", "radius": radius, "mass": mass, "suspensionDistance": susp,
        "suspensionSpring": {"spring": spring, "damper": damper, "targetPosition": target},
        "wheelDampingRate": 0.25,
        "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8, "asymptoteValue": 0.5,
                            "stiffness": fwd_stiff},
        "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5,
                             "asymptoteValue": 0.75, "stiffness": side_stiff}}] + extra)


def controller_refs():
    r = {}
    for k in ("FL", "FR", "RL", "RR"):
        side = {"FL": "FrontLeft", "FR": "FrontRight", "RL": "RearLeft", "RR": "RearRight"}[k]
        r[f"{side}WheelTransform"] = {"ref": f"Models/Model{k}"}
        r[f"{side}WheelCollider"] = {"ref": f"Wheel Colliders/Wheel{k}"}
    r["COM"] = {"ref": "COM"}
    r["SteeringWheel"] = {"ref": "Interior/Steering Wheel"}
    r["steeringWheelRotateAround"] = "YAxis"
    return r


# Each car's engine voice from the synthesised sound set (tools/clipgen/SoundSet.json).
ENGINE_VOICE = {"0_Car": "Engine_I4", "1_Car": "Engine_I6", "2_Car": "Engine_V8_Heavy", "3_Car": "Engine_I6_Sport",
                "4_Car": "Engine_V8"}


def audio(name):
    v = "Audio/" + ENGINE_VOICE[name]
    # Three layers, each voice with its own off-throttle loops.
    return {"audioType": "ThreeSource", "autoCreateEngineOffSounds": False, "engineStartClip": f"{v}/Start", "engineClipIdle": f"{v}/Idle", "engineClipLow": f"{v}/LowOn",
            "engineClipMed": f"{v}/MediumOn", "engineClipHigh": f"{v}/HighOn", "engineClipLowOff": f"{v}/LowOff",
            "engineClipMedOff": f"{v}/MediumOff", "engineClipHighOff": f"{v}/HighOff"}


def player_template(name, p, drive, suspension, police_car=False):
    """A new player car: rigid body, collider, controller with `drive`, wheels, visuals, anchors."""
    wl = wheel_layout(p)
    g, h = p["groundY"], p["height"]
    bottom = g + p["rideHeight"]
    size = [round(p["width"] - 0.04, 3), round(h - p["rideHeight"] - 0.25, 3), round(p["length"] - 0.05, 3)]
    center = [0, round(bottom + size[1] / 2, 3), 0]
    mass = drive.pop("_mass")
    ctrl = {"type": "MainCarControllerVV3", **controller_refs(), **drive, **audio(name)}
    wy = p["wheelCenterY"] + suspension["rest"]
    colliders = [wheel_collider((f"Wheel{k}", [x, wy, z]), p["wheelRadius"], suspension["mass"], suspension["travel"],
                                suspension["spring"], suspension["damper"], suspension["target"])
                 for k, (x, z) in wl.items()]
    front = p["length"] / 2
    cowl = front - p["bonnetLength"]
    eye = driver_eye(p)
    children = [obj("COM", [0, round(g + 0.45, 3), 0.1])] + visual_children(name, p, police_car)
    children.insert(3, obj("Wheel Colliders", children=colliders))
    children += [obj("Hood Camera", eye, comps=[{"type": "MainCar_HoodCamera"}]),
                 obj("Wheel Camera", [round(p["width"] / 2 + 0.45, 3), round(g + 0.6, 3), round(-0.2, 3)],
                     comps=[{"type": "MainCar_WheelCamera"}])]
    return {"name": name, "tag": "Player", "components": [
        {"type": "RigidBody", "mass": mass, "drag": 0.005, "angularDrag": 0.05},
        {"type": "BoxCollider", "center": center, "size": size, "material": ASPHALT}, ctrl], "children": children}


def keep_driving_data(path, name, p):
    """0_Car: keep every root component and the physics wheels; rebuild what it looks like."""
    with open(path) as f:
        t = json.load(f)
    keep = {c["name"]: c for c in t["children"] if c["name"] in ("COM", "Wheel Colliders", "Hood Camera", "Wheel Camera")}
    ch = [keep["COM"]] + visual_children(name, p)
    ch.insert(3, keep["Wheel Colliders"])
    front = p["length"] / 2
    hood = keep["Hood Camera"]
    hood["position"] = driver_eye(p)
    ch += [hood, keep["Wheel Camera"]]
    t["children"] = ch
    for c in t["components"]:
        if c["type"] == "MainCarControllerVV3":
            c["SteeringWheel"] = {"ref": "Interior/Steering Wheel"}
    return t


def traffic_template(kind, p, mass, power, limit):
    car = f"Traffic{kind}"
    wl = wheel_layout(p)
    names = {"FR": "frontRight", "FL": "frontLeft", "RR": "backRight", "RL": "backLeft"}
    y = p["wheelCenterY"]
    models = []
    colliders = []
    for k in ("FR", "FL", "RR", "RL"):
        x, z = wl[k]
        mirror = [-1, 1, 1] if x > 0 else None
        models.append(obj(names[k], [x, y, z], children=[obj("Wheel", scale=mirror, comps=mesh(car, "Wheel", ["Wheel"]))]))
        # The traffic driver is tuned for a firm, heavily damped car that steers calmly (not a sports chassis).
        c = wheel_collider((names[k], [x, y + 0.1, z]), p["wheelRadius"], 40, 0.2, 120000, 9000, 0.5, game=False)
        w = c["components"][0]
        w["wheelDampingRate"] = 1.0
        w["forwardFriction"] = {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8, "asymptoteValue": 0.6,
                                "stiffness": 1.2}
        w["sidewaysFriction"] = {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5,
                                 "asymptoteValue": 0.8, "stiffness": 1.2}
        colliders.append(c)
    g = p["groundY"]
    bottom = g + p["rideHeight"]
    size = [round(p["width"] - 0.04, 3), round(p["height"] - p["rideHeight"] - 0.15, 3), round(p["length"] - 0.05, 3)]
    lamps = lamp_objects(car, p)
    glow = {c["name"]: c for c in lamps["children"]}
    hy = p["groundY"] + p["headLamp"][1]
    return {"name": car, "components": [
        {"type": "RigidBody", "mass": 4000, "drag": 0.01, "angularDrag": 0.5, "interpolate": True},
        {"type": "BoxCollider", "center": [0, round(bottom + size[1] / 2, 3), 0], "size": size, "material": ASPHALT},
        traffic_car(120, 30)],  # the driver tuning the traffic tests were made with
        "children": [
            obj("Body Model", children=[obj("Body", comps=mesh(car, "Body", ["Paint", "TintedGlass", "Trim"],
                                                                   color=p["paint"] + [1]))]),
            obj("Models", children=models),
            obj("Wheel Colliders", children=colliders),
            # Shown while braking and blinking: the traffic logic switches these objects on and off.
            obj("BreakLight", active=False, children=[glow["Glow_Brake"]]),
            obj("LightLeft", active=False, children=[glow["Glow_IndicatorL"]]),
            obj("LightRight", active=False, children=[glow["Glow_IndicatorR"]]),
            # The forward rays start at the front bumper: from the front axle, a bus's 3 m overhang was
            # blind and it ran into the queue at red lights.
            obj("RayC1", [-0.6, 0.5, round(p["length"] / 2 - 0.1, 3)]),
            obj("RayC2", [0.6, 0.5, round(p["length"] / 2 - 0.1, 3)]),
            obj("Head Lights", [0, round(hy, 3), round(p["length"] / 2, 3)]),
        ],
        "_traffic": {"carPower": power, "limitSpeed": limit}}


def traffic_car(power, limit):
    """The traffic driver on a traffic template: lamps, forward rays, wheel models and colliders by name."""
    sides = ("frontRight", "frontLeft", "backRight", "backLeft")
    return {"type": "TrafficCar", "BreakLight": {"ref": "BreakLight"}, "LightLeft": {"ref": "LightLeft"},
            "LightRight": {"ref": "LightRight"}, "mRayC1": {"ref": "RayC1"}, "mRayC2": {"ref": "RayC2"},
            "wheel": [{"ref": f"Models/{s}"} for s in sides],
            "wCollider": [{"ref": f"Wheel Colliders/{s}"} for s in sides],
            "wheelsTransforms": {s: {"ref": f"Models/{s}"} for s in sides},
            "carSetting": {"carPower": power, "brakePower": 8, "limitSpeed": limit, "maxSteerAngle": 35},
            "shiftCentre": [0, 0.25, 0]}


def write(path, data):
    data = dict(data)
    data.pop("_traffic", None)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def write_params(name, p):
    with open(os.path.join(ASSETS, "CarGen", f"{name}.json"), "w") as f:
        json.dump(p, f, indent=2)
        f.write("\n")


def wheels_suspension(mass, radius_mass):
    # Spring rate for ~1.6 Hz ride at a quarter of the mass; damping ratio ~0.35.
    import math
    k = (2 * math.pi * 1.6) ** 2 * mass / 4
    c = 2 * 0.35 * math.sqrt(k * mass / 4)
    rest = 0.25 * 0.4  # the wheel collider sits above the model by part of its travel
    return dict(spring=round(k, -2), damper=round(c, -1), target=0.4, travel=0.25, mass=radius_mass, rest=rest)


def main():
    cars = {"0_Car": hatch(), "1_Car": sedan(), "2_Car": suv(), "3_Car": coupe(), "4_Car": police()}
    for name, p in cars.items():
        interior(p)
        write_params(name, p)
    res = os.path.join(ASSETS, "Resources")
    write(os.path.join(res, "0_Car.json"), keep_driving_data(os.path.join(res, "0_Car.json"), "0_Car", cars["0_Car"]))

    drives = {
        # Sedan "Arden Vela": 2.5 l six, 300 N m, rear drive.
        "1_Car": dict(_mass=1480, wheelTypeChoise="RWD", maxspeed=225, brakeTorque=1800, steerAngle=36,
                      highspeedsteerAngle=7, highspeedsteerAngleAtspeed=160, antiRollFrontHorizontal=4000,
                      antiRollRearHorizontal=3000, downForce=12, maxEngineTorque=300, maxEngineTorqueAtRPM=4500,
                      minEngineRPM=800, maxEngineRPM=6800, engineInertia=0.15, totalGears=6, finalRatio=3.45,
                      gearShiftUpRPM=6200, gearShiftingDelay=0.25, fuelTankCapacity=60, fuelTank=60,
                      ABS=True, TCS=True, ESP=True),
        # SUV "Koba Terra": 3.0 l diesel, 450 N m low down, all-wheel drive, heavy.
        "2_Car": dict(_mass=2050, wheelTypeChoise="AWD", maxspeed=195, brakeTorque=2600, steerAngle=34,
                      highspeedsteerAngle=6, highspeedsteerAngleAtspeed=140, antiRollFrontHorizontal=6000,
                      antiRollRearHorizontal=5000, downForce=8, maxEngineTorque=450, maxEngineTorqueAtRPM=2800,
                      minEngineRPM=750, maxEngineRPM=4800, engineInertia=0.2, totalGears=6, finalRatio=3.9,
                      gearShiftUpRPM=4300, gearShiftingDelay=0.35, fuelTankCapacity=75, fuelTank=75,
                      ABS=True, TCS=True, ESP=True),
        # Coupe "Vesta GT": 4.0 l V8, 480 N m, rear drive, light.
        "3_Car": dict(_mass=1390, wheelTypeChoise="RWD", maxspeed=285, brakeTorque=1600, steerAngle=34,
                      highspeedsteerAngle=6, highspeedsteerAngleAtspeed=180, antiRollFrontHorizontal=6000,
                      antiRollRearHorizontal=4500, downForce=25, maxEngineTorque=480, maxEngineTorqueAtRPM=5200,
                      minEngineRPM=900, maxEngineRPM=7800, engineInertia=0.12, totalGears=6, finalRatio=3.0,
                      gearShiftUpRPM=7300, gearShiftingDelay=0.2, fuelTankCapacity=65, fuelTank=65,
                      ABS=True, TCS=True, ESP=True),
        # Police "Arden Vela Interceptor": the sedan with the big engine, all-wheel drive.
        "4_Car": dict(_mass=1620, wheelTypeChoise="AWD", maxspeed=240, brakeTorque=1950, steerAngle=36,
                      highspeedsteerAngle=7, highspeedsteerAngleAtspeed=160, antiRollFrontHorizontal=4500,
                      antiRollRearHorizontal=3500, downForce=12, maxEngineTorque=400, maxEngineTorqueAtRPM=4400,
                      minEngineRPM=800, maxEngineRPM=6600, engineInertia=0.15, totalGears=6, finalRatio=3.55,
                      gearShiftUpRPM=6100, gearShiftingDelay=0.25, fuelTankCapacity=70, fuelTank=70,
                      ABS=True, TCS=True, ESP=True),
    }
    for name in ("1_Car", "2_Car", "3_Car", "4_Car"):
        p = cars[name]
        d = copy.deepcopy(drives[name])
        susp = wheels_suspension(d["_mass"], 20 if name != "2_Car" else 28)
        write(os.path.join(res, f"{name}.json"), player_template(name, p, d, susp, police_car=(name == "4_Car")))

    tr = {"SmallCar": (traffic("SmallCar"), 1050, 100, 40), "Van": (traffic("Van"), 2100, 160, 35),
          "Taxi": (traffic("Taxi"), 1450, 130, 40), "Bus": (traffic("Bus"), 11000, 900, 30)}
    for kind, (p, mass, power, limit) in tr.items():
        name = f"Traffic{kind}"
        p = dict(p)
        p.setdefault("driverX", -0.36)
        write_params(name, p)
        write(os.path.join(res, "Traffic", f"{name}.json"), traffic_template(kind, p, mass, power, limit))
    write_wheel_choices()


def write_wheel_choices():
    """The rims a player can fit: one template per design on a nominal 0.33 m wheel, and the list."""
    p = sedan()
    p.update(type="Rims", interior=False)
    interior(p)
    write_params("Rims", p)
    os.makedirs(os.path.join(ASSETS, "Resources", "Wheels"), exist_ok=True)
    entries = []
    for rim in ("FiveSpoke", "Multispoke", "Dish", "Steel"):
        name = f"Wheel_{rim}"
        write(os.path.join(ASSETS, "Resources", "Wheels", f"{name}.json"),
              {"name": name, "components": mesh("Rims", name, ["Wheel"])})
        entries.append({"wheel": f"Wheels/{name}"})
    write(os.path.join(ASSETS, "Resources", "MainCar Assets", "MainCar_ChangableWheels.json"), {"wheels": entries})


if __name__ == "__main__":
    main()
