#!/usr/bin/python3
"""Times Mapnik renders of the Monaco centre, 480 x 640 at 2 ground metres per
pixel (the extent our BM_RenderMap480 draws). The map and its datasources are
loaded once; the render is repeated and the median CPU time per render printed
in milliseconds (last line: "mapnik_ms <median>").

  render.py [--style monaco.xml] [--data build/mapnik-data] [--reps 60]
            [--png out.png] [--no-labels] [--no-casing] [--no-buildings] [--no-places]
"""
import argparse, math, os, statistics, sys, time
import mapnik

LON, LAT = 7.4246, 43.7384
W, H = 480, 640
GROUND_M_PER_PX = 2.0
R_MERC, R_OURS = 6378137.0, 6371000.0  # Web Mercator sphere; our map's sphere

ap = argparse.ArgumentParser()
here = os.path.dirname(os.path.abspath(__file__))
ap.add_argument('--style', default=os.path.join(here, 'monaco.xml'))
ap.add_argument('--data', default=os.path.join(here, '..', '..', 'build', 'mapnik-data'))
ap.add_argument('--reps', type=int, default=60)
ap.add_argument('--png')
ap.add_argument('--no-labels', action='store_true')
ap.add_argument('--no-casing', action='store_true')
ap.add_argument('--no-buildings', action='store_true')
ap.add_argument('--no-places', action='store_true')
a = ap.parse_args()

mapnik.register_fonts('/usr/share/fonts/truetype/dejavu')
m = mapnik.Map(W, H)
mapnik.load_map(m, a.style, True, os.path.join(a.data, ''))
drop = set()
if a.no_labels: drop.add('road-names')
if a.no_buildings: drop.add('buildings')
if a.no_places: drop.add('places')
for i in reversed(range(len(m.layers))):
    if m.layers[i].name in drop: del m.layers[i]
if a.no_casing:  # the casing style left empty
    m.remove_style('road-casing')
    m.append_style('road-casing', mapnik.Style())
# Web Mercator metres per pixel at this latitude for 2 ground metres per pixel.
merc_px = GROUND_M_PER_PX * (R_MERC / R_OURS) / math.cos(math.radians(LAT))
cx = math.radians(LON) * R_MERC
cy = R_MERC * math.log(math.tan(math.pi / 4 + math.radians(LAT) / 2))
m.zoom_to_box(mapnik.Box2d(cx - W / 2 * merc_px, cy - H / 2 * merc_px, cx + W / 2 * merc_px, cy + H / 2 * merc_px))
m.aspect_fix_mode = mapnik.aspect_fix_mode.RESPECT
im = mapnik.Image(W, H)
for _ in range(3):  # warm-up: datasources opened, files mapped, fonts cached
    mapnik.render(m, im)
if a.png:
    im.save(a.png, 'png')
times = []
for _ in range(a.reps):
    t0 = time.process_time()
    mapnik.render(m, im)
    times.append((time.process_time() - t0) * 1000.0)
times.sort()
print('mapnik %d renders: min %.3f  median %.3f  max %.3f ms  (%.3f merc m/px)' %
      (a.reps, times[0], statistics.median(times), times[-1], merc_px))
print('mapnik_ms %.4f' % statistics.median(times))
