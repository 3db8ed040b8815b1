#!/usr/bin/python3
"""Writes tests/dxf/ezdxf_kinds.dxf, the entity kinds other programs write in
their own ways, as ezdxf writes them: hatches with edge boundaries, 2D
polylines with arcs, splines given by control points, rotated multiline
texts, ellipses, rays, construction lines, leaders. The unit test
EntityFileTest.KindsAsOtherProgramsWriteThem reads it. Run from the
project's root; the result is committed."""
import math

import ezdxf


def make_kinds(path):
    doc = ezdxf.new("R2000")
    doc.layers.add("Edges", color=4)
    msp = doc.modelspace()
    # A hatch bounded by two lines and a half circle, given as edges.
    hatch = msp.add_hatch(color=1, dxfattribs={"layer": "Edges"})
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    edges = hatch.paths.add_edge_path()
    edges.add_line((0, 0), (10, 0))
    edges.add_arc((10, 5), radius=5, start_angle=270, end_angle=90, ccw=True)
    edges.add_line((10, 10), (0, 10))
    edges.add_line((0, 10), (0, 0))
    # A solid hatch of a bulged polyline path.
    solid = msp.add_hatch(color=2)
    solid.paths.add_polyline_path([(20, 0, 0), (30, 0, 1), (30, 10, 0), (20, 10, 0)], is_closed=True)
    # A 2D polyline with an arc segment, and one without.
    msp.add_polyline2d([(0, 20), (10, 20), (10, 30)], format="xy").vertices[1].dxf.bulge = 1.0
    msp.add_polyline2d([(0, 40), (10, 40), (10, 50)], close=True)
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    msp.add_spline(fit_points=[(0, 60, 0), (5, 65, 0), (10, 60, 0), (15, 65, 0)])
    msp.add_open_spline([(0, 70, 0), (5, 80, 0), (10, 70, 0), (15, 80, 0)], degree=3)
    msp.add_ellipse((50, 50), major_axis=(0, 8), ratio=0.25, start_param=0, end_param=math.pi)
    msp.add_mtext("Rotated\\Ptwo lines", dxfattribs={"insert": (60, 60), "char_height": 2.0,
                                                     "width": 30.0, "attachment_point": 5,
                                                     "text_direction": (0, 1, 0)})
    msp.add_ray((1, 1), (2, 2))
    msp.add_xline((0, 0), (1, 0))
    msp.add_leader([(0, 0), (5, 5), (10, 5)])
    doc.saveas(path)


make_kinds("tests/dxf/ezdxf_kinds.dxf")
