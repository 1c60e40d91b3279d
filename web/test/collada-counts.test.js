// A Collada file's polygons and skins, held by the corners and joints that
// they list before the loader reads them, in a KMZ archive too.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import '../worker-environment.js';
import { strToU8, zipSync } from 'three/examples/jsm/libs/fflate.module.js';

import { colladaCountsRefusal } from '../collada-counts.js';
import { refusalBeforeReading } from '../import-loaders.js';

// A Collada mesh of one polylist (its count, vcount and p, of two inputs), and a skin's vertex weights.
const collada = (count, vcount, p, weights = '<vcount>1 1 1</vcount><v>0 0 0 1 0 2</v>') => `<?xml version="1.0"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_geometries><geometry id="g"><mesh><polylist count="${count}">
  <input semantic="VERTEX" source="#v" offset="0"/><input semantic="NORMAL" source="#n" offset="1"/>
  <vcount>${vcount}</vcount><p>${p}</p>
</polylist></mesh></geometry></library_geometries>
<library_controllers><controller id="c"><skin source="#g"><vertex_weights count="3">
  <input semantic="JOINT" source="#j" offset="0"/><input semantic="WEIGHT" source="#w" offset="1"/>${weights}
</vertex_weights></skin></controller></library_controllers></COLLADA>`;

test('polylists and skins are held by what they list', () => {
    const cases = [
        ['a quad and a triangle', collada(2, '4 3', '0 0 1 1 2 2 3 3 0 0 2 2 3 3'), null],
        ['a polygon of more corners than listed', collada(1, '30000000', '0 0 1 1 2 2'),
         'its polygons count 30000000 corners, more than the 3 that they list'],
        ['polygons past the list in all', collada(2, '3 1', '0 0 1 1 2 2'),
         'its polygons count 4 corners, more than the 3 that they list'],
        ['a count of more polygons than listed', collada(1000000000, '3', '0 0 1 1 2 2'),
         'its polylist counts 1000000000 polygons, more than the 1 that it lists'],
        ['a vertex of more joints than listed', collada(1, '3', '0 0 1 1 2 2', '<vcount>30000000</vcount><v>0 0</v>'),
         'its skin counts 30000000 joints, more than the 1 that it lists'],
        ['no XML', 'not xml', null],
    ];
    for (const [what, text, refusal] of cases) assert.equal(colladaCountsRefusal(text), refusal, what);
});

test('a Collada file alone, or in a KMZ archive, is refused before its loader reads it', async () => {
    const hostile = collada(1, '30000000', '0 0 1 1 2 2');
    const kmz = zipSync({ 'doc.kml': strToU8('<kml/>'), 'models/m.dae': strToU8(hostile) });
    for (const [extension, file] of [['dae', hostile], ['kmz', kmz]]) {
        assert.equal(await refusalBeforeReading(extension, new Blob([file]), 3_000_000),
                     'its polygons count 30000000 corners, more than the 3 that they list', extension);
    }
});
