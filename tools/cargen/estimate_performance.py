#!/usr/bin/env python3
"""Hand estimates of 0-100 km/h and 100-0 km/h for the car templates, from their own data, to set
beside what `citydrive --headless --drive accel|brake --car N_Car` measures.

A point mass on four wheels: the torque curve as the controller builds it (keys at 0 rpm, the peak
and the rev limit, smooth tangents), the fixed gear table, shifts at gearShiftUpRPM with the shift
delay plus ~0.35 s of clutch take-up, ~85 % of the engine's wheel force left after driveline and
tyre slip, grip 0.9 x the driven axle's load with weight moving back under acceleration (centre of
mass 0.5 m up), rolling resistance 0.013 g and the body's linear drag. Braking: 0.85 g with ABS
unless the brakes are weaker than the tyres.

Run from the repository root: python3 tools/cargen/estimate_performance.py
"""
import json
import math
import os

RES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Resources")
GEARS = {5: [4.23, 2.52, 1.66, 1.22, 1.0], 6: [4.35, 2.5, 1.66, 1.23, 1.0, 0.85]}
SHARE = {"FWD": 0.58, "RWD": 0.5, "AWD": 1.0}


def load(name):
    with open(os.path.join(RES, name + ".json")) as f:
        t = json.load(f)
    comps = {c["type"]: c for c in t["components"]}
    ctrl, body = comps["MainCarControllerVV3"], comps["RigidBody"]
    kids = {c["name"]: c for c in t["children"]}
    models = {m["name"]: m for m in kids["Models"]["children"]}
    wheel = kids["Wheel Colliders"]["children"][0]["components"][0]
    return dict(m=body["mass"], drag=body.get("drag", 0.0), T=ctrl["maxEngineTorque"], pk=ctrl["maxEngineTorqueAtRPM"],
                mn=ctrl["minEngineRPM"], mx=ctrl["maxEngineRPM"], f=ctrl["finalRatio"], r=wheel["radius"],
                g=GEARS[ctrl["totalGears"]], up=ctrl["gearShiftUpRPM"], dl=ctrl["gearShiftingDelay"],
                drive=ctrl["wheelTypeChoise"], Tb=ctrl["brakeTorque"],
                L=models["ModelFL"]["position"][2] - models["ModelRL"]["position"][2])


def torque_curve(c):
    keys = [(0.0, 0.0), (c["pk"], c["T"]), (c["mx"], c["T"] / 1.5)]
    tang = [keys[1][1] / keys[1][0], (keys[2][1] - keys[0][1]) / (keys[2][0] - keys[0][0]),
            (keys[2][1] - keys[1][1]) / (keys[2][0] - keys[1][0])]

    def torque(rpm):
        i = 0 if rpm <= c["pk"] else 1
        (x0, y0), (x1, y1) = keys[i], keys[i + 1]
        m0, m1, h = tang[i], tang[i + 1], x1 - x0
        u = (rpm - x0) / h
        return ((2 * u ** 3 - 3 * u ** 2 + 1) * y0 + (u ** 3 - 2 * u ** 2 + u) * h * m0 +
                (-2 * u ** 3 + 3 * u ** 2) * y1 + (u ** 3 - u ** 2) * h * m1)
    return torque


def zero_to_100(c):
    torque = torque_curve(c)
    v = t = a = shift = 0.0
    gi, dt = 0, 0.01
    while v < 100 / 3.6 and t < 60:
        rpm = max(c["mn"] * 1.6, v / (2 * math.pi * c["r"]) * 60 * c["g"][gi] * c["f"])
        transfer = a * 0.5 / (c["L"] * 9.81)
        share = SHARE[c["drive"]] + {"FWD": -transfer, "RWD": transfer}.get(c["drive"], 0.0)
        force = min(0.85 * torque(min(rpm, c["mx"])) * c["g"][gi] * c["f"] / c["r"], 0.9 * share * c["m"] * 9.81)
        if shift > c["dl"]:
            force *= 0.5
        elif shift > 0:
            force = 0.0
        if t < 0.5:
            force *= 0.5  # the launch: the clutch slips
        if shift > 0:
            shift -= dt
        elif rpm >= c["up"] and gi < len(c["g"]) - 1:
            gi += 1
            shift = c["dl"] + 0.35
        a = (force - 0.013 * c["m"] * 9.81 - max(c["drag"], 0.005) * c["m"] * v) / c["m"]
        v += a * dt
        t += dt
    return t


def hundred_to_0(c):
    decel = min(0.85 * 9.81, 4 * c["Tb"] / c["r"] / c["m"])
    v = 100 / 3.6
    return v * v / (2 * decel), v / decel


if __name__ == "__main__":
    for n in ("0_Car", "1_Car", "2_Car", "3_Car", "4_Car"):
        c = load(n)
        d, s = hundred_to_0(c)
        print(f"{n}: 0-100 {zero_to_100(c):.1f} s, 100-0 {d:.1f} m ({s:.1f} s)")
