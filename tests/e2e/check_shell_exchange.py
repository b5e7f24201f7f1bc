"""Round trips between the program's shell modes and numpy and scipy, compared bit for bit.

Matrices made by a command file (--run) are exported with --export as Matrix Market and CSV
files and read back by scipy.io.mmread and numpy.loadtxt; the values must be exactly those of
the program's own matrix files. Files written by scipy.io.mmwrite and numpy.savetxt are read
with --import; the matrix files the keep writes must hold exactly what scipy and numpy read
from the same files. Usage: check_shell_exchange.py ZEBVORA. Exit status 77 (skipped) when
numpy or scipy cannot be imported."""

import io
import struct
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import scipy.io
    import scipy.sparse
except ImportError:
    print("numpy or scipy cannot be imported: skipped")
    sys.exit(77)

# Values a round trip must keep: shortest texts, sums that are not what they look like, the
# smallest normal and subnormal magnitudes, a long mantissa, an infinity.
SPECIALS = {"X1": "0.1", "X2": "0.1 + 0.2", "X3": "1E-300", "X4": "5E-300 * 1E-24",
            "X5": "-123456789.123", "X6": "1.0E300 * 1.0E300"}

# The matrices, built from 1 x 1 matrices E1..E6 holding the specials and E7, E8 of products.
COMMANDS = [f"{x} = {expression}" for x, expression in SPECIALS.items()]
for k in range(1, 7):
    COMMANDS += [f"DEFINE E{k}, 1, 1", f"E{k} = E{k} + X{k}"]
COMMANDS += ["E7 = E1 * E5", "E8 = E2 * E3"]
DENSE = [["E1", "E2", "E3", "E4"], ["E5", "E6", "E7", "E8"], ["E8", "E7", "E2", "E1"]]
COMMANDS += ["DEFINE DENSE, 3, 4"]
COMMANDS += [f"DENSE[{i + 1}, {j + 1}] = {e}" for i, row in enumerate(DENSE) for j, e in enumerate(row)]
COMMANDS += ["DEFINE SPARSE, 6, 5", "SPARSE[1, 1] = E1", "SPARSE[6, 5] = E6", "SPARSE[3, 2] = E4",
             "SPARSE[2, 4] = E5", "SPARSE[4, 3] = E7"]
SYMMETRIC = {(1, 1): "E1", (2, 2): "E5", (3, 3): "E3", (1, 2): "E2", (1, 3): "E4", (2, 3): "E7"}
COMMANDS += ["DEFINE SYM, 3, 3"]
for (i, j), e in SYMMETRIC.items():
    COMMANDS += [f"SYM[{i}, {j}] = {e}", f"SYM[{j}, {i}] = {e}"]
COMMANDS += ["DEFINE ONE, 1, 1", "ONE = ONE + X2"]
COMMANDS += ["DEFINE ROW, 1, 500", "DEFINE ACC, 1, 1", "I = 0", "10: I = I + 1", "ACC = ACC + E1",
             "ROW[1, I] = ACC", "IF (I - 500) 10, 20, 20", "20: ROW[1, 100] = E3", "ROW[1, 200] = E4",
             "ROW[1, 300] = E5", "ROW[1, 400] = E6", "ROW[1, 500] = E2"]
EXPORTED = ["DENSE", "SPARSE", "SYM", "ONE", "ROW"]


def matrix_file(path):
    """The values of one of the program's matrix files: records of a 4-byte length, the bytes and
    the length again; the name, the header (rows and columns at bytes 12 and 14), then runs of
    values of a column (column, first row, count; then the values), ended by a run of column 0."""
    with open(path, "rb") as f:
        data = f.read()
    place = 0

    def record():
        nonlocal place
        (n,) = struct.unpack_from("<i", data, place)
        body = data[place + 4:place + 4 + n]
        if struct.unpack_from("<i", data, place + 4 + n)[0] != n:
            raise ValueError(f"{path}: damaged record at {place}")
        place += 8 + n
        return body

    record()
    rows, cols = struct.unpack_from("<hh", record(), 12)
    a = np.zeros((rows, cols))
    while True:
        column, first, count = struct.unpack("<hhh", record())
        if column == 0:
            return a
        a[first - 1:first - 1 + count, column - 1] = np.frombuffer(record(), dtype="<f8")


def same_bits(a, b):
    a = np.ascontiguousarray(a, dtype=np.float64)
    b = np.ascontiguousarray(b, dtype=np.float64)
    return a.shape == b.shape and np.array_equal(a.view(np.uint64), b.view(np.uint64))


def first_difference(a, b):
    if np.shape(a) != np.shape(b):
        return f"shape {np.shape(a)} against {np.shape(b)}"
    at = np.argwhere(np.asarray(a).view(np.uint64) != np.asarray(b, dtype=np.float64).view(np.uint64))[0]
    return f"at {tuple(int(k) + 1 for k in at)}: {a[tuple(at)]!r} against {b[tuple(at)]!r}"


