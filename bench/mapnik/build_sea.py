#!/usr/bin/python3
"""Sea polygon for the Monaco extract: the OSM coastline ways chained into one
line (land on the left, sea on the right), closed round the south over open
water. Writes a GeoJSON in EPSG:4326. Usage: build_sea.py <pbf> <out.geojson>"""
import sys
from osgeo import ogr, gdal

gdal.UseExceptions()
gdal.PushErrorHandler('CPLQuietErrorHandler')  # unclosed-ring warnings of the OSM driver
src = ogr.Open(sys.argv[1])
lines = src.GetLayerByName('lines')
lines.SetAttributeFilter("other_tags LIKE '%\"natural\"=>\"coastline\"%'")
ways = []
for f in lines:
    g = f.GetGeometryRef()
    ways.append([g.GetPoint_2D(i) for i in range(g.GetPointCount())])
by_start = {w[0]: w for w in ways}
ends = {w[-1] for w in ways}
starts = [w for w in ways if w[0] not in ends]
assert len(starts) == 1, 'coastline is not one open chain'
chain = list(starts[0])
used = 1
while chain[-1] in by_start:
    nxt = by_start[chain[-1]]
    chain += nxt[1:]
    used += 1
assert used == len(ways), 'coastline pieces left over'
x0, y0 = chain[0]
x1, y1 = chain[-1]
minx = min(p[0] for p in chain) - 0.02
maxx = max(p[0] for p in chain) + 0.02
miny = min(p[1] for p in chain) - 0.05
ring = ogr.Geometry(ogr.wkbLinearRing)
for p in chain + [(maxx, y1), (maxx, miny), (minx, miny), (minx, y0), chain[0]]:
    ring.AddPoint_2D(*p)
poly = ogr.Geometry(ogr.wkbPolygon)
poly.AddGeometry(ring)
assert poly.IsValid(), 'sea polygon invalid'
drv = ogr.GetDriverByName('GeoJSON')
out = drv.CreateDataSource(sys.argv[2])
sr = ogr.osr.SpatialReference()
sr.ImportFromEPSG(4326)
lyr = out.CreateLayer('sea', sr, ogr.wkbPolygon)
feat = ogr.Feature(lyr.GetLayerDefn())
feat.SetGeometry(poly)
lyr.CreateFeature(feat)
out = None
print('sea polygon from', used, 'coastline ways,', len(chain), 'points')
