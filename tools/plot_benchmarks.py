#!/usr/bin/python3
"""Draws the performance plots of docs/performance.md from Google Benchmark JSON files.

  tools/plot_benchmarks.py --curves CURVES.json --frames LABEL=FRAMES.json [--frames ...] --out DIR

--curves is the output of splinora_bench (--benchmark_out=...): every family of benchmarks named
bezier.../<degree> (bezierFast/131, bezierLiteral/131, ...) becomes one line of cost per vertex against degree. Each --frames file is the output of
splinora_real_gl_bench run one way (LABEL names the way, for example "one core, no Mesa threads"):
its mesa/<scene> frames are drawn beside the null OpenGL's nullGl/<scene> frames. The figures are
also printed as Markdown tables. Where a file holds repetitions, their median is used.

Debian's python3-matplotlib draws the PNGs, so the shebang names Debian's own Python.
"""

import argparse
import json
import math
import os
import re
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402

SCENE_ORDER = ["empty", "heavy", "bezier132", "bezier1000", "bezier10000"]
SCENE_TITLES = {
    "empty": "empty scene",
    "heavy": "200 unfinished curves\nof 20 points",
    "bezier132": "one Bezier,\n132 points",
    "bezier1000": "one Bezier,\n1000 points",
    "bezier10000": "one Bezier,\n10,000 points",
}


class InputError(Exception):
    pass


def load_runs(path):
    """Returns {benchmark name: entry} with one entry per benchmark: the median of repetitions if
    the file has aggregates, else the single run. Names lose their /process_time and /real_time
    suffixes."""
    try:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
    except OSError as e:
        raise InputError(f"cannot read {path}: {e.strerror}")
    except json.JSONDecodeError as e:
        raise InputError(f"{path} is not JSON: {e}")
    benchmarks = document.get("benchmarks") if isinstance(document, dict) else None
    if not isinstance(benchmarks, list):
        raise InputError(f"{path} has no 'benchmarks' list: not Google Benchmark output")

    singles, medians, spreads = {}, {}, {}
    for entry in benchmarks:
        if not isinstance(entry, dict) or entry.get("error_occurred"):
            continue
        name = re.sub(r"(/process_time|/real_time)+$", "", str(entry.get("run_name", entry.get("name", ""))))
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[name] = dict(entry)
            elif entry.get("aggregate_name") == "cv" and isinstance(entry.get("real_time"), (int, float)):
                spreads[name] = entry["real_time"]
        else:
            # Without aggregates, repetitions are averaged so no run is silently preferred.
            singles.setdefault(name, []).append(entry)
    runs = {}
    for name, entries in singles.items():
        merged = dict(entries[0])
        for key in ("real_time", "cpu_time", "items_per_second", "fps", "ms_per_frame"):
            values = [e[key] for e in entries if isinstance(e.get(key), (int, float))]
            if values:
                merged[key] = sum(values) / len(values)
        runs[name] = merged
    for name, cv in spreads.items():
        if name in medians:
            medians[name]["cv"] = cv  # the repetitions' standard deviation over their mean
    runs.update(medians)
    return runs, document.get("context", {})


def ms_per_frame(entry, clock="real_time"):
    """Milliseconds per frame of wall time (real_time) or CPU time (cpu_time: the whole process's
    for the frame benchmarks), whatever unit the benchmark reported in."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}.get(entry.get("time_unit", "ns"))
    if scale is None or not isinstance(entry.get(clock), (int, float)):
        raise InputError(f"{entry.get('name')}: no usable {clock}")
    return entry[clock] * scale


def bezier_series(runs):
    """{family: [(degree, ns per vertex)]} for every benchmark named bezier.../<degree>, such as
    bezierFast/131 or bezier/sse2/131; the family is the name without its degree."""
    series = {}
    for name, entry in runs.items():
        match = re.fullmatch(r"(bezier[\w/]*?)/(\d+)", name)
        rate = entry.get("items_per_second")
        if match is None or not isinstance(rate, (int, float)) or rate <= 0:
            continue
        series.setdefault(match.group(1), []).append((int(match.group(2)), 1e9 / rate))
    for points in series.values():
        points.sort()
    return series


def plot_bezier(series, out_path):
    fig, ax = plt.subplots(figsize=(7.5, 5))
    for kind in sorted(series):
        degrees, costs = zip(*series[kind])
        ax.plot(degrees, costs, marker="o", label=kind)
    # Guides for O(d) and O(d^2) work per vertex: the first through the end of the fastest series at
    # its largest degree, the second through the literal evaluation's first point.
    all_degrees = sorted({d for points in series.values() for d, _ in points})
    span = [all_degrees[0], all_degrees[-1]]
    fastest = min(series.values(), key=lambda points: points[-1][1] / points[-1][0])
    d1, c1 = fastest[-1]
    ax.plot(span, [c1 * d / d1 for d in span], ls="--", lw=0.8, color="grey", label="slope 1: O(d) per vertex")
    literal = next((p for k, p in sorted(series.items()) if "Literal" in k), None)
    if literal:
        d2, c2 = literal[0]
        ax.plot(span, [c2 * (d / d2) ** 2 for d in span], ls=":", lw=0.8, color="grey",
                label="slope 2: O(d²) per vertex")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("degree d (control points − 1)")
    ax.set_ylabel("time per vertex (ns)")
    ax.set_title("Bezier evaluation: cost per vertex against degree\n(100 segments, null OpenGL)")
    ax.grid(True, which="both", lw=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(out_path, dpi=110)
    plt.close(fig)


def frame_table(frame_sets):
    """[(scene, [(label, mesa entry, null entry or None)])] over the scenes every set has; each set's
    null frames are its own, timed in the same run."""
    present = [{n.split("/", 1)[1] for n in runs if n.startswith("mesa/")} for _, runs in frame_sets]
    common = set.intersection(*present)
    scenes = [s for s in SCENE_ORDER if s in common] + sorted(common - set(SCENE_ORDER))
    return [(scene, [(label, runs[f"mesa/{scene}"], runs.get(f"nullGl/{scene}")) for label, runs in frame_sets])
            for scene in scenes]


def short_number(value):
    """Two significant digits without an exponent: 190, 12, 2.5, 0.00088."""
    if value >= 10:
        return f"{value:.0f}"
    digits = max(1, 1 - math.floor(math.log10(value))) if value > 0 else 1
    return f"{value:.{digits}f}"


def plot_frames(rows, out_path):
    """One bar per way Mesa was run, and the null OpenGL's bar from the first set."""
    labels = ["null OpenGL (the program's own work)"] + [label for label, _, _ in rows[0][1]]
    width = 0.8 / len(labels)
    fig, ax = plt.subplots(figsize=(10, 5.5))
    for k, label in enumerate(labels):
        xs, values = [], []
        for i, (_, sets) in enumerate(rows):
            entry = sets[0][2] if k == 0 else sets[k - 1][1]
            if entry is not None:
                xs.append(i + (k - (len(labels) - 1) / 2) * width)
                values.append(ms_per_frame(entry))
        bars = ax.bar(xs, values, width, label=label)
        for bar, value in zip(bars, values):
            ax.annotate(short_number(value), (bar.get_x() + bar.get_width() / 2, value), ha="center", va="bottom",
                        fontsize=7)
    ax.set_xticks(range(len(rows)))
    ax.set_xticklabels([SCENE_TITLES.get(scene, scene) for scene, _ in rows])
    ax.set_yscale("log")
    ax.set_ylim(top=ax.get_ylim()[1] * 10)  # room for the legend above the tallest bars
    ax.set_ylabel("time per frame (ms), drawFrame + glFinish")
    ax.set_title("Frame times: the null OpenGL against Mesa's llvmpipe (800 × 600)")
    ax.grid(True, axis="y", which="both", lw=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out_path, dpi=110)
    plt.close(fig)


