"""Matrix statements of the command language beside octave-cli and numpy, in the same run.

For each configuration and each statement, three figures per program. The configurations:
n = 40 with the default pool; n = 40, 200 and 1000 with a pool larger than everything the loop
allocates, so that nothing is evicted; n = 40 and 200 with a pool of 6 n x n + 10000 values,
which holds the operands, the result and its temporaries but fills as a loop goes on (released
blocks are taken back only when the pool is full).

- per statement: the statement run K times in a loop, less the same loop with an empty body
  (zebvora: a command file with labels, an integer counter and IF, both runs beginning with the
  statement once so that the operands are in memory and the result exists; Octave and numpy:
  a for loop inside one process, cputime / process_time and tic-toc / perf_counter), CPU time
  (user + sys) and wall time;
- whole process: one process that starts, reads the operands, runs the statement once and ends
  (zebvora --run keeps the problem at its end, as it always does);
- zebvora's peak memory (max RSS) in the loop runs.

The operands are random matrices written in each program's own form before the runs: matrix
files for zebvora (started without a restart file, it takes every NAME.PID file whose header is
good), raw column-major doubles for the others. A is diagonally dominant (well conditioned), B
random, S symmetric and positive definite with eigenvalues over three decades.

Usage: python3 matrix_statements.py BUILD-DIR   (ZV_BENCH_ORDERS=40,200 for some orders only)
"""

import array
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

PID = "BEN"
MEASURE = None  # the measuring tool of the build
DEFAULT_POOL = 5000

# (label, zebvora, octave, numpy, operands)
STATEMENTS = [
    ("C = A * B", "C = A * B", "C = A * B;", "C = A @ B", "AB"),
    ("C = A + B'", "C = A + B'", "C = A + B';", "C = A + B.T", "AB"),
    ("X = INV(A)", "X = INV(A)", "X = inv(A);", "X = np.linalg.inv(A)", "A"),
    ("X = SOLVE(A, B)", "X = SOLVE(A, B)", "X = A \\ B;", "X = np.linalg.solve(A, B)", "AB"),
    ("E = EIGEN(S)", "E = EIGEN(S)", "E = eig(S);", "E = np.linalg.eigvalsh(S)", "S"),
]

# Loop lengths by order, longer for the transposed sum (statement 1), which costs a few
# microseconds at n = 40: each loop runs for tens of milliseconds at least, so that what the
# start-up and the keep vary by stays small beside it. Repetitions: the best of them is taken.
LOOPS = {40: 2000, 200: 20, 1000: 2}
SUM_LOOPS = {40: 2000, 200: 100, 1000: 10}
REPEATS = {40: 5, 200: 3, 1000: 2}


def loop_length(n, index):
    return SUM_LOOPS[n] if index == 1 else LOOPS[n]


def make_matrices(n, rng):
    """Column-major values of A (diagonally dominant), B (random) and S (definite)."""
    a = [rng.uniform(-1.0, 1.0) for _ in range(n * n)]
    for i in range(n):
        a[i * n + i] = n + rng.uniform(1.0, 2.0)
    b = [rng.uniform(-1.0, 1.0) for _ in range(n * n)]
    s = [0.0] * (n * n)
    for j in range(n):
        for i in range(j):
            v = rng.uniform(-1.0, 1.0)
            s[j * n + i] = v
            s[i * n + j] = v
        # Each diagonal element exceeds its row's other elements together: positive definite.
        s[j * n + j] = n * (1.0 + 10.0 ** (3.0 * j / max(n - 1, 1)))
    return {"A": a, "B": b, "S": s}


def record(payload):
    return struct.pack("<i", len(payload)) + payload + struct.pack("<i", len(payload))


def doubles(values):
    a = array.array("d", values)
    if sys.byteorder != "little":
        a.byteswap()
    return a.tobytes()


def write_matrix_file(path, name, values, n, form):
    """The program's matrix file: name, header, one run per column, the end record."""
    with open(path, "wb") as f:
        f.write(record(name.ljust(8).encode()))
        f.write(record(struct.pack("<iiihhh", 10125, 120000, n * n, n, n, form)))
        for j in range(n):
            f.write(record(struct.pack("<hhh", j + 1, 1, n)))
            f.write(record(doubles(values[j * n:(j + 1) * n])))
        f.write(record(b"\0" * 6))


class Timing:
    def __init__(self, cpu, wall, rss_kb=0):
        self.cpu, self.wall, self.rss_kb = cpu, wall, rss_kb


