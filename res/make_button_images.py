#!/usr/bin/env python3
"""Draws the toolbar and button pictures (32 x 32, 8-bit RGBA PNG) into res/.

Each picture is a stack of flat shapes, rendered with 4 x 4 samples per pixel
for smooth edges. Only the standard library is used, so the pictures can be
made again anywhere:

    python3 res/make_button_images.py
"""

import math
import os
import struct
import zlib

SIZE = 32
SAMPLES = 4  # per pixel and axis

# --- shapes: each is a function (x, y) -> bool in pixel coordinates ---------


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        if radius <= 0:
            return True
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner <= d <= outer * outer
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def line(x0, y0, x1, y1, width):
    half = width / 2.0

    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def gear(cx, cy, outer, inner, hole, teeth):
    def inside(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        if r < hole:
            return False
        angle = math.atan2(dy, dx) * teeth / (2 * math.pi)
        tooth = (angle - math.floor(angle)) < 0.5
        return r <= (outer if tooth else inner)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# --- colours -----------------------------------------------------------------

def rgba(hex_colour, alpha=255):
    value = int(hex_colour.lstrip('#'), 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


OUTLINE = rgba('#2b2b2b')
WHITE = rgba('#ffffff')
PAPER = rgba('#f7f7f2')
RULE = rgba('#9aa3ad')
FILM = rgba('#3a3f47')
FILM_FRAME = rgba('#7fb4e6')
FOLDER_BACK = rgba('#d9a93b')
FOLDER_FRONT = rgba('#f2c65a')
GREEN = rgba('#2f9e44')
GREEN_DARK = rgba('#1f6e2f')
RED = rgba('#d23a2f')
RED_DARK = rgba('#8f2119')
BLUE = rgba('#2f6fc4')
BLUE_DARK = rgba('#1d4a86')
GEAR = rgba('#6c757d')
GEAR_DARK = rgba('#3c4248')
SHADOW = rgba('#000000', 60)


# --- building blocks -----------------------------------------------------------

def film_strip(x0=3, y0=6, x1=25, y1=26):
    layers = [(rect(x0 - 0.8, y0 - 0.8, x1 + 0.8, y1 + 0.8, 2.5), OUTLINE),
              (rect(x0, y0, x1, y1, 2), FILM),
              (rect(x0 + 5, y0 + 2.5, x1 - 5, y1 - 2.5, 1), FILM_FRAME)]
    holes = []
    y = y0 + 2.0
    while y + 2 <= y1 - 1:
        holes.append(rect(x0 + 1.3, y, x0 + 3.3, y + 2, 0.4))
        holes.append(rect(x1 - 3.3, y, x1 - 1.3, y + 2, 0.4))
        y += 4
    layers.append((union(*holes), WHITE))
    return layers


def badge(colour, dark, cx=24, cy=24, r=7.2):
    return [(circle(cx + 0.6, cy + 0.8, r), SHADOW),
            (circle(cx, cy, r + 0.9), dark),
            (circle(cx, cy, r), colour)]


def plus_badge():
    return badge(GREEN, GREEN_DARK) + [
        (union(rect(19.8, 22.6, 28.2, 25.4, 0.5), rect(22.6, 19.8, 25.4, 28.2, 0.5)), WHITE)]


def minus_badge():
    return badge(RED, RED_DARK) + [(rect(19.8, 22.6, 28.2, 25.4, 0.5), WHITE)]


def cross_badge():
    return badge(RED, RED_DARK) + [(union(line(21, 21, 27, 27, 2.6), line(27, 21, 21, 27, 2.6)), WHITE)]


def folder(x0=2, y0=6, x1=28, y1=26):
    back = union(rect(x0, y0, x0 + 11, y0 + 5, 1.5), rect(x0, y0 + 3, x1, y1, 1.5))
    back_outline = union(rect(x0 - 0.8, y0 - 0.8, x0 + 11.8, y0 + 5.8, 2),
                         rect(x0 - 0.8, y0 + 2.2, x1 + 0.8, y1 + 0.8, 2))
    front = polygon([(x0, y1), (x0 + 2.5, y0 + 8), (x1 + 1.5, y0 + 8), (x1, y1)])
    return [(back_outline, OUTLINE), (back, FOLDER_BACK),
            (front, OUTLINE), (polygon([(x0 + 0.9, y1 - 0.7), (x0 + 3.1, y0 + 8.8),
                                        (x1 + 0.4, y0 + 8.8), (x1 - 0.6, y1 - 0.7)]), FOLDER_FRONT)]


def page(x0=6, y0=3, x1=24, y1=29, lines=True, bullets=False):
    fold = 5
    outline = polygon([(x0 - 0.8, y0 - 0.8), (x1 - fold + 0.5, y0 - 0.8), (x1 + 0.8, y0 + fold - 0.5),
                       (x1 + 0.8, y1 + 0.8), (x0 - 0.8, y1 + 0.8)])
    sheet = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    corner = polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    layers = [(outline, OUTLINE), (sheet, PAPER), (corner, RULE)]
    if lines:
        rules = []
        y = y0 + 8
        while y <= y1 - 4:
            start = x0 + 3
            if bullets:
                rules.append(circle(x0 + 3.5, y + 0.6, 1.1))
                start = x0 + 6
            rules.append(rect(start, y, x1 - 3, y + 1.3, 0.5))
            y += 4
        layers.append((union(*rules), RULE))
    return layers


def floppy(x0=4, y0=4, x1=26, y1=26, body=BLUE, dark=BLUE_DARK):
    notch = 4
    outline = polygon([(x0 - 0.8, y0 - 0.8), (x1 - notch + 0.4, y0 - 0.8), (x1 + 0.8, y0 + notch - 0.4),
                       (x1 + 0.8, y1 + 0.8), (x0 - 0.8, y1 + 0.8)])
    shell = polygon([(x0, y0), (x1 - notch, y0), (x1, y0 + notch), (x1, y1), (x0, y1)])
    w = x1 - x0
    shutter = rect(x0 + w * 0.25, y0, x1 - w * 0.2, y0 + (y1 - y0) * 0.33, 0.5)
    slot = rect(x1 - w * 0.38, y0 + 1.5, x1 - w * 0.27, y0 + (y1 - y0) * 0.33 - 1.5)
    label = rect(x0 + w * 0.15, y0 + (y1 - y0) * 0.5, x1 - w * 0.15, y1 - 1.2, 1)
    return [(outline, OUTLINE), (shell, body), (shutter, rgba('#d7dde4')), (slot, dark),
            (label, WHITE),
            (union(rect(x0 + w * 0.25, y0 + (y1 - y0) * 0.62, x1 - w * 0.25, y0 + (y1 - y0) * 0.62 + 1),
                   rect(x0 + w * 0.25, y0 + (y1 - y0) * 0.78, x1 - w * 0.25, y0 + (y1 - y0) * 0.78 + 1)),
             RULE)]


# --- the pictures ----------------------------------------------------------------

def picture_add_folder():
    return folder() + plus_badge()


def picture_add_movie():
    return film_strip() + plus_badge()


def picture_remove_movie():
    return film_strip() + minus_badge()


def picture_movie_config():
    return film_strip() + [(circle(23.5, 23.5, 8.4), SHADOW),
                           (gear(23, 23, 8.2, 6.2, 0, 8), GEAR_DARK),
                           (gear(23, 23, 7.2, 5.3, 0, 8), GEAR),
                           (circle(23, 23, 2.4), FILM)]


def picture_clear_log():
    return page() + cross_badge()


def picture_information():
    return [(circle(16.6, 16.9, 14), SHADOW),
            (circle(16, 16, 14), BLUE_DARK), (circle(16, 16, 12.8), BLUE),
            (circle(16, 9.2, 2.1), WHITE),
            (union(rect(13.2, 13, 17.6, 15, 0.5), rect(14.4, 13, 17.6, 23, 0.5),
                   rect(12.8, 22, 19.2, 24, 0.5)), WHITE)]


def picture_start_session():
    return [(circle(16.6, 16.9, 14), SHADOW),
            (circle(16, 16, 14), GREEN_DARK), (circle(16, 16, 12.8), GREEN),
            (polygon([(12, 8.5), (24.5, 16), (12, 23.5)]), WHITE)]


def picture_stop_session():
    return [(circle(16.6, 16.9, 14), SHADOW),
            (circle(16, 16, 14), RED_DARK), (circle(16, 16, 12.8), RED),
            (rect(10.5, 10.5, 21.5, 21.5, 1.2), WHITE)]


def picture_batch_open():
    return (page(x0=9, y0=2, x1=27, y1=22, bullets=True)
            + [(rect(1.2, 10.2, 13.8, 15.8, 2), OUTLINE), (rect(2, 11, 13, 15, 1.5), FOLDER_BACK)]
            + [(polygon([(1, 30.8), (3.6, 14.2), (30.8, 14.2), (28.2, 30.8)]), OUTLINE),
               (polygon([(2, 30), (4.3, 15), (29.8, 15), (27.4, 30)]), FOLDER_FRONT)])


def picture_batch_save():
    return floppy()


def picture_batch_save_as():
    return (floppy(x0=2, y0=2, x1=20, y1=20, body=rgba('#8fb3e0'), dark=BLUE_DARK)
            + floppy(x0=11, y0=11, x1=29, y1=29))


PICTURES = {
    'button_add_folder.png': picture_add_folder,
    'button_add_movie.png': picture_add_movie,
    'button_movie_config.png': picture_movie_config,
    'button_remove_movie.png': picture_remove_movie,
    'button_clear_log.png': picture_clear_log,
    'button_information.png': picture_information,
    'button_start_session.png': picture_start_session,
    'button_stop_session.png': picture_stop_session,
    'button_batch_open.png': picture_batch_open,
    'button_batch_save.png': picture_batch_save,
    'button_batch_save_as.png': picture_batch_save_as,
}


# --- rendering and PNG writing ---------------------------------------------------

def render(layers):
    pixels = bytearray()
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for shape, (cr, cg, cb, ca) in layers:
                        if shape(x, y):
                            alpha = ca / 255.0
                            r = cr * alpha + r * (1 - alpha)
                            g = cg * alpha + g * (1 - alpha)
                            b = cb * alpha + b * (1 - alpha)
                            a = alpha + a * (1 - alpha)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                pixels += bytes(4)
                continue
            pixels += bytes([min(255, round(acc[0] / n / alpha)), min(255, round(acc[1] / n / alpha)),
                             min(255, round(acc[2] / n / alpha)), min(255, round(alpha * 255))])
    return bytes(pixels)


def png_bytes(rgba_pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    rows = b''.join(b'\x00' + rgba_pixels[y * SIZE * 4:(y + 1) * SIZE * 4] for y in range(SIZE))
    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def main():
    folder_path = os.path.dirname(os.path.abspath(__file__))
    for name, draw in PICTURES.items():
        with open(os.path.join(folder_path, name), 'wb') as out:
            out.write(png_bytes(render(draw())))
        print(name)


if __name__ == '__main__':
    main()
