"""Skin logos: one SVG template, filled per palette, rendered to lossless WebP.

rsvg-convert draws only paths here (no text, so no font can change the pixels) and
cwebp's lossless mode is deterministic, which keeps re-runs byte-identical.
"""
import os
import subprocess
import tempfile

# accent and the colour cut into the seal, from each skin's palette
SKINS = {
    "ricePaper": {"accent": "#B83B2A", "mark": "#FFFDF9"},
    "minimalStudy": {"accent": "#2E6F65", "mark": "#FFFFFF"},
    "celadonScroll": {"accent": "#E2BE78", "mark": "#143839"},
    "inkAsh": {"accent": "#D4A373", "mark": "#1D2024"},
    "vintageBrown": {"accent": "#9E4B26", "mark": "#FAF3EA"},
}
SIZE = 256


def render_all(template_path, out_dir):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    os.makedirs(out_dir, exist_ok=True)
    written = []
    with tempfile.TemporaryDirectory() as tmp:
        for skin, colours in SKINS.items():
            svg = os.path.join(tmp, f"{skin}.svg")
            png = os.path.join(tmp, f"{skin}.png")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(template.format(**colours))
            subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-f", "png", "-o", png, svg],
                           check=True)
            target = os.path.join(out_dir, f"velmo_logo_{skin}.webp")
            subprocess.run(["cwebp", "-quiet", "-lossless", "-z", "9", "-metadata", "none", png, "-o", target],
                           check=True)
            written.append(target)
    return written
