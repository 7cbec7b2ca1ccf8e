#!/bin/bash
# Converts the Monaco extract once into shapefiles in EPSG:3857 (with Mapnik's
# shapeindex spatial indexes) under $DATA (default build/mapnik-data), so that
# the timed Mapnik renders read no PBF.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
PBF=${PBF:-$HERE/../../data/osm/monaco.osm.pbf}
DATA=${DATA:-$HERE/../../build/mapnik-data}
mkdir -p "$DATA" && cd "$DATA"
rm -f ./*.shp ./*.shx ./*.dbf ./*.prj ./*.cpg ./*.index sea.geojson
export CPL_LOG=/dev/null
o() { ogr2ogr -q -f "ESRI Shapefile" -t_srs EPSG:3857 -lco ENCODING=UTF-8 "$@"; }
# Area fills: land use, nature, leisure (parks, pitches), amenity grounds; no buildings, no water.
o areas.shp "$PBF" -nln areas -sql "SELECT landuse, \"natural\" AS nat, leisure, amenity FROM multipolygons
  WHERE building IS NULL AND (landuse IS NOT NULL OR leisure IS NOT NULL OR amenity IS NOT NULL
  OR (\"natural\" IS NOT NULL AND \"natural\" <> 'water'))"
# Inland water: natural=water, reservoirs, basins.
o water.shp "$PBF" -nln water -sql "SELECT \"natural\" AS nat, landuse FROM multipolygons
  WHERE \"natural\" = 'water' OR landuse IN ('reservoir','basin')"
o buildings.shp "$PBF" -nln buildings -sql "SELECT building FROM multipolygons WHERE building IS NOT NULL"
# Roads with their class and name; railways.
o roads.shp "$PBF" -nln roads -sql "SELECT highway, name FROM lines WHERE highway IS NOT NULL"
o rail.shp "$PBF" -nln rail -sql "SELECT railway FROM lines WHERE railway IN ('rail','light_rail','subway','tram','narrow_gauge')"
# Place names (suburbs, towns) drawn with a dot.
o places.shp "$PBF" -nln places -sql "SELECT name, place FROM points WHERE place IN ('city','town','suburb','quarter','village')"
# The sea: coastline ways chained and closed over open water.
/usr/bin/python3 "$HERE/build_sea.py" "$PBF" sea.geojson
o sea.shp sea.geojson -nln sea
for f in areas water buildings roads rail places sea; do shapeindex -q "$f.shp" >/dev/null 2>&1 || shapeindex "$f"; done
ls -la "$DATA"
