#!/usr/bin/env python3
"""Fails when a library of the build depends on itself through others.

Reads the dependency graph that `cmake --graphviz` writes and reports every cycle between
targets. Usage: check_cycles.py BUILD_DIR (the graph is written there as deps.dot).
"""
import re
import subprocess
import sys
from pathlib import Path


def read_graph(dot_file):
    """The libraries and the links between them. Executables (drawn as eggs) are left out: the
    graph shows an edge from each test to itself, for the post-build step that lists its tests."""
    names, edges, executables = {}, {}, set()
    for line in dot_file.read_text().splitlines():
        node = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"(.*)', line)
        if node:
            names[node.group(1)] = node.group(2)
            if "shape = egg" in node.group(3):
                executables.add(node.group(1))
            continue
        edge = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
        if edge:
            edges.setdefault(edge.group(1), set()).add(edge.group(2))
    names = {n: label for n, label in names.items() if n not in executables}
    edges = {a: {b for b in bs if b in names} for a, bs in edges.items() if a in names}
    return names, edges


def find_cycles(names, edges):
    """Tarjan's strongly connected components; a component of more than one node is a cycle."""
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []
    counter = [0]

    def visit(root):
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter[0]
        counter[0] += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1 or node in edges.get(node, ()):
                    cycles.append(sorted(names.get(n, n) for n in component))

    for n in sorted(set(names) | set(edges)):
        if n not in index:
            visit(n)
    return cycles


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = Path(sys.argv[1])
    graph_dir = build / "graphviz"
    graph_dir.mkdir(parents=True, exist_ok=True)
    subprocess.run(["cmake", f"--graphviz={graph_dir / 'deps.dot'}", str(build)],
                   check=True, stdout=subprocess.DEVNULL)
    cycles = find_cycles(*read_graph(graph_dir / "deps.dot"))
    for cycle in cycles:
        print("dependency cycle: " + " <-> ".join(cycle), file=sys.stderr)
    if not cycles:
        print("no dependency cycles")
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