def print_tables(series, rows):
    if series:
        print("| degree | " + " | ".join(f"{k} ns/vertex" for k in sorted(series)) + " |")
        print("|---:|" + "---:|" * len(series))
        degrees = sorted({d for points in series.values() for d, _ in points})
        for d in degrees:
            cells = []
            for kind in sorted(series):
                cost = dict(series[kind]).get(d)
                cells.append((f"{cost:.0f}" if cost >= 100 else f"{cost:.3g}") if cost is not None else "")
            print(f"| {d} | " + " | ".join(cells) + " |")
        print()
    # The share is taken from CPU times: on a shared machine other work stretches wall time, not
    # the work this process does.
    for k in range(len(rows[0][1]) if rows else 0):
        print(f"{rows[0][1][k][0]}:\n")
        print("| scene | wall ms per frame | fps | CPU ms per frame | null OpenGL ms | own share | OpenGL calls |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for scene, sets in rows:
            _, mesa, null = sets[k]
            ms, cpu = ms_per_frame(mesa), ms_per_frame(mesa, "cpu_time")
            spread = f" ±{100 * mesa['cv']:.0f} %" if isinstance(mesa.get("cv"), (int, float)) else ""
            line = f"| {scene} | {ms:.3g}{spread} | {1000 / ms:.3g} | {cpu:.3g} |"
            if null is not None:
                null_cpu = ms_per_frame(null, "cpu_time")
                line += f" {null_cpu:.3g} | {100 * null_cpu / cpu:.2g} % |"
                calls = null.get("gl_calls_per_frame")
                line += f" {calls:.0f} |" if isinstance(calls, (int, float)) else " |"
            else:
                line += " | | |"
            print(line)
        print()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--curves", help="splinora_bench JSON (Bezier cost per vertex)")
    parser.add_argument("--frames", action="append", default=[], metavar="LABEL=FILE",
                        help="splinora_real_gl_bench JSON, labelled by how it was run; repeatable")
    parser.add_argument("--out", required=True, help="folder for the PNGs")
    args = parser.parse_args(argv)
    if not args.curves and not args.frames:
        parser.error("give --curves, --frames or both")

    try:
        series = {}
        if args.curves:
            series = bezier_series(load_runs(args.curves)[0])
            if not series:
                raise InputError(f"{args.curves} has no bezier.../<degree> benchmark with items_per_second")
        frame_sets = []
        for frames_arg in args.frames:
            label, sep, path = frames_arg.rpartition("=")  # a label may hold "=", a path rarely does
            if not sep or not label or not path:
                raise InputError(f"--frames wants LABEL=FILE, not {frames_arg!r}")
            frame_sets.append((label, load_runs(path)[0]))
        rows = frame_table(frame_sets) if frame_sets else []
        if frame_sets and not rows:
            raise InputError("no scene has a mesa/<scene> figure in every --frames file")

        os.makedirs(args.out, exist_ok=True)
        if series:
            plot_bezier(series, os.path.join(args.out, "bezier_cost_per_vertex.png"))
        if rows:
            plot_frames(rows, os.path.join(args.out, "frame_times.png"))
    except InputError as e:
        print(f"plot_benchmarks: {e}", file=sys.stderr)
        return 1
    print_tables(series, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
