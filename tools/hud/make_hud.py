#!/usr/bin/env python3
"""Writes assets/Resources/UI/MainCar_HUD.json, the driving HUD and touch-control canvas.

The layout is for a landscape phone and scales with the screen (reference 1100x600 canvas units,
Expand: the whole layout stays on screen from 4:3 to 21:9). Pedals sit bottom right, the steering
controls bottom left, the gauges bottom centre and the dashboard buttons along the top.
Run from the repository root: python3 tools/hud/make_hud.py
"""
import json
import os

PANEL = [0.06, 0.07, 0.09, 0.62]
FRAME = [1, 1, 1, 0.85]
WHITE = [1, 1, 1, 1]
DIM = [0.1, 0, 0, 1]
GAS = [0.2, 0.75, 0.35, 0.95]
BRAKE = [0.85, 0.25, 0.2, 0.95]
RIB = [0.05, 0.06, 0.07, 0.75]


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos,
            "sizeDelta": size, "pivot": pivot if pivot else [0.5, 0.5]}


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def group(name, children, active=True):
    # A group fills its parent so its children keep their own anchors.
    return node(name, [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
                children, active)


def icon(glyph=None, label=None, size=None, color=WHITE, fill=PANEL, thickness=0.08):
    s = {"type": "UIShape", "kind": "Icon", "color": color, "fillColor": fill, "cornerRadius": 0.22,
         "thickness": thickness}
    if glyph:
        s["glyph"] = glyph
    if label:
        s["label"] = label
        s["labelSize"] = size or 20
    return s


def dash_button(name, button_type, pos, glyph=None, label=None, anchor=(0, 1)):
    return node(name, [rect(list(anchor), pos, [60, 60]), icon(glyph, label, 21),
                       {"type": "Button"}, {"type": "MainCar_UIDashboardButton", "_buttonType": button_type}])


def top_buttons():
    left = [("Engine", "Start", "Power", None), ("Headlights", "Headlights", "Headlight", None),
            ("Left Indicator", "LeftIndicator", "ArrowLeft", None), ("Hazard Lights", "HazardLights", "Hazard", None),
            ("Right Indicator", "RightIndicator", "ArrowRight", None)]
    right = [("ABS", "ABS", None, "ABS"), ("ESP", "ESP", None, "ESP"), ("TCS", "TCS", None, "TCS"),
             ("Steering Helper", "SH", None, "SH"), ("Change Camera", "ChangeCamera", "Camera", None)]
    # Replay controls on a second row, so the top centre stays clear for the rear-view mirror.
    second = [("Slow Motion", "SlowMo", "Clock", None), ("Record", "Record", "Record", None),
              ("Replay", "Replay", "Play", None), ("Stop Replay", "Neutral", "Stop", None)]
    kids = []
    for i, (name, t, glyph, label) in enumerate(left):
        kids.append(dash_button(name, t, [20 + 30 + i * 68, -20 - 30], glyph, label, (0, 1)))
    for row, buttons in enumerate((right, second)):
        n = len(buttons)
        for i, (name, t, glyph, label) in enumerate(buttons):
            kids.append(dash_button(name, t, [-20 - 30 - (n - 1 - i) * 68, -20 - 30 - row * 68], glyph, label, (1, 1)))
    kids.append(node("Recording", [rect([0.5, 1], [0, -150], [200, 34]),
                                   {"type": "Text", "text": "", "fontSize": 24, "alignment": "MiddleCenter",
                                    "color": [1, 0, 0, 1]}]))
    kids.append(node("Info", [rect([0.5, 1], [0, -190], [600, 34]),
                              {"type": "Text", "text": "", "fontSize": 22, "alignment": "MiddleCenter"},
                              {"type": "MainCar_InfoLabel"}]))
    return group("Top Buttons", kids)


def gauge(name, centre, radius, dial, needle_len, needle_name, start, children=(), anchor=(0.5, 0)):
    face = {"type": "UIShape", "kind": "Dial", "color": [1, 1, 1, 0.9], "accentColor": [0.92, 0.94, 1, 1],
            "fillColor": [0.03, 0.04, 0.06, 0.72], "thickness": 0.06, "startAngle": start}
    face.update(dial)
    needle = node(needle_name, [rect([0.5, 0.5], [0, 0], [max(radius * 0.07, 4), needle_len], [0.5, 0.12]),
                                {"type": "UIShape", "kind": "Needle", "color": [1, 0.32, 0.12, 1],
                                 "accentColor": [0.85, 0.85, 0.9, 1], "raycastTarget": False}])
    # The pivot turns the needle's rest direction to the start of the scale; the needle's own z is the reading.
    pivot = {"name": "Needle Pivot", "rotation": [0, 0, -start],
             "components": [rect([0.5, 0.5], [0, 0], [0, 0])], "children": [needle]}
    face["raycastTarget"] = False
    return node(name, [rect(list(anchor), centre, [2 * radius, 2 * radius]), face], list(children) + [pivot])


def label(name, pos, size, font, text="", color=WHITE, align="MiddleCenter"):
    return node(name, [rect([0.5, 0.5], pos, size), {"type": "Text", "text": text, "fontSize": font,
                                                    "alignment": align, "color": color}])


def lamp(name, pos, glyph=None, text=None, color=WHITE):
    return node(name, [rect([0.5, 0], pos, [52, 36]),
                       icon(glyph, text, 18, color, [0.03, 0.04, 0.06, 0.55], 0.07) | {"raycastTarget": False}])


def gauges():
    speedo = gauge("Speedometer", [0, 112], 100,
                   {"sweep": 240, "minValue": 0, "maxValue": 240, "majorTicks": 6, "minorTicks": 3,
                    "labelSize": 16}, 88, "Speed Needle", -120,
                   [label("Speed", [0, -46], [120, 60], 27, "0\nKMH"),
                    label("Gear", [0, 40], [60, 34], 28, "N", [1, 0.78, 0.25, 1])])
    rev = gauge("Rev Counter", [-190, 92], 80,
                {"sweep": 180, "minValue": 0, "maxValue": 9000, "majorTicks": 9, "minorTicks": 1,
                 "labelDivisor": 1000, "labelSize": 16, "redFrom": 6000}, 70, "RPM Needle", -90,
                [label("RPM", [0, -28], [110, 28], 22, "0"), label("RPM Unit", [0, -52], [110, 20], 16, "rpm",
                                                                    [0.8, 0.82, 0.9, 1])])
    small = [("Turbo Gauge", "Turbo Needle", 0, 30, [150, 150]), ("NOS Gauge", "NOS Needle", 0, 100, [240, 150]),
             ("Heat Gauge", "Heat Needle", 0, 110, [150, 62]), ("Fuel Gauge", "Fuel Needle", 0, 1, [240, 62])]
    kids = [speedo, rev]
    for gname, nname, lo, hi, pos in small:
        title = gname.split()[0].upper()
        red = {"Heat Gauge": 100}.get(gname, 1e30)
        kids.append(gauge(gname, pos, 40,
                          {"sweep": 270, "minValue": lo, "maxValue": hi, "majorTicks": 4, "minorTicks": 0,
                           "redFrom": red}, 34, nname, -135,
                          [label("Title", [0, -22], [80, 18], 15, title, [0.8, 0.82, 0.9, 1])]))
    lamps = [("Left Indicator Lamp", "ArrowLeft", None), ("ABS Lamp", None, "ABS"), ("ESP Lamp", None, "ESP"),
             ("Park Lamp", "Handbrake", None), ("Headlights Lamp", "Headlight", None), ("RPM Lamp", None, "RPM"),
             ("Heat Lamp", None, "TEMP"), ("Fuel Lamp", None, "FUEL"), ("Right Indicator Lamp", "ArrowRight", None)]
    for i, (name, glyph, text) in enumerate(lamps):
        kids.append(lamp(name, [(i - (len(lamps) - 1) / 2) * 56, 238], glyph, text))
    return group("Gauges", kids)


def control(name, anchor, pos, size, shape, button=True, pivot=None):
    comps = [rect(anchor, pos, size, pivot), shape]
    if button:
        comps.append({"type": "Button"})
    comps.append({"type": "MainCar_UIController"})
    return node(name, comps)


def controls():
    pedal = {"type": "UIShape", "kind": "Pedal", "cornerRadius": 0.16, "accentColor": RIB}
    kids = [
        control("Gas", [1, 0], [-30, 30], [112, 210], pedal | {"color": GAS}, pivot=[1, 0]),
        control("Brake", [1, 0], [-166, 30], [132, 150], pedal | {"color": BRAKE}, pivot=[1, 0]),
        control("Handbrake", [1, 0], [-186, 200], [92, 92], icon("Handbrake", fill=PANEL, thickness=0.07), pivot=[1, 0]),
        control("NOS", [1, 0], [-40, 262], [92, 92], icon("Flame", color=[0.35, 0.7, 1, 1], fill=PANEL), pivot=[1, 0]),
        control("Steer Left", [0, 0], [30, 30], [136, 136], icon("ArrowLeft", fill=PANEL), pivot=[0, 0]),
        control("Steer Right", [0, 0], [184, 30], [136, 136], icon("ArrowRight", fill=PANEL), pivot=[0, 0]),
        control("NOS Wheel", [0, 0], [30, 300], [92, 92], icon("Flame", color=[0.35, 0.7, 1, 1], fill=PANEL),
                pivot=[0, 0]),
        node("Steering Wheel", [rect([0, 0], [30 + 130, 30 + 130], [260, 260]),
                                {"type": "UIShape", "kind": "SteeringWheel", "color": [0.9, 0.92, 0.95, 0.85],
                                 "accentColor": [1, 0.55, 0.1, 1], "thickness": 0.16},
                                {"type": "CanvasGroup"}, {"type": "EventTrigger"},
                                {"type": "MainCar_UISteeringWheelController"}]),
        node("Joystick", [rect([0, 0], [40 + 115, 40 + 115], [230, 230]),
                          {"type": "UIShape", "kind": "Ring", "color": [1, 1, 1, 0.7], "fillColor": PANEL,
                           "thickness": 0.05},
                          {"type": "MainCar_UIJoystick", "backgroundSprite": {"ref": "Controls/Joystick"},
                           "handleSprite": {"ref": "Controls/Joystick/Knob"}}],
             [node("Knob", [rect([0.5, 0.5], [0, 0], [96, 96]),
                            {"type": "UIShape", "kind": "Ring", "color": [1, 1, 1, 0.95],
                             "fillColor": [0.85, 0.87, 0.92, 0.55], "thickness": 0.12, "raycastTarget": False}])]),
    ]
    return group("Controls", kids)


def hud():
    drag = node("Camera Drag", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                 "sizeDelta": [0, 0]},
                                {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "MainCar_MobileUIDrag"}])
    menu = group("Customization", [], active=False)
    g = "Gauges/"
    c = "Controls/"
    t = "Top Buttons/"
    ref = lambda p, comp=None: {"ref": p} | ({"component": comp} if comp else {})
    root = {
        "name": "MainCar_HUD",
        "components": [
            {"type": "Canvas", "sortingOrder": 10},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1100, 600],
             "screenMatchMode": "Expand"},
            {"type": "MainCar_DashboardInputs",
             "RPMNeedle": ref(g + "Rev Counter/Needle Pivot/RPM Needle"),
             "KMHNeedle": ref(g + "Speedometer/Needle Pivot/Speed Needle"),
             "turboNeedle": ref(g + "Turbo Gauge/Needle Pivot/Turbo Needle"),
             "NoSNeedle": ref(g + "NOS Gauge/Needle Pivot/NOS Needle"),
             "heatNeedle": ref(g + "Heat Gauge/Needle Pivot/Heat Needle"),
             "fuelNeedle": ref(g + "Fuel Gauge/Needle Pivot/Fuel Needle"),
             "turboGauge": ref(g + "Turbo Gauge"), "NOSGauge": ref(g + "NOS Gauge"),
             "heatGauge": ref(g + "Heat Gauge"), "fuelGauge": ref(g + "Fuel Gauge")},
            {"type": "MainCar_UIDashboardDisplay",
             "topButtons": ref("Top Buttons"), "controllerButtons": ref("Controls"), "gauges": ref("Gauges"),
             "customizationMenu": ref("Customization"),
             "RPMLabel": ref(g + "Rev Counter/RPM"), "KMHLabel": ref(g + "Speedometer/Speed"),
             "GearLabel": ref(g + "Speedometer/Gear"), "recordingLabel": ref(t + "Recording"),
             "ABS": ref(g + "ABS Lamp"), "ESP": ref(g + "ESP Lamp"), "Park": ref(g + "Park Lamp"),
             "Headlights": ref(g + "Headlights Lamp"), "leftIndicator": ref(g + "Left Indicator Lamp"),
             "rightIndicator": ref(g + "Right Indicator Lamp"), "heatIndicator": ref(g + "Heat Lamp"),
             "fuelIndicator": ref(g + "Fuel Lamp"), "rpmIndicator": ref(g + "RPM Lamp")},
            {"type": "MainCar_MobileButtons",
             "gasButton": ref(c + "Gas"), "brakeButton": ref(c + "Brake"), "leftButton": ref(c + "Steer Left"),
             "rightButton": ref(c + "Steer Right"), "steeringWheel": ref(c + "Steering Wheel"),
             "handbrakeButton": ref(c + "Handbrake"), "NOSButton": ref(c + "NOS"),
             "NOSButtonSteeringWheel": ref(c + "NOS Wheel"), "joystick": ref(c + "Joystick")},
        ],
        "children": [drag, gauges(), controls(), top_buttons(), menu],
    }
    return root


if __name__ == "__main__":
    out = os.path.join("assets", "Resources", "UI", "MainCar_HUD.json")
    with open(out, "w") as f:
        json.dump(hud(), f, indent=2)
        f.write("\n")
    print("wrote", out)
