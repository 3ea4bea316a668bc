#!/usr/bin/env python3
"""Runs zarn-simulate on the end-to-end model of the first simulation (a
first-order delay in stock form feeding a stock), read as a full equations
text in both arrangements, under Euler and RK-4, and compares the CSV with
the model's table (relative tolerance 1e-9). Also checks the exit codes of
bad arguments and of a text that does not read.

usage: check-end-to-end.py ZARN_SIMULATE FOLDER
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

EXPECTED = {
    "euler": {
        "Inventory": [50, 48, 49.3, 51.955],
        "Arrivals": [10, 12.5, 14.375, 15.78125],
    },
    "rk4": {
        "Inventory": [50, 49.3647604167, 50.5374990867, 52.5687090689],
        "Arrivals": [10, 12.2119140625, 13.9345717430, 15.2761923487],
    },
}
TEXTS = ["end-to-end-sections.xke", "end-to-end-objects.xke"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(program, *arguments):
    return subprocess.run([program, *arguments], capture_output=True, text=True, timeout=300)


def check_model(program, folder):
    for text in TEXTS:
        for method, columns in EXPECTED.items():
            where = "%s, %s" % (text, method)
            result = run(program, "--method", method, "--var", "Inventory", "--var", "Arrivals",
                         os.path.join(folder, text))
            if result.returncode != 0:
                fail("%s: exit code %d\n%s" % (where, result.returncode, result.stderr))
            rows = list(csv.reader(io.StringIO(result.stdout)))
            if rows[0] != ["time", "Inventory", "Arrivals"]:
                fail("%s: header %s" % (where, rows[0]))
            if len(rows) != 5:
                fail("%s: %d rows\n%s" % (where, len(rows) - 1, result.stdout))
            for step, row in enumerate(rows[1:]):
                if float(row[0]) != step:
                    fail("%s: time %s at step %d" % (where, row[0], step))
                for column, name in enumerate(("Inventory", "Arrivals"), start=1):
                    expected = columns[name][step]
                    actual = float(row[column])
                    if abs(actual - expected) > 1e-9 * abs(expected):
                        fail("%s: %s at t = %d is %r, expected %r" % (where, name, step, actual, expected))
            if "simulate" not in result.stderr:
                fail("%s: no times on standard error: %s" % (where, result.stderr))


def check_errors(program):
    if run(program).returncode != 2 or run(program, "--method", "rk5", "x").returncode != 2:
        fail("bad arguments do not exit with 2")
    with tempfile.NamedTemporaryFile("w", suffix=".xke", delete=False) as broken:
        broken.write("version 9\nlanguage enGB\n")
    try:
        result = run(program, broken.name)
    finally:
        os.unlink(broken.name)
    if result.returncode != 1 or "Line 1: Invalid version 9" not in result.stderr:
        fail("a text that does not read: exit %d, %s" % (result.returncode, result.stderr))


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    check_model(sys.argv[1], sys.argv[2])
    check_errors(sys.argv[1])
    print("zarn-simulate: the end-to-end model gives its table")


if __name__ == "__main__":
    main()
