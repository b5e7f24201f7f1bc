"""Matrix Market and CSV files between the File Manager and the programs users move matrices to:
matrices written by the form are read by scipy.io.mmread and numpy.loadtxt, and files written by
scipy.io.mmwrite and numpy.savetxt are read by the form, each giving exactly the same doubles
(compared bit for bit). Usage: check_exchange_files.py SESSION, where SESSION is the program of
exchange_session.cpp. Exit status 77 (skipped) when numpy or scipy cannot be imported."""

import math
import os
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

INF = math.inf
SPECIAL = [0.1, 0.1 + 0.2, 1e-300, 5e-324, -123456789.123, INF, -INF, math.nan, -0.0,
           1.7976931348623157e308, 2.2250738585072014e-308, 1e21]
FAILURES = []


def fail(what):
    FAILURES.append(what)
    print("FAIL:", what)


def same_bits(a, b):
    a = np.ascontiguousarray(np.asarray(a, dtype="<f8"))
    b = np.ascontiguousarray(np.asarray(b, dtype="<f8"))
    return a.shape == b.shape and a.tobytes() == b.tobytes()


def dense():
    a = np.array([SPECIAL[k % len(SPECIAL)] * (1 if k < 12 else 3.0) for k in range(20)]).reshape(4, 5)
    return a


def sparse():
    a = np.zeros((9, 7))
    a[0, 0] = 0.1
    a[8, 6] = -INF
    a[3, 2] = 5e-324
    a[5, 1] = 0.1 + 0.2
    a[2, 5] = -123456789.123
    return a


def symmetric():
    a = np.zeros((5, 5))
    for i in range(5):
        for j in range(i + 1):
            a[i, j] = a[j, i] = SPECIAL[(i * 5 + j) % 6] / (i + 1)
    return a


def long_row():
    return np.array([[SPECIAL[k % len(SPECIAL)] if k % 7 == 0 else k / 10.0 for k in range(500)]])


def write_raw(path, a):
    with open(path, "wb") as f:
        f.write(struct.pack("<ii", a.shape[0], a.shape[1]))
        f.write(np.asarray(a, dtype="<f8").tobytes(order="F"))


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    rows, cols = struct.unpack("<ii", data[:8])
    return np.frombuffer(data[8:], dtype="<f8").reshape((rows, cols), order="F")


def run(session, *args):
    done = subprocess.run([session, *args], capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        fail("%s %s: status %d\n%s" % (os.path.basename(session), args[0], done.returncode, done.stderr))
    return done.returncode == 0


def exported(session):
    """The form writes each matrix; the programs read what it wrote."""
    matrices = {"DENSE": dense(), "SPARSE": sparse(), "SYM": symmetric(),
                "ONE": np.array([[0.1 + 0.2]]), "ROW": long_row()}
    with tempfile.TemporaryDirectory() as d:
        for name, a in matrices.items():
            write_raw(os.path.join(d, name + ".F64"), a)
        if not run(session, "export", d):
            return
        for name, a in matrices.items():
            mtx = os.path.join(d, name + ".MTX")
            csv = os.path.join(d, name + ".CSV")
            m = scipy.io.mmread(mtx)
            if scipy.sparse.issparse(m):
                fail(name + ".MTX read as a sparse matrix")
                m = m.toarray()
            if not same_bits(m, a):
                fail(name + ".MTX read by mmread differs:\n%s\n%s" % (m, a))
            c = np.loadtxt(csv, delimiter=",", ndmin=2)
            if not same_bits(c, a):
                fail(name + ".CSV read by loadtxt differs:\n%s\n%s" % (c, a))


def imported(session):
    """The programs write files; the form reads them."""
    d = tempfile.mkdtemp()
    a = dense()
    ints = np.array([[1, -2, 3], [40000, 0, 7]])
    s = sparse()
    sym = symmetric()
    skew = np.array([[0.0, -2.5, 1.0], [2.5, 0.0, -0.1], [-1.0, 0.1, 0.0]])
    pattern = scipy.sparse.coo_matrix(np.array([[1.0, 0, 1.0], [0, 0, 1.0]]))
    files = {}

    # What the form reads is what scipy reads from the same file: the matrix written, where
    # mmwrite writes enough digits (it writes coordinates with 16, so 0.1 + 0.2 comes back as 0.3).
    def mm(name, matrix, expected, **kw):
        path = os.path.join(d, name.lower() + ".mtx")
        scipy.io.mmwrite(path, matrix, **kw)
        back = scipy.io.mmread(path)
        back = back.toarray() if scipy.sparse.issparse(back) else back
        if not same_bits(back, expected) and name != "COORD":
            fail("%s: scipy does not read back what it wrote" % name)
        files[name] = (path, back)

    def banner(name):
        with open(files[name][0]) as f:
            return f.readline().split()

    mm("ARRAY", a, a)
    mm("COORD", scipy.sparse.coo_matrix(s), s)
    mm("SYMARR", sym, sym, symmetry="symmetric")
    mm("SYMCOO", scipy.sparse.coo_matrix(sym), sym, symmetry="symmetric")
    mm("SKEW", skew, skew, symmetry="skew-symmetric")
    mm("INTARR", ints, ints.astype(float))
    mm("INTCOO", scipy.sparse.coo_matrix(ints), ints.astype(float))
    mm("PATTERN", pattern, pattern.toarray(), field="pattern")
    mm("ROWMM", long_row(), long_row())
    for name, words in [("ARRAY", "array real general"), ("COORD", "coordinate real general"),
                        ("SYMARR", "array real symmetric"), ("SYMCOO", "coordinate real symmetric"),
                        ("SKEW", "array real skew-symmetric"), ("INTARR", "array integer general"),
                        ("INTCOO", "coordinate integer general"),
                        ("PATTERN", "coordinate pattern general")]:
        if banner(name)[2:] != words.split():
            fail("%s: mmwrite wrote %s, not %s" % (name, " ".join(banner(name)), words))

    def txt(name, matrix, **kw):
        path = os.path.join(d, name.lower() + ".csv")
        np.savetxt(path, matrix, delimiter=",", **kw)
        if not same_bits(np.loadtxt(path, delimiter=",", ndmin=2), matrix):
            fail("%s: numpy does not read back what it wrote" % name)
        files[name] = (path, matrix)

    txt("PLAIN", a)
    txt("HEADED", s, header="a,b,c,d,e,f,g")
    txt("ROWCSV", long_row())
    txt("ONECSV", np.array([[5e-324]]))
    try:
        requests = ["%s=%s" % (name, os.path.basename(path)) for name, (path, _) in files.items()]
        if not run(session, "import", d, *requests):
            return
        for name, (path, expected) in files.items():
            raw = os.path.join(d, name + ".F64")
            if not os.path.exists(raw):
                fail(name + ": not read")
                continue
            got = read_raw(raw)
            if not same_bits(got, expected):
                fail("%s read from %s differs:\n%s\n%s" % (name, os.path.basename(path), got, expected))
    finally:
        for f in os.listdir(d):
            os.remove(os.path.join(d, f))
        os.rmdir(d)


def main():
    session = sys.argv[1]
    exported(session)
    imported(session)
    if FAILURES:
        sys.exit(1)
    print("ok")


main()