def run_child(argv, cwd):
    """Runs argv in cwd through the measuring tool, its output captured: its CPU (user + sys),
    wall time and peak resident set, and its output."""
    result = os.path.join(cwd, ".measured")
    done = subprocess.run([MEASURE, result] + argv, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True)
    with open(result) as f:
        cpu, wall, rss, status = f.read().split()
    os.remove(result)
    if done.returncode != 0 or int(status) != 0:
        raise RuntimeError("%s failed (status %s): %s" % (" ".join(argv), status, done.stderr.decode(errors="replace")))
    return Timing(float(cpu), float(wall), int(rss)), done.stdout.decode(errors="replace")


def best(timings):
    return Timing(min(t.cpu for t in timings), min(t.wall for t in timings), max(t.rss_kb for t in timings))


class Zebvora:
    def __init__(self, binary, work, n, matrices, configuration):
        self.binary, self.n, self.configuration = binary, n, configuration
        self.pool = configuration.pool(1)
        self.source = os.path.join(work, "zv-source-%d" % n)
        self.problem = os.path.join(work, "zv-problem")
        if not os.path.isdir(self.source):
            os.makedirs(self.source)
            for name, form in (("A", 2), ("B", 2), ("S", 3)):
                write_matrix_file(os.path.join(self.source, "%s.%s" % (name, PID)), name, matrices[name], n, form)

    def fresh_problem(self, operands):
        """A problem directory holding only the statement's operands, without a restart file."""
        shutil.rmtree(self.problem, ignore_errors=True)
        os.makedirs(self.problem)
        for name in operands:
            f = "%s.%s" % (name, PID)
            shutil.copyfile(os.path.join(self.source, f), os.path.join(self.problem, f))

    def run(self, operands, command_lines):
        self.fresh_problem(operands)
        with open(os.path.join(self.problem, PID + ".CMD"), "w") as f:
            f.write("\n".join(command_lines) + "\n")
        argv = [self.binary, "--run", PID]
        if self.pool is not None:
            argv += ["--pool", str(self.pool)]
        return run_child(argv, self.problem)[0]

    def loop(self, statement, operands, k, repeats):
        self.pool = self.configuration.pool(k)
        lines = [statement, "I = 0", "1: I = I + 1"]
        full = lines + ["2: " + statement, "3: IF (I - %d) 1, 4, 4" % k, "4: CONTINUE"]
        empty = lines + ["3: IF (I - %d) 1, 4, 4" % k, "4: CONTINUE"]
        loops = best([self.run(operands, full) for _ in range(repeats)])
        empties = best([self.run(operands, empty) for _ in range(repeats)])
        per = Timing((loops.cpu - empties.cpu) / k, (loops.wall - empties.wall) / k, loops.rss_kb)
        return per, empties.rss_kb

    def whole(self, statement, operands, repeats):
        self.pool = self.configuration.pool(1)
        return best([self.run(operands, [statement]) for _ in range(repeats)])


def write_raw(work, n, matrices):
    directory = os.path.join(work, "raw-%d" % n)
    if not os.path.isdir(directory):
        os.makedirs(directory)
        for name, values in matrices.items():
            with open(os.path.join(directory, name + ".bin"), "wb") as f:
                f.write(doubles(values))
    return directory


def octave_load(n, names):
    return "".join("fid = fopen('%s.bin'); %s = fread(fid, [%d, %d], 'double', 0, 'ieee-le'); fclose(fid);\n"
                   % (x, x, n, n) for x in names)


def octave_per_statement(octave, directory, n, repeats):
    """Per-statement CPU and wall of each statement inside one octave-cli process."""
    lines = [octave_load(n, "ABS")]
    for index, (_, _, statement, _, _) in enumerate(STATEMENTS):
        lines.append("K = %d;" % loop_length(n, index))
        lines.append(statement)  # once before the loops, as zebvora's runs do
        lines.append("bc = Inf; bw = Inf; ec = Inf; ew = Inf;")
        lines.append("for r = 1:%d" % repeats)
        lines.append(" c0 = cputime; w0 = tic; for k = 1:K, %s end; c = cputime - c0; w = toc(w0);" % statement)
        lines.append(" bc = min(bc, c); bw = min(bw, w);")
        lines.append(" c0 = cputime; w0 = tic; for k = 1:K, end; c = cputime - c0; w = toc(w0);")
        lines.append(" ec = min(ec, c); ew = min(ew, w);")
        lines.append("end")
        lines.append("printf('%d %%.9g %%.9g\\n', (bc - ec) / K, (bw - ew) / K);" % index)
    script = os.path.join(directory, "per_statement.m")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    _, text = run_child([octave, "--no-gui", "--norc", "--quiet", "per_statement.m"], directory)
    return parse_per_statement(text)


