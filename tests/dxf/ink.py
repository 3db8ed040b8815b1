"""Pictures of a drawing by our plot (tools/plot_drawing) and by ezdxf's
drawing add-on (matplotlib), each of one window onto an image of the same
pixels, black on white, and their ink compared.

    import ink  # beside the check scripts

Ink is what stands apart from the paper (the image's commonest grey) by more
than 96 grey levels: lines, fills and glyphs, not the faint edge of a
smoothed stroke.
"""
import subprocess

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.config import Configuration  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from PIL import Image, ImageChops, ImageFilter  # noqa: E402

INK = 96  # grey levels from the paper


def plot_ours(plotter, drawing, png, window, pixels, hairlines=False):
    """Plots WINDOW (x0, y0, x1, y1) of the DRAWING file onto PNG of PIXELS
    (width, height) with PLOTTER (tools/plot_drawing); what went wrong, or
    None."""
    args = [str(plotter), "--window", ",".join(repr(float(v)) for v in window),
            "--pixels", f"{pixels[0]}x{pixels[1]}", str(drawing), str(png)]
    run = subprocess.run(args + (["--hairlines"] if hairlines else []), capture_output=True, text=True, timeout=300)
    return None if run.returncode == 0 else f"plot_drawing {drawing}: exit {run.returncode}: {run.stderr[-3000:]}"


def plot_ezdxf(doc, png, window, pixels):
    """ezdxf's picture of DOC's model space: WINDOW onto PNG of PIXELS, black
    (colour 7) on white, every line one pixel wide."""
    fig = plt.figure(figsize=(pixels[0] / 100, pixels[1] / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    config = Configuration.defaults().with_changes(lineweight_scaling=0, min_lineweight=1)
    context = RenderContext(doc)
    context.set_current_layout(doc.modelspace())
    properties = context.current_layout_properties
    properties.set_colors("#ffffff")
    Frontend(context, MatplotlibBackend(ax, adjust_figure=False), config=config).draw_layout(
        doc.modelspace(), finalize=True, layout_properties=properties)
    ax.set_xlim(window[0], window[2])
    ax.set_ylim(window[1], window[3])
    ax.set_axis_off()
    fig.savefig(png, dpi=100, facecolor="white")
    plt.close(fig)


def ink(png):
    """The picture's ink as a mask: 255 ink, 0 paper."""
    grey = Image.open(png).convert("L")
    histogram = grey.histogram()
    paper = max(range(256), key=lambda v: histogram[v])
    return grey.point(lambda v: 255 if abs(v - paper) > INK else 0)


def count(mask, box=None):
    return (mask.crop(box) if box else mask).histogram()[255]


def share_near(a, b, near, box=None):
    """The share of A's ink (within BOX, pixels x0, y0, x1, y1, y down)
    that lies within NEAR pixels of B's ink; None when A has none there."""
    total = count(a, box)
    if total == 0:
        return None
    grown = b.filter(ImageFilter.MaxFilter(2 * near + 1))
    return count(ImageChops.multiply(a, grown), box) / total