class Program:
    def __init__(self, binary, work):
        self.binary, self.work = binary, work
        self.failures = []

    def run(self, *args, stdin=b""):
        done = subprocess.run([self.binary, *args], cwd=self.work, input=stdin, capture_output=True)
        if done.returncode != 0:
            self.failures.append(f"{' '.join(args)}: status {done.returncode}: {done.stderr.decode()}")
        return done.stdout

    def expect(self, what, got, want):
        if not same_bits(got, want):
            self.failures.append(f"{what}: {first_difference(got, want)}")


def exports(p):
    """--export as MTX and CSV, read by scipy and numpy, against the program's matrix files."""
    with open(f"{p.work}/EXP.CMD", "w") as f:
        f.write("\n".join(COMMANDS) + "\n")
    p.run("--run", "EXP")
    for name in EXPORTED:
        kept = matrix_file(f"{p.work}/{name}.EXP")
        p.run("--export", "exp", name, f"{name}.mtx")
        p.run("--export", "exp", name, f"{name}.csv")
        p.expect(f"{name}.mtx by mmread", scipy.io.mmread(f"{p.work}/{name}.mtx"), kept)
        p.expect(f"{name}.csv by loadtxt", np.loadtxt(f"{p.work}/{name}.csv", delimiter=",", ndmin=2), kept)
        mtx = p.run("--export", "exp", name, "-", "--format", "mtx")
        csv = p.run("--export", "exp", name, "-", "--format=csv")
        p.expect(f"{name} on standard output by mmread", scipy.io.mmread(io.BytesIO(mtx)), kept)
        p.expect(f"{name} on standard output by loadtxt",
                 np.loadtxt(io.StringIO(csv.decode()), delimiter=",", ndmin=2), kept)
    # What the specials are in the program's own files: exactly the doubles Python makes.
    p.expect("the specials", matrix_file(f"{p.work}/DENSE.EXP")[0, :], np.array([0.1, 0.1 + 0.2, 1e-300, 5e-324]))


def imports(p):
    """Files of scipy.io.mmwrite and numpy.savetxt through --import, against what scipy and numpy
    read from the same files."""
    rng = np.random.default_rng(27)
    dense = rng.standard_normal((4, 6)) * 10.0 ** rng.integers(-300, 300, (4, 6))
    dense[0, :6] = [0.1, 0.1 + 0.2, 1e-300, 5e-324, -123456789.123, np.inf]
    sparse = np.zeros((7, 5))
    sparse[0, 0], sparse[6, 4], sparse[3, 2], sparse[2, 3] = 0.1, -123456789.123, 5e-324, np.inf
    symmetric = np.array([[4.0, 0.1, 1e-300], [0.1, 0.1 + 0.2, 0.0], [1e-300, 0.0, -7.5]])
    integers = rng.integers(-10**9, 10**9, (3, 4))
    row = rng.standard_normal((1, 500))
    pattern = scipy.sparse.coo_matrix(sparse != 0.0)

    def mmwrite(name, matrix, **options):
        path = f"{p.work}/{name}.mtx"
        scipy.io.mmwrite(path, matrix, **options)
        read = scipy.io.mmread(path)
        return f"{name}.mtx", np.asarray(read.toarray() if scipy.sparse.issparse(read) else read, dtype=np.float64)

    def savetxt(name, matrix, skiprows=0, **options):
        np.savetxt(f"{p.work}/{name}.csv", matrix, delimiter=",", **options)
        return f"{name}.csv", np.loadtxt(f"{p.work}/{name}.csv", delimiter=",", ndmin=2, skiprows=skiprows)

    cases = {
        "ARRAY": mmwrite("array", dense),
        "COORD": mmwrite("coord", scipy.sparse.coo_matrix(sparse)),
        "SYMARR": mmwrite("symarr", symmetric, symmetry="symmetric"),
        "SYMCOO": mmwrite("symcoo", scipy.sparse.coo_matrix(symmetric), symmetry="symmetric"),
        "INTEGER": mmwrite("integer", integers, field="integer"),
        "PATTERN": mmwrite("pattern", pattern, field="pattern"),
        "PLAIN": savetxt("plain", dense),
        "HEADER": savetxt("header", dense, 1, header=",".join(f"c{k}" for k in range(6)), comments=""),
        "COMMENT": savetxt("comment", dense, header="written by numpy"),
        "ROW": savetxt("row", row),
    }
    for name, (file, want) in cases.items():
        p.run("--import", "IMP", name, file)
        p.expect(f"{file} imported as {name}", matrix_file(f"{p.work}/{name}.IMP"), want)
    # Standard input in either format.
    with open(f"{p.work}/array.mtx", "rb") as f:
        p.run("--import", "IMP", "STDMTX", "-", "--format", "mtx", stdin=f.read())
    with open(f"{p.work}/plain.csv", "rb") as f:
        p.run("--import", "IMP", "STDCSV", "-", "--format", "csv", stdin=f.read())
    p.expect("array.mtx on standard input", matrix_file(f"{p.work}/STDMTX.IMP"), cases["ARRAY"][1])
    p.expect("plain.csv on standard input", matrix_file(f"{p.work}/STDCSV.IMP"), cases["PLAIN"][1])


def main():
    with tempfile.TemporaryDirectory() as work:
        p = Program(sys.argv[1], work)
        exports(p)
        imports(p)
    for f in p.failures:
        print(f)
    return 1 if p.failures else 0


if __name__ == "__main__":
    sys.exit(main())
