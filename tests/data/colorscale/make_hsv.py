#!/usr/bin/python3
"""The colour ramp from blue to red as Python's colorsys gives it: entry i is the fully saturated
colour of hue 240 (1 - i / 255) degrees, each component times 255 and truncated.
Run: python3 make_hsv.py > hsv_to_rgb.txt"""
import colorsys

for i in range(256):
    r, g, b = colorsys.hsv_to_rgb(240.0 * (1 - i / 255.0) / 360.0, 1.0, 1.0)
    print(i, int(255 * r), int(255 * g), int(255 * b))
