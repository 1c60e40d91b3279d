// The loaders as the worker runs them, with its environment: the XML formats
// read through the DOMParser it gives them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import '../worker-environment.js';
import { LoadingManager } from 'three';
import { zipSync, strToU8 } from 'three/examples/jsm/libs/fflate.module.js';

import { loadScene, refusalBeforeReading } from '../import-loaders.js';
import { triangleMeshesOf } from '../scene-parts.js';

const TETRA_3MF = zipSync({
    '[Content_Types].xml': strToU8('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
    '_rels/.rels': strToU8(`<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Target="/3D/3dmodel.model" Id="rel0" Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/>
</Relationships>`),
    '3D/3dmodel.model': strToU8(`<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
  <resources><object id="1" type="model"><mesh>
    <vertices><vertex x="0" y="0" z="0"/><vertex x="10" y="0" z="0"/><vertex x="0" y="10" z="0"/><vertex x="0" y="0" z="10"/></vertices>
    <triangles><triangle v1="0" v2="2" v3="1"/><triangle v1="0" v2="1" v3="3"/><triangle v1="0" v2="3" v3="2"/><triangle v1="1" v2="2" v3="3"/></triangles>
  </mesh></object></resources>
  <build><item objectid="1" transform="1 0 0 0 1 0 0 0 1 5 0 0"/></build>
</model>`),
});

const TETRA_AMF = `<?xml version="1.0" encoding="UTF-8"?>
<amf unit="millimeter"><object id="0"><mesh><vertices>
  <vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>
  <vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>
  <vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>
  <vertex><coordinates><x>0</x><y>0</y><z>1</z></coordinates></vertex>
</vertices><volume>
  <triangle><v1>0</v1><v2>2</v2><v3>1</v3></triangle><triangle><v1>0</v1><v2>1</v2><v3>3</v3></triangle>
  <triangle><v1>0</v1><v2>3</v2><v3>2</v3></triangle><triangle><v1>1</v1><v2>2</v2><v3>3</v3></triangle>
</volume></mesh></object></amf>`;

const TRIANGLE_DAE = `<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit meter="1"/><up_axis>Z_UP</up_axis></asset>
<library_geometries><geometry id="g"><mesh>
  <source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
    <technique_common><accessor source="#pa" count="3" stride="3">
      <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
    </accessor></technique_common></source>
  <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
  <triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="s"><node id="n"><instance_geometry url="#g"/></node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene></COLLADA>`;

// Two objects: AMF keys them by their ids, as read from the attributes.
const TWO_OBJECTS_AMF = TETRA_AMF.replace(/<object id="0">[^]*<\/object>/, (object) => `${object}${object.replace('id="0"', 'id="1"')}`);

// A quad, two triangles once split; VTK's reader wants at least 250 bytes.
const QUAD_VTP = `<?xml version="1.0"?>
<VTKFile type="PolyData" version="0.1" byte_order="LittleEndian">
<PolyData><Piece NumberOfPoints="4" NumberOfVerts="0" NumberOfLines="0" NumberOfStrips="0" NumberOfPolys="1">
  <Points><DataArray type="Float32" NumberOfComponents="3" format="ascii">0 0 0 1 0 0 1 1 0 0 1 0</DataArray></Points>
  <Polys>
    <DataArray type="Int32" Name="connectivity" format="ascii">0 1 2 3</DataArray>
    <DataArray type="Int32" Name="offsets" format="ascii">4</DataArray>
  </Polys>
</Piece></PolyData></VTKFile>`;

const TETRA_STL = `solid t
facet normal 0 0 -1 outer loop vertex 0 0 0 vertex 0 1 0 vertex 1 0 0 endloop endfacet
facet normal 0 -1 0 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 0 1 endloop endfacet
endsolid t`;

// A KMZ names its Collada model from its doc.kml.
const TRIANGLE_KMZ = zipSync({
    'doc.kml': strToU8(`<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><name>t</name>
  <Model><Link><href>models/t.dae</href></Link></Model>
</Placemark></Document></kml>`),
    'models/t.dae': strToU8(TRIANGLE_DAE),
});

// FileLoader reports progress with the browser's ProgressEvent, which node lacks.
globalThis.ProgressEvent ??= class extends Event {
    constructor(type, { loaded = 0, total = 0, lengthComputable = false } = {}) {
        super(type);
        Object.assign(this, { loaded, total, lengthComputable });
    }
};

const dataUrl = (content) => `data:application/octet-stream;base64,${Buffer.from(content).toString('base64')}`;
const load = (extension, content) => loadScene(extension, dataUrl(content), new LoadingManager(), 3_000_000, () => {});

test('models of each XML format and STL become triangle meshes', async () => {
    // extension, content, triangles
    const cases = [['3mf', TETRA_3MF, 4], ['amf', TETRA_AMF, 4], ['amf', TWO_OBJECTS_AMF, 8], ['dae', TRIANGLE_DAE, 1],
                   ['vtp', QUAD_VTP, 2], ['kmz', TRIANGLE_KMZ, 1], ['stl', TETRA_STL, 2]];
    for (const [extension, content, triangles] of cases) {
        const scene = await load(extension, content);
        assert.equal(triangleMeshesOf(scene).triangles, triangles, extension);
    }
});

test('OBJ keeps the normals of the file only', async () => {
    const faces = 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\n';
    const [made] = triangleMeshesOf(await load('obj', faces)).meshes;
    assert.equal(made.geometry.getAttribute('normal'), undefined);
    const [own] = triangleMeshesOf(await load('obj', `vn 0 0 1\n${faces.replace(/f (\d) (\d) (\d)/g, 'f $1//1 $2//1 $3//1')}`)).meshes;
    assert.equal(own.geometry.getAttribute('normal').count, 6);
});

test('the 3MF build item places its object; STL keeps no face normals', async () => {
    const [placed] = triangleMeshesOf(await load('3mf', TETRA_3MF)).meshes;
    assert.equal(placed.matrices[0].elements[12], 5);
    const [stl] = triangleMeshesOf(await load('stl', TETRA_STL)).meshes;
    assert.equal(stl.geometry.getAttribute('normal'), undefined);
});

test('damaged models are refused, not shown half read', async () => {
    const cases = [['amf', '<amf><object>'], ['amf', '<amf x="1></amf>'], ['dae', '<COLLADA><library_geometries>'],
                   ['3mf', 'not a zip'], ['dae', '<?xml version="1.0"?><notcollada/>'], ['vtp', QUAD_VTP.slice(0, 300)]];
    for (const [extension, content] of cases) await assert.rejects(load(extension, content), Error, content);
});

// A glTF of buffer views, each [extension, count, stride]: compressed by
// extension, declaring count elements of stride bytes.
const meshoptGltf = (...views) => JSON.stringify({
    asset: { version: '2.0' }, extensionsUsed: views.map(([extension]) => extension),
    buffers: [{ byteLength: 16 }],
    bufferViews: views.map(([extension, count, stride]) => ({ buffer: 0, byteLength: count * stride, extensions: {
        [extension]: { buffer: 0, byteLength: 16, byteStride: stride, count, mode: 'ATTRIBUTES' } } })),
});

test('meshopt buffer views are held by what they decode to, in all, before the loader decodes them', async () => {
    const most = 256 * 1024 * 1024;
    const cases = [
        ['EXT, past the limit', meshoptGltf(['EXT_meshopt_compression', most / 4 + 1, 4]), true],
        ['KHR, past the limit', meshoptGltf(['KHR_meshopt_compression', most / 16 + 1, 16]), true],
        ['two views past it in all', meshoptGltf(['EXT_meshopt_compression', most / 8 + 1, 4],
                                                 ['KHR_meshopt_compression', most / 8 + 1, 4]), true],
        ['within it', meshoptGltf(['EXT_meshopt_compression', most / 4, 4]), false],
    ];
    for (const [what, json, refused] of cases) {
        const refusal = await refusalBeforeReading('gltf', new Blob([json]), 3_000_000);
        const line = 'its meshopt buffer views decode to 257 MiB, more than the 256 MiB that the page opens';
        assert.equal(refusal, refused ? line : null, what);
    }
});

// An MD2 of one vertex and frames frames of it, with triangles triangles on it, as MD2Loader reads it.
function md2(frames, triangles) {
    const frame = Buffer.concat([Buffer.from(new Float32Array([1, 1, 1, 0, 0, 0]).buffer), Buffer.alloc(16 + 4)]);
    const framesAt = 68 + 12 * triangles;
    const end = framesAt + frame.length * frames;
    const header = new Int32Array([844121161, 8, 1, 1, frame.length, 0, 1, 0, triangles, 0, frames, 68, 68, 68,
                                   framesAt, end, end]);
    return Buffer.concat([Buffer.from(header.buffer), Buffer.alloc(12 * triangles), ...Array(frames).fill(frame)]);
}

test('an MD2\'s frames times its triangles are held by what the loader makes of them', async () => {
    const line = 'its frames\' triangles make 275 MiB, more than the 256 MiB that the page opens';
    const cases = [['a few', md2(2, 3), null], ['many of both', md2(1000, 4000), line],
                   ['no header', Buffer.alloc(10), null]];
    for (const [what, file, refusal] of cases) {
        assert.equal(await refusalBeforeReading('md2', new Blob([file]), 3_000_000), refusal, what);
    }
    assert.equal(triangleMeshesOf(await load('md2', md2(2, 3))).triangles, 3);
});
