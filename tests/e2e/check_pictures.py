"""Pictures of the program's --picture mode, decoded with a PNG reader that is not the program's
(PIL): their sizes, every pixel against the maps' rule and their text chunks, for three matrices
of problem PIC read in with --import from CSV files:
  SMALL  5 x 7: a(i,j) = 10 i + j, but a(1,1) = 1.0E6, a(2,3) = 0 and a(4,5) = -25.5
  BAND   300 x 300: a(i,i) = i, a(i,i-1) = a(i,i+1) = -1, zero elsewhere
  ROW    1 x 2500: a(1,k) = k where (k - 1) mod 6 < 3, else 0
Then the bad requests: a matrix without values, a file that cannot be written, a name without
.png, each with its exit status and no file left behind. Usage: check_pictures.py ZEBVORA. Exit
status 77 (skipped) when PIL cannot be imported."""

import math
import os
import struct
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("PIL cannot be imported: skipped")
    sys.exit(77)

PC_COLOURS = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
              (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
              (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
              (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
LEVEL_COLOURS = [4, 12, 6, 14, 10, 2, 11, 3, 9, 1, 5, 13]
WHITE = (255, 255, 255)


def small():
    a = [[10.0 * i + j for j in range(1, 8)] for i in range(1, 6)]
    a[0][0] = 1.0e6
    a[1][2] = 0.0
    a[3][4] = -25.5
    return a


def band():
    a = [[0.0] * 300 for _ in range(300)]
    for i in range(300):
        a[i][i] = float(i + 1)
        if i > 0:
            a[i][i - 1] = -1.0
        if i < 299:
            a[i][i + 1] = -1.0
    return a


def row():
    return [[float(k) if (k - 1) % 6 < 3 else 0.0 for k in range(1, 2501)]]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def expected_cells(a, magnitude):
    """Colour of each pixel before the squares, block rows from the top, and the scale."""
    rows, cols = len(a), len(a[0])
    longer = max(rows, cols)
    b = math.ceil(longer / 2000)
    vmax = max(max(r) for r in a)
    vmin = min(min(r) for r in a)
    step = (vmax - vmin) / 11.0
    cells = []
    for r0 in range(0, rows, b):
        line = []
        for c0 in range(0, cols, b):
            total, count, nonzeros = 0.0, 0, 0
            for i in range(r0, min(r0 + b, rows)):
                for j in range(c0, min(c0 + b, cols)):
                    total += a[i][j]
                    count += 1
                    nonzeros += a[i][j] != 0.0
            if magnitude:
                if nonzeros == 0:
                    line.append(WHITE)
                else:
                    level = min(int(abs((vmax - total / count) / step)), 11) + 1
                    line.append(PC_COLOURS[LEVEL_COLOURS[level - 1]])
            else:
                g = int(255.0 * (1.0 - nonzeros / count) + 0.5)
                line.append((g, g, g))
        cells.append(line)
    square = math.ceil(200 / longer) if longer < 200 else 1
    return cells, square, (vmax, step)


def check(path, name, a, magnitude, failures):
    image = Image.open(path)
    image.load()
    cells, square, (vmax, step) = expected_cells(a, magnitude)
    want_size = (len(cells[0]) * square, len(cells) * square)
    if image.size != want_size:
        failures.append(f"{path}: size {image.size}, expected {want_size}")
        return
    pixels = image.convert("RGB").load()
    wrong = [(x, y) for y in range(want_size[1]) for x in range(want_size[0])
             if pixels[x, y] != cells[y // square][x // square]]
    if wrong:
        x, y = wrong[0]
        failures.append(f"{path}: {len(wrong)} pixels wrong, first ({x}, {y}) "
                        f"{pixels[x, y]} expected {cells[y // square][x // square]}")
    rows, cols = len(a), len(a[0])
    used = sum(v != 0.0 for r in a for v in r)
    density = f32(f32(f32(used) / f32(rows * cols)) * 100.0)
    description = f"ROWS {rows} COLS {cols} DENSITY {density:.2f}"
    if magnitude:
        for k in range(1, 13):
            description += f"\nLEVEL {k} {vmax - (k - 1) * step:.4E}"
    want_text = {"Title": f"{name} of problem PIC", "Description": description}
    if image.text != want_text:
        failures.append(f"{path}: text chunks {image.text!r}, expected {want_text!r}")


def csv_text(a):
    return "".join(",".join(repr(v) for v in r) + "\n" for r in a)


def run(binary, work, *args):
    return subprocess.run([binary, *args], cwd=work, capture_output=True, text=True)


def restart_record_without_shape(work):
    """PIC.RST naming matrix E with no rows or columns (its file E.PIC cannot tell its shape): a
    matrix without values."""
    def record(body):
        return struct.pack("<i", len(body)) + body + struct.pack("<i", len(body))
    settings = struct.pack("<hhhh", 7, 0, 60, 132) + b"1"
    entry = b"E       " + struct.pack("<hhihhiiiihh", 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0)
    with open(f"{work}/PIC.RST", "wb") as f:
        f.write(record(settings) + record(struct.pack("<h", 1)) + record(entry))
    with open(f"{work}/E.PIC", "w") as f:
        f.write("not a matrix file")


def bad_requests(binary, failures):
    with tempfile.TemporaryDirectory() as work:
        restart_record_without_shape(work)
        cases = [(("E", "e.png"), 2, "zebvora: matrix E of problem PIC has no values\n"),
                 (("E", "e.txt"), 2, "zebvora: e.txt: the name of a picture ends in .png\n"),
                 (("NONE", "n.png"), 2, "zebvora: problem PIC has no matrix NONE\n")]
        for (name, file), status, err in cases:
            done = run(binary, work, "--picture", "PIC", name, file)
            if (done.returncode, done.stderr) != (status, err):
                failures.append(f"--picture PIC {name} {file}: {done.returncode} {done.stderr!r}, "
                                f"expected {status} {err!r}")
        with open(f"{work}/one.csv", "w") as f:
            f.write("1.5\n")
        run(binary, work, "--import", "PIC", "ONE", "one.csv")
        done = run(binary, work, "--picture", "PIC", "ONE", "no/one.png")
        if done.returncode != 1 or "no/one.png: cannot be written" not in done.stderr:
            failures.append(f"an unwritable picture: {done.returncode} {done.stderr!r}")
        left = sorted(set(os.listdir(work)) - {"PIC.RST", "E.PIC", "one.csv", "ONE.PIC"})
        if left:
            failures.append(f"files left behind by bad requests: {left}")


def main():
    binary = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for name, a in (("SMALL", small()), ("BAND", band()), ("ROW", row())):
            with open(f"{work}/{name}.csv", "w") as f:
                f.write(csv_text(a))
            steps = [("--import", "PIC", name, f"{name}.csv", "--pool", "100k"),
                     ("--picture", "PIC", name, f"{name}_magnitude.png"),
                     ("--picture", "PIC", name, f"{name}_population.png", "--map", "population")]
            for step in steps:
                done = run(binary, work, *step)
                if done.returncode != 0:
                    print(f"{' '.join(step)} failed ({done.returncode}): {done.stderr}")
                    return 1
            for kind in ("magnitude", "population"):
                check(f"{work}/{name}_{kind}.png", name, a, kind == "magnitude", failures)
    bad_requests(binary, failures)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
