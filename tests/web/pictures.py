"""Pictures compared pixel by pixel, exactly or across two rasterisers, and
kept in the stage's folder of failures when a check fails."""
import io
import os

from PIL import Image, ImageChops, ImageFilter

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
FAILURES = os.path.join(ROOT, 'build-web', 'test-failures')
# The viewer's clear colour (0.8, 0.3, 0.8) as Mesa reads it back.
BACKGROUND = (204, 76, 204)
# Across rasterisers (Mesa's llvmpipe natively, SwiftShader under Chromium):
# the bands are texels of the one ramp, so a colour comes out the same but for
# rounding; where a band, the outline or the model ends, the two may cover a
# pixel differently. So a pixel whose 3 x 3 neighbourhood is of one colour in
# either picture (it lies inside a band, the outline or the background
# there) must have that colour in the other, within COLOUR_TOLERANCE a
# channel; the pixels along the edges, where one rasteriser may put the edge a
# pixel away from the other, are left out.
COLOUR_TOLERANCE = 4


def from_png(data):
    return Image.open(io.BytesIO(data)).convert('RGB')


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def _mask_over(image, tolerance):
    """White where every channel of image is above tolerance."""
    channels = [c.point(lambda v: 255 if v > tolerance else 0) for c in image.split()]
    return ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])


def _count(mask):
    return mask.histogram()[255]


def _describe(a, b, mask):
    box = mask.getbbox()
    first = next((i for i, v in enumerate(mask.getdata()) if v), 0)
    x, y = first % a.width, first // a.width
    return (f'{_count(mask)} pixels differ, within {box}; the first at ({x}, {y}): '
            f'{a.getpixel((x, y))} against {b.getpixel((x, y))}')


def difference(a, b, tolerance=0):
    """None when a and b have the same size and no channel differs by more
    than tolerance, else what differs."""
    if a.size != b.size:
        return f'sizes {a.size} and {b.size}'
    mask = _mask_over(ImageChops.difference(a, b), tolerance)
    return _describe(a, b, mask) if mask.getbbox() else None


def _inside(image):
    """White where the pixel's 3 x 3 neighbourhood is of one colour."""
    spread = ImageChops.subtract(image.filter(ImageFilter.MaxFilter(3)), image.filter(ImageFilter.MinFilter(3)))
    return ImageChops.invert(_mask_over(spread, COLOUR_TOLERANCE))


def rasterised_difference(reference, shot):
    """None when shot shows what reference does but for the edges that two
    rasterisers may draw apart (COLOUR_TOLERANCE), else what differs."""
    if reference.size != shot.size:
        return f'sizes {reference.size} and {shot.size}'
    inside_either = ImageChops.lighter(_inside(reference), _inside(shot))
    apart = _mask_over(ImageChops.difference(reference, shot), COLOUR_TOLERANCE)
    mask = ImageChops.darker(inside_either, apart)
    return _describe(reference, shot, mask) if mask.getbbox() else None


def inner(image, margin):
    """The picture less a frame of margin pixels on every side."""
    return image.crop((margin, margin, image.width - margin, image.height - margin))


def keep(test_id, name, image):
    """Saves a picture that a failing check looked at; returns its path."""
    os.makedirs(FAILURES, exist_ok=True)
    path = os.path.join(FAILURES, f'{test_id}-{name}.png')
    image.save(path)
    return path