def numpy_per_statement(python, directory, n, repeats):
    lines = [
        "import time", "import numpy as np",
        "M = {x: np.fromfile('%%s.bin' %% x, dtype='<f8').reshape((%d, %d), order='F') for x in 'ABS'}" % (n, n),
        "A, B, S = M['A'], M['B'], M['S']",
        "def timed(f, k, repeats):",
        "    c = w = float('inf')",
        "    for _ in range(repeats):",
        "        c0, w0 = time.process_time(), time.perf_counter()",
        "        f(k)",
        "        c, w = min(c, time.process_time() - c0), min(w, time.perf_counter() - w0)",
        "    return c, w",
        "def empty(k):",
        "    for _ in range(k): pass",
    ]
    for index, (_, _, _, statement, _) in enumerate(STATEMENTS):
        k = loop_length(n, index)
        lines += [
            "def body(k):",
            "    for _ in range(k): %s" % statement,
            "body(1)",
            "(bc, bw), (ec, ew) = timed(body, %d, %d), timed(empty, %d, %d)" % (k, repeats, k, repeats),
            "print(%d, (bc - ec) / %d, (bw - ew) / %d)" % (index, k, k),
        ]
    script = os.path.join(directory, "per_statement.py")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    _, text = run_child([python, "per_statement.py"], directory)
    return parse_per_statement(text)


def parse_per_statement(text):
    figures = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0].isdigit():
            figures[int(parts[0])] = Timing(float(parts[1]), float(parts[2]))
    return figures


def octave_whole(octave, directory, n, index, repeats):
    _, _, statement, _, operands = STATEMENTS[index]
    script = os.path.join(directory, "whole_%d.m" % index)
    with open(script, "w") as f:
        f.write(octave_load(n, operands) + statement + "\n")
    return best([run_child([octave, "--no-gui", "--norc", "--quiet", os.path.basename(script)], directory)[0]
                 for _ in range(repeats)])


def numpy_whole(python, directory, n, index, repeats):
    _, _, _, statement, operands = STATEMENTS[index]
    script = os.path.join(directory, "whole_%d.py" % index)
    with open(script, "w") as f:
        f.write("import numpy as np\n")
        for x in operands:
            f.write("%s = np.fromfile('%s.bin', dtype='<f8').reshape((%d, %d), order='F')\n" % (x, x, n, n))
        f.write(statement + "\n")
    return best([run_child([python, os.path.basename(script)], directory)[0] for _ in range(repeats)])


