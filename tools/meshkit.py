"""Low-poly meshes built from a few solids: rings lofted into tubes (limbs, heads, trunks,
barrels), blocks (slides, feet, planks) and jittered spheres (rocks). Faces are turned
outwards by the solid they belong to, and every vertex carries a texture coordinate, so the
coarse textures of tools/make_art.py wrap round limbs and props. Normals are left out: the
loader shades each face flat, which is the look."""

import math
import random

from artkit import write_obj


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Mesh:
    def __init__(self):
        self.vertices, self.uvs, self.faces = [], [], []

    def vertex(self, p, uv):
        self.vertices.append(tuple(p))
        self.uvs.append(tuple(uv))
        return len(self.vertices) - 1

    def triangle(self, a, b, c, inside):
        """Adds a face that looks away from the point `inside`."""
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        normal = _cross(_sub(pb, pa), _sub(pc, pa))
        centre = tuple((pa[k] + pb[k] + pc[k]) / 3 for k in range(3))
        self.faces.append((a, b, c) if _dot(normal, _sub(centre, inside)) >= 0 else (a, c, b))

    def triangles(self):
        return len(self.faces)

    def tube(self, rings, sides=8, cap_start=True, cap_end=True, twist=0.0, v_scale=1.0):
        """A loft through rings (cx, cy, cz, rx, rz): ellipses across y (or tilted by their
        centres' path). Each ring is an ellipse of radii rx (across x) and rz (across z)."""
        base = len(self.vertices)
        length = 0.0
        for i, (cx, cy, cz, rx, rz) in enumerate(rings):
            if i:
                p = rings[i - 1]
                length += math.dist((cx, cy, cz), p[:3])
            for s in range(sides + 1):
                a = 2 * math.pi * s / sides + twist
                self.vertex((cx + rx * math.cos(a), cy, cz + rz * math.sin(a)), (s / sides, length * v_scale))
        row = sides + 1
        for i in range(len(rings) - 1):
            inside = tuple((rings[i][k] + rings[i + 1][k]) / 2 for k in range(3))
            for s in range(sides):
                a, b = base + i * row + s, base + (i + 1) * row + s
                self.triangle(a, b, a + 1, inside)
                self.triangle(a + 1, b, b + 1, inside)
        middle = tuple(sum(r[k] for r in rings) / len(rings) for k in range(3))
        for index, wanted in ((0, cap_start), (len(rings) - 1, cap_end)):
            if not wanted:
                continue
            cx, cy, cz, rx, rz = rings[index]
            if rx <= 1e-4 and rz <= 1e-4:
                continue
            centre = self.vertex((cx, cy, cz), (0.5, 0.5))
            inside = middle if middle[1] != cy else (cx, cy + (0.01 if index == 0 else -0.01), cz)
            for s in range(sides):
                self.triangle(centre, base + index * row + s, base + index * row + s + 1, inside)
        return self

    def block(self, centre, size, taper=1.0, skew=(0.0, 0.0)):
        """A box; its top face scaled by `taper` and shifted by `skew` (x, z) for wedges and slides."""
        cx, cy, cz = centre
        hx, hy, hz = (s / 2 for s in size)

        def corner(x, y, z):
            if y > 0:
                return (cx + x * hx * taper + skew[0], cy + hy, cz + z * hz * taper + skew[1])
            return (cx + x * hx, cy - hy, cz + z * hz)
        faces = [  # four corners per face, then the outward axis
            [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)], [(1, -1, -1), (-1, -1, -1), (-1, 1, -1), (1, 1, -1)],
            [(1, -1, 1), (1, -1, -1), (1, 1, -1), (1, 1, 1)], [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)],
            [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)], [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)],
        ]
        inside = (cx + skew[0] / 2, cy, cz + skew[1] / 2)
        for quad in faces:
            ids = [self.vertex(corner(*c), uv) for c, uv in zip(quad, ((0, 0), (1, 0), (1, 1), (0, 1)))]
            self.triangle(ids[0], ids[1], ids[2], inside)
            self.triangle(ids[0], ids[2], ids[3], inside)
        return self

    def lump(self, centre, radii, seed, rough=0.25, rings=5, sides=7):
        """A rough ball: a rock, a skull's knob, a pumpkin's stalk."""
        rnd = random.Random(seed)
        cx, cy, cz = centre
        profile = []
        for i in range(rings + 1):
            phi = math.pi * i / rings
            k = 1.0 + (rnd.random() - 0.5) * rough if 0 < i < rings else 1.0
            profile.append((cx, cy - radii[1] * math.cos(phi), cz, radii[0] * math.sin(phi) * k,
                            radii[2] * math.sin(phi) * k))
        first = len(self.vertices)
        self.tube(profile, sides, cap_start=False, cap_end=False, twist=rnd.random())
        for v in range(first, len(self.vertices)):
            x, y, z = self.vertices[v]
            j = 1.0 + (rnd.random() - 0.5) * rough * 0.6
            self.vertices[v] = (cx + (x - cx) * j, y, cz + (z - cz) * j)
        return self

    def transformed(self, first, rotate_x=0.0, rotate_z=0.0, offset=(0, 0, 0)):
        """Rotates the vertices added since `first` about x then z (degrees), then moves them."""
        ax, az = math.radians(rotate_x), math.radians(rotate_z)
        for v in range(first, len(self.vertices)):
            x, y, z = self.vertices[v]
            y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
            x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
            self.vertices[v] = (x + offset[0], y + offset[1], z + offset[2])
        return self

    def write(self, name, comment):
        write_obj("models/%s.obj" % name, self.vertices, self.faces, comment, self.uvs)
        return {"name": name, "file": "models/%s.obj" % name}


def limb(top_radius, bottom_radius, length, sides=6, flat=1.0, bulge=0.0, extra=()):
    """Rings of a limb hanging from its joint at the origin down -y: a tube that tapers, with
    an optional swell at a third of its length (a calf, a forearm) and further rings below."""
    rings = [(0, 0.02, 0, top_radius * 0.8, top_radius * 0.8 * flat),
             (0, -length * 0.05, 0, top_radius, top_radius * flat),
             (0, -length * 0.35, 0, top_radius + bulge, (top_radius + bulge) * flat),
             (0, -length, 0, bottom_radius, bottom_radius * flat)]
    return rings + list(extra)


def prism(mesh, outline, z0, z1):
    """Extrudes a convex outline of (x, y) points (in order round it) from z0 to z1: a
    headstone's arch, a roof's gable."""
    n = len(outline)
    cx = sum(p[0] for p in outline) / n
    cy = sum(p[1] for p in outline) / n
    inside = (cx, cy, (z0 + z1) / 2)
    for z in (z0, z1):
        ids = [mesh.vertex((x, y, z), (x + 0.5, y + 0.5)) for x, y in outline]
        for k in range(1, n - 1):
            mesh.triangle(ids[0], ids[k], ids[k + 1], inside)
    for k in range(n):
        (ax, ay), (bx, by) = outline[k], outline[(k + 1) % n]
        side = math.hypot(bx - ax, by - ay)
        ids = [mesh.vertex(p, uv) for p, uv in (((ax, ay, z0), (0, 0)), ((bx, by, z0), (side, 0)),
                                                 ((bx, by, z1), (side, z1 - z0)), ((ax, ay, z1), (0, z1 - z0)))]
        mesh.triangle(ids[0], ids[1], ids[2], inside)
        mesh.triangle(ids[0], ids[2], ids[3], inside)
    return mesh
