"""Builds the benchmarks in build-bench, runs each bench/bench_* binary and
prints one table of the declared pairs: subject median, anchor median, their
ratio and the target ratio.

Convention for a benchmark file: every figure is measured in the same run as
its anchor, and each binary declares its pairs in the benchmark context from
its own main, before RunSpecifiedBenchmarks:

    benchmark::AddCustomContext("pair:LABEL", "SUBJECT ANCHOR TARGET");

LABEL names the row of the table; SUBJECT and ANCHOR are benchmark names as
registered (Google Benchmark's own suffixes such as /real_time or
/iterations:1 are ignored when matching); TARGET is the largest acceptable
ratio subject / anchor of the medians (0.02: the subject at least 50 times
faster); the table says whether it was met. A subject that is compared with
a much slower reference is better read as a speed-up, declared as

    benchmark::AddCustomContext("speedup:LABEL", "SUBJECT ANCHOR TARGET");

where TARGET is the least acceptable anchor / subject of the medians (50:
at least 50 times faster); it is printed after the table. Benchmarks that
take part in no pair are listed after the table. A figure that is not a time
(a memory peak, say) is declared as "figure:LABEL" with its text as the value
and is printed after the table.

Usage: scripts/bench [-n REPETITIONS] [NAME ...]
NAME picks binaries (bench_NAME or NAME); all of them by default.
scripts/bench installs what is missing first, then runs this file.
"""

import argparse
import json
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build-bench"
LIBRARY_SUFFIX = re.compile(
    r"^(real_time|process_time|manual_time|(iterations|repeats|threads|min_time|min_warmup_time):.*)$")
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def build(names):
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-DCMAKE_BUILD_TYPE=Release",
                    "-DPELLIMAR_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD), f"-j{len(os.sched_getaffinity(0))}", "--target", *names],
                   check=True)


def base_name(run_name):
    parts = run_name.split("/")
    while len(parts) > 1 and LIBRARY_SUFFIX.match(parts[-1]):
        parts.pop()
    return "/".join(parts)


def run(binary, repetitions):
    out = BUILD / f"{binary.name}.json"
    subprocess.run([str(binary), f"--benchmark_repetitions={repetitions}",
                    "--benchmark_report_aggregates_only=true",
                    f"--benchmark_out={out}", "--benchmark_out_format=json"], check=True)
    report = json.loads(out.read_text())
    medians = {}
    for entry in report.get("benchmarks", []):
        # A single repetition has no aggregates: its one run stands for the median.
        if repetitions > 1 and entry.get("aggregate_name") != "median":
            continue
        medians[base_name(entry["run_name"])] = entry["real_time"] * TO_MS[entry["time_unit"]]
    pairs, speedups, figures = [], [], []
    for key, value in report.get("context", {}).items():
        kind, _, label = key.partition(":")
        if kind in ("pair", "speedup"):
            subject, anchor, target = value.split()
            (pairs if kind == "pair" else speedups).append((label, subject, anchor, float(target)))
        elif kind == "figure":
            figures.append((label, value))
    return medians, pairs, speedups, figures


def medians_of(name, medians, label, subject, anchor):
    if subject not in medians or anchor not in medians:
        sys.exit(f"{name}: '{label}' names a benchmark that did not run")
    return medians[subject], medians[anchor]


def main():
    parser = argparse.ArgumentParser(description="Build and run the benchmarks; print medians and ratios.")
    parser.add_argument("-n", "--repetitions", type=int, default=5)
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()

    sources = sorted((ROOT / "bench").glob("bench_*.cpp"))
    names = [s.stem for s in sources]
    if args.names:
        wanted = {n if n.startswith("bench_") else f"bench_{n}" for n in args.names}
        unknown = wanted - set(names)
        if unknown:
            sys.exit(f"no such benchmark: {', '.join(sorted(unknown))}")
        names = [n for n in names if n in wanted]
    if not names:
        sys.exit("no benchmarks in bench/")
    build(names)

    rows, speedup_lines, unpaired, figures = [], [], [], []
    for name in names:
        medians, pairs, speedups, own_figures = run(BUILD / "bench" / name, args.repetitions)
        figures += own_figures
        paired = set()
        for label, subject, anchor, target in pairs:
            subject_ms, anchor_ms = medians_of(name, medians, label, subject, anchor)
            ratio = subject_ms / anchor_ms
            rows.append((label, f"{subject_ms:.2f}", f"{anchor_ms:.2f}", f"{ratio:.4f}",
                         f"<= {target:g}", "met" if ratio <= target else "missed"))
            paired |= {subject, anchor}
        for label, subject, anchor, target in speedups:
            subject_ms, anchor_ms = medians_of(name, medians, label, subject, anchor)
            speedup = anchor_ms / subject_ms
            speedup_lines.append(f"{label}: {speedup:.0f} times faster ({subject_ms:.2f} ms against "
                                 f"{anchor_ms:.2f} ms), target at least {target:g} times: "
                                 + ("met" if speedup >= target else "missed"))
            paired |= {subject, anchor}
        unpaired += [(f"{name}: {b}", f"{t:.2f}") for b, t in medians.items() if b not in paired]

    header = ("name", "median ms", "anchor median ms", "ratio", "target", "")
    widths = [max(len(r[i]) for r in [header, *rows]) for i in range(len(header))]
    print(f"\nmedians of {args.repetitions} repetitions, real time, {len(os.sched_getaffinity(0))} cores")
    for row in [header, *rows]:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    for line in speedup_lines:
        print(line)
    for label, median in unpaired:
        print(f"unpaired: {label} {median} ms")
    for label, value in figures:
        print(f"{label}: {value}")


if __name__ == "__main__":
    main()