def find_numpy_python():
    for candidate in ("/usr/bin/python3", shutil.which("python3"), sys.executable):
        if candidate and os.access(candidate, os.X_OK):
            ok = subprocess.run([candidate, "-c", "import numpy"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL).returncode == 0
            if ok:
                return candidate
    return None


def us(seconds):
    return "%9.1f" % (seconds * 1e6) if seconds is not None else "%9s" % "-"


def ms(seconds):
    return "%9.2f" % (seconds * 1e3) if seconds is not None else "%9s" % "-"


def ratio(a, b):
    return "%7.2f" % (a / b) if a is not None and b is not None and b > 0 else "%7s" % "-"


class Configuration:
    def __init__(self, n, kind):
        self.n, self.kind = n, kind
        if kind == "default":
            self.text = "the default pool (%d values)" % DEFAULT_POOL
        elif kind == "large":
            self.text = "a pool of (2 K + 6) n x n + 10000 values for a loop of K, more than it allocates"
        else:
            self.text = "a pool of 6 n x n + 10000 = %d values: the operands, the result and two more" % self.pool(1)

    def pool(self, k):
        """The pool for a loop of k: None for the default."""
        n = self.n
        if self.kind == "default":
            return None
        if self.kind == "large":
            # Each statement leaves at most two blocks of n x n behind it: the loop never fills it.
            return (2 * k + 6) * n * n + 10000
        return 6 * n * n + 10000


def main():
    global MEASURE
    build = os.path.abspath(sys.argv[1])
    binary = os.path.join(build, "src", "zebvora")
    MEASURE = os.path.join(build, "bench", "measure_tool")
    octave = shutil.which("octave-cli") or ("/usr/bin/octave-cli" if os.access("/usr/bin/octave-cli", os.X_OK) else None)
    python = find_numpy_python()
    orders = [int(x) for x in os.environ.get("ZV_BENCH_ORDERS", "40,200,1000").split(",") if x]
    configurations = []
    for n in orders:
        if n == 40:
            configurations.append(Configuration(n, "default"))
        configurations.append(Configuration(n, "large"))
        if n <= 200:
            configurations.append(Configuration(n, "operands"))
    print("octave-cli: %s; numpy: %s" % (octave or "not installed", python or "not installed"))
    print("Per statement: CPU (user + sys) and wall in microseconds, the loop less the empty loop;")
    print("/oct, /np: ours / theirs (CPU; /oct w: wall). Whole process: CPU in ms of one process that")
    print("reads the operands and runs the statement once. RSS: zebvora's peak in the loop run, MB.")
    work = tempfile.mkdtemp(prefix="zv-matrix-bench-")
    summary = []
    try:
        rng = random.Random(20250101)
        made, theirs = {}, {}
        for c in configurations:
            n = c.n
            repeats = REPEATS[n]
            if n not in made:
                made[n] = make_matrices(n, rng)
                raw = write_raw(work, n, made[n])
                figures = {
                    "oct": octave_per_statement(octave, raw, n, repeats) if octave else {},
                    "np": numpy_per_statement(python, raw, n, repeats) if python else {},
                }
                for index in range(len(STATEMENTS)):
                    figures[("oct", index)] = octave_whole(octave, raw, n, index, repeats) if octave else None
                    figures[("np", index)] = numpy_whole(python, raw, n, index, repeats) if python else None
                theirs[n] = figures
            figures = theirs[n]
            zv = Zebvora(binary, work, n, made[n], c)
            start_rss = zv.run("", ["I = 0"]).rss_kb
            print()
            print("n = %d, %s; loops of %d (the sum: %d), best of %d" % (
                n, c.text, LOOPS[n], SUM_LOOPS[n], repeats))
            print("%-16s %9s %9s %9s %9s %9s %9s | %6s %6s %6s | %8s %8s %8s %6s | %6s" % (
                "statement", "ours cpu", "wall", "oct cpu", "wall", "np cpu", "wall",
                "/oct", "/oct w", "/np", "ours ms", "oct ms", "np ms", "/oct", "RSS"))
            for index, (label, statement, _, _, operands) in enumerate(STATEMENTS):
                ours, _ = zv.loop(statement, operands, loop_length(n, index), repeats)
                whole = zv.whole(statement, operands, repeats)
                oct_per, np_per = figures["oct"].get(index), figures["np"].get(index)
                oct_whole, np_whole = figures[("oct", index)], figures[("np", index)]
                print("%-16s %s %s %s %s %s %s | %s %s %s | %s %s %s %s | %6.1f" % (
                    label, us(ours.cpu), us(ours.wall),
                    us(oct_per and oct_per.cpu), us(oct_per and oct_per.wall),
                    us(np_per and np_per.cpu), us(np_per and np_per.wall),
                    ratio(ours.cpu, oct_per and oct_per.cpu), ratio(ours.wall, oct_per and oct_per.wall),
                    ratio(ours.cpu, np_per and np_per.cpu),
                    ms(whole.cpu), ms(oct_whole and oct_whole.cpu), ms(np_whole and np_whole.cpu),
                    ratio(whole.cpu, oct_whole and oct_whole.cpu), ours.rss_kb / 1024.0))
                sys.stdout.flush()
                summary.append((c, label, ours, oct_per, start_rss))
        print()
        print("Targets (per statement, CPU, ours / octave-cli):")
        for c, label, ours, oct_per, _ in summary:
            limit = None
            if c.kind == "default" and label == "C = A + B'":
                limit = 10.0
            elif c.kind == "default" and label == "C = A * B":
                limit = 3.0
            elif c.kind != "default" and c.n in (40, 200):
                limit = 2.0
            if limit is None or oct_per is None:
                continue
            r = ours.cpu / oct_per.cpu if oct_per.cpu > 0 else float("inf")
            print("  n = %4d %-13s %-16s %7.2f  within %g: %s" % (
                c.n, c.kind + " pool", label, r, limit, "yes" if r <= limit else "NO"))
        print()
        print("Peak memory: zebvora's max RSS in the loop run less that of a run of one scalar statement")
        print("with the same pool, in blocks of n x n values (the loop's operands, results, temporaries):")
        for c, label, ours, _, start_rss in summary:
            if c.kind == "default":
                continue
            block = 8.0 * c.n * c.n / 1024.0
            print("  n = %4d %-13s %-16s %6.1f MB, start-up %4.1f MB: %6.1f blocks of %.2f MB" % (
                c.n, c.kind + " pool", label, ours.rss_kb / 1024.0, start_rss / 1024.0,
                (ours.rss_kb - start_rss) / block, block / 1024.0))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
