#!/usr/bin/python3
"""Reference meshes for the marching-cubes tests, from scikit-image (Debian python3-skimage).

Writes references.txt: for each case the grid size (x fastest), whether it is periodic, the
level, the field values (x fastest) and the vertices of skimage's Lorensen marching cubes in
grid-index units (x, y, z), sorted; for the sphere case only the field formula's parameters, the
vertex count, the triangle count and the mesh area. skimage computes in single precision.
Periodic grids are padded with their first plane on every axis before skimage sees them: that is
the surface the program makes of them.
Run: python3 make_references.py > references.txt
"""
import numpy as np
from skimage.measure import marching_cubes, mesh_surface_area


def field_xyz(values, n):
    # values in file order (x fastest) -> array indexed [x, y, z]
    return np.asarray(values).reshape(n[2], n[1], n[0]).transpose(2, 1, 0)


def lorensen(vol, level):
    verts, faces, _, _ = marching_cubes(vol, level, method='lorensen')
    return verts, faces


def emit_grid(name, n, periodic, level, values):
    vol = field_xyz(values, n)
    if periodic:
        vol = np.pad(vol, ((0, 1), (0, 1), (0, 1)), mode='wrap')
    verts, faces = lorensen(vol, level)
    verts = verts[np.lexsort((verts[:, 2], verts[:, 1], verts[:, 0]))]
    print(f"case {name} {n[0]} {n[1]} {n[2]} {int(periodic)} {level!r}")
    print("values " + " ".join(repr(float(v)) for v in values))
    print(f"vertices {len(verts)} triangles {len(faces)}")
    for v in verts:
        print(" ".join(f"{c:.12f}" for c in v))


def main():
    rng = np.random.default_rng(20261213)
    # Random fields: no value lies at the level (0.5 is not a double the generator hits).
    n = (5, 6, 7)
    emit_grid("random", n, False, 0.5, rng.random(n[0] * n[1] * n[2]))
    n = (4, 5, 3)
    emit_grid("random-periodic", n, True, 0.5, rng.random(n[0] * n[1] * n[2]))
    # Both signs: a smooth field, for the symmetric mode (|v| < level inside).
    n = (6, 6, 6)
    g = np.indices((n[2], n[1], n[0])).astype(float)  # z, y, x
    z, y, x = g
    vals = (np.sin(0.9 * x + 0.2) * np.cos(0.7 * y - 0.1) + 0.3 * np.sin(0.5 * z + 0.3)).ravel()
    emit_grid("signed-abs", n, False, 0.4, np.abs(vals))
    print("signed-values " + " ".join(repr(float(v)) for v in vals))

    # A sphere: distance from a centre off the grid points, level r.
    n, c, r = 24, (11.3, 11.6, 11.45), 8.3
    idx = np.indices((n, n, n)).astype(float)  # x, y, z
    d = np.sqrt((idx[0] - c[0]) ** 2 + (idx[1] - c[1]) ** 2 + (idx[2] - c[2]) ** 2)
    verts, faces = lorensen(d, r)
    print(f"sphere {n} {c[0]!r} {c[1]!r} {c[2]!r} {r!r} vertices {len(verts)} triangles {len(faces)} "
          f"area {mesh_surface_area(verts, faces)!r}")


if __name__ == "__main__":
    main()
