// three.js's loaders by a model's extension, each with what turns its result
// into a scene to take the triangle meshes from.
import { Group, Mesh, Points } from 'three';
import { ThreeMFLoader } from 'three/examples/jsm/loaders/3MFLoader.js';
import { AMFLoader } from 'three/examples/jsm/loaders/AMFLoader.js';
import { ColladaLoader } from 'three/examples/jsm/loaders/ColladaLoader.js';
import { DRACOLoader } from 'three/examples/jsm/loaders/DRACOLoader.js';
import { FBXLoader } from 'three/examples/jsm/loaders/FBXLoader.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { KMZLoader } from 'three/examples/jsm/loaders/KMZLoader.js';
import { LWOLoader } from 'three/examples/jsm/loaders/LWOLoader.js';
import { MD2Loader } from 'three/examples/jsm/loaders/MD2Loader.js';
import { OBJLoader } from 'three/examples/jsm/loaders/OBJLoader.js';
import { PLYLoader } from 'three/examples/jsm/loaders/PLYLoader.js';
import { STLLoader } from 'three/examples/jsm/loaders/STLLoader.js';
import { TDSLoader } from 'three/examples/jsm/loaders/TDSLoader.js';
import { USDLoader } from 'three/examples/jsm/loaders/USDLoader.js';
import { VRMLLoader } from 'three/examples/jsm/loaders/VRMLLoader.js';
import { VTKLoader } from 'three/examples/jsm/loaders/VTKLoader.js';
import { unzipSync } from 'three/examples/jsm/libs/fflate.module.js';
import { MeshoptDecoder } from 'three/examples/jsm/libs/meshopt_decoder.module.js';

import { amfVertexListsRefusal } from './amf-vertex-lists.js';
import { colladaCountsRefusal } from './collada-counts.js';
import { dracoCountsRefusal } from './draco-counts.js';
import { fbxArraysRefusal } from './fbx-compressed-arrays.js';
import { pastTheLimit } from './file-limit.js';
import { MOST_FILE_BYTES } from './model-files.js';
import { crateCountsRefusal, crateDeclaredBytes, crateRefusal } from './usd-crate-counts.js';
import './usd-face-counts.js';
import { vtkArraysRefusal } from './vtk-compressed-arrays.js';
import { vtkCountsRefusal } from './vtk-counts.js';
import { zipInflationRefusal } from './zip-inflation.js';

const asScene = (object) => object;
// A geometry's faces, if it has them; without an index these formats hold points.
const indexedMesh = (geometry) => (geometry.index ? new Mesh(geometry) : new Points(geometry));
const sceneOf = (result) => {
    if (!result?.scene) throw new Error('it holds no scene');
    return result.scene;
};

// OBJLoader gives faces without normals of the file flat ones; msh makes
// smooth ones for them, so an OBJ with no normals of its own is given none.
class ObjLoaderOfFileNormals extends OBJLoader {
    parse(text) {
        const group = super.parse(text);
        if (!/^[ \t]*vn[ \t]/m.test(text)) group.traverse((object) => object.geometry?.deleteAttribute('normal'));
        return group;
    }
}

// glTF's Draco-compressed meshes: the decoder is a file of the page (in
// draco/ beside the worker), fetched by the Draco loader's own manager. It
// sizes its tables by the counts in a stream's header, which are held
// against the page's limits first, whichever file holds the stream; its
// limit is the page's, the same for every job.
class DracoLoaderOfCounts extends DRACOLoader {
    mostTriangles = 0;

    decodeGeometry(buffer, taskConfig) {
        const refusal = dracoCountsRefusal(new Uint8Array(buffer), this.mostTriangles);
        return refusal ? Promise.reject(new Error(refusal)) : super.decodeGeometry(buffer, taskConfig);
    }
}
let dracoLoader = null;
function gltfLoader(manager, mostTriangles) {
    dracoLoader ??= new DracoLoaderOfCounts().setDecoderPath(new URL('draco/', location.href).href);
    dracoLoader.mostTriangles = mostTriangles;
    return new GLTFLoader(manager).setMeshoptDecoder(MeshoptDecoder).setDRACOLoader(dracoLoader);
}

// glTF's loader makes an array of each accessor's count, which needs no
// bytes of the file behind it (an accessor without a buffer view is zeros),
// and the meshopt decoder a buffer view of its count times its stride, as
// the view's extension declares, whatever its compressed bytes hold: the
// counts together, and the views' bytes together, are held against the
// page's limits first. A text it cannot take as glTF is left for the loader
// to refuse.
const GLB_MAGIC = 0x46546c67;  // "glTF"
const ACCESSOR_ITEMS_PER_VERTEX = 8;  // positions, normals, indices and the rest that a vertex may have
const MESHOPT_EXTENSIONS = ['EXT_meshopt_compression', 'KHR_meshopt_compression'];
async function gltfJson(model) {
    const start = new DataView(await model.slice(0, 20).arrayBuffer());
    if (start.byteLength < 20 || start.getUint32(0, true) !== GLB_MAGIC) return model.text();
    return model.slice(20, 20 + start.getUint32(12, true)).text();
}
const sumOf = (items, count) => (Array.isArray(items) ? items.reduce((sum, item) => sum + (count(item) || 0), 0) : 0);
async function gltfCountRefusal(model, mostTriangles) {
    let json;
    try {
        json = JSON.parse(await gltfJson(model));
    } catch {
        return null;
    }
    const items = sumOf(json?.accessors, (accessor) => Number(accessor?.count));
    const most = ACCESSOR_ITEMS_PER_VERTEX * 3 * mostTriangles;
    if (items > most) return `its accessors hold ${items} items, more than the ${most} that the page takes`;
    // A view of both extensions is decoded by the first, once.
    const decoded = sumOf(json?.bufferViews, (view) => {
        const compressed = MESHOPT_EXTENSIONS.map((name) => view?.extensions?.[name]).find(Boolean);
        return compressed && Number(compressed.count) * Number(compressed.byteStride);
    });
    return pastTheLimit('its meshopt buffer views decode to', decoded, MOST_FILE_BYTES);
}

// 3MF and KMZ are zip archives, and AMF and USD files may be (they start as
// one): what they inflate to is held against the page's limit for a file
// before their loaders unzip them.
async function zipRefusal(model) {
    return zipInflationRefusal(new Uint8Array(await model.arrayBuffer()), MOST_FILE_BYTES);
}

// AMFLoader copies a mesh's vertices so far to join each list of them on:
// what that copies is held against the page's limit too, after a zipped
// AMF is held by what it inflates to.
async function amfRefusal(model) {
    const bytes = new Uint8Array(await model.arrayBuffer());
    const zipped = bytes[0] === 0x50 && bytes[1] === 0x4b;  // "PK"
    return (zipped ? zipInflationRefusal(bytes, MOST_FILE_BYTES) : null) ??
           amfVertexListsRefusal(bytes, MOST_FILE_BYTES);
}

// A Collada file's polygons and skins are made as many corners and joints
// as their counts say, in a KMZ archive too (its Collada models, after
// the archive is held): they are held against what they list first.
async function colladaRefusal(model) {
    return colladaCountsRefusal(await model.text());
}
async function kmzRefusal(model) {
    const bytes = new Uint8Array(await model.arrayBuffer());
    const refusal = zipInflationRefusal(bytes, MOST_FILE_BYTES);
    if (refusal) return refusal;
    const models = Object.entries(unzipSync(bytes)).filter(([name]) => /\.dae$/i.test(name));
    return models.map(([, data]) => colladaCountsRefusal(new TextDecoder().decode(data))).find(Boolean) ?? null;
}

// A binary FBX's compressed arrays are made as large as they declare, a
// VTK XML file's compressed blocks as large as they inflate to, and a VTK
// file's arrays as large as its counts say: each is held against the page's
// limit for a file, in all, first.
async function fbxRefusal(model) {
    return fbxArraysRefusal(new Uint8Array(await model.arrayBuffer()), MOST_FILE_BYTES);
}
async function vtkRefusal(model) {
    const bytes = new Uint8Array(await model.arrayBuffer());
    return vtkArraysRefusal(bytes, MOST_FILE_BYTES) ?? vtkCountsRefusal(bytes, MOST_FILE_BYTES);
}

const gltf = {
    refusalBeforeReading: gltfCountRefusal,
    make: gltfLoader,
    toScene: (result) => result.scene ?? result.scenes[0] ?? new Group(),
};
// A USD crate's tables and values are made as long as their counts say,
// in a USDZ archive too, whose every layer is read: they are held against
// the page's limit for a file, in all, first.
async function usdRefusal(model) {
    const bytes = new Uint8Array(await model.arrayBuffer());
    if (bytes[0] !== 0x50 || bytes[1] !== 0x4b) return crateCountsRefusal(bytes, MOST_FILE_BYTES);  // "PK"
    const refusal = zipInflationRefusal(bytes, MOST_FILE_BYTES);
    if (refusal) return refusal;
    const layers = Object.entries(unzipSync(bytes)).filter(([name]) => /\.usd[ac]?$/i.test(name));
    const declared = layers.reduce((sum, [, layer]) => sum + crateDeclaredBytes(layer, MOST_FILE_BYTES), 0);
    return crateRefusal(declared, MOST_FILE_BYTES);
}
const usd = { refusalBeforeReading: usdRefusal, make: (manager) => new USDLoader(manager), toScene: asScene };
const vtk = { refusalBeforeReading: vtkRefusal, make: (manager) => new VTKLoader(manager), toScene: indexedMesh };

// A binary STL's loader takes as many triangles as its header says, so the
// count is held against the file's size, and the page's limit, first. The
// loader reads a file as binary unless "solid" starts at one of its first
// five bytes and the size does not fit the count.
const STL_HEADER_BYTES = 84;
const STL_TRIANGLE_BYTES = 50;
async function stlCountRefusal(model, mostTriangles) {
    const header = new DataView(await model.slice(0, STL_HEADER_BYTES).arrayBuffer());
    if (header.byteLength < STL_HEADER_BYTES) return null;  // ASCII, or too short for the loader to read
    const count = header.getUint32(80, true);
    const fits = STL_HEADER_BYTES + count * STL_TRIANGLE_BYTES === model.size;
    const text = new TextDecoder().decode(new Uint8Array(header.buffer, 0, 9));
    if (!fits && text.includes('solid')) return null;
    if (!fits) return `its header says ${count} triangles, which its ${model.size} bytes do not hold`;
    if (count > mostTriangles) return `it has ${count} triangles, more than the ${mostTriangles} that the page shows`;
    return null;
}

// MD2Loader makes every frame's positions and normals of every corner of
// the triangles, a morph target a frame: a small file may hold many of
// both, and frames times triangles is held against the page's limit for a
// file first.
const MD2_HEADER_BYTES = 68;
const MD2_FRAME_TRIANGLE_BYTES = 3 * 2 * 3 * 4;  // three corners' positions and normals, of floats
async function md2Refusal(model) {
    const header = new DataView(await model.slice(0, MD2_HEADER_BYTES).arrayBuffer());
    if (header.byteLength < MD2_HEADER_BYTES) return null;  // the loader refuses it
    const [triangles, frames] = [header.getInt32(32, true), header.getInt32(40, true)];
    const made = Math.max(0, triangles) * Math.max(0, frames) * MD2_FRAME_TRIANGLE_BYTES;
    return pastTheLimit("its frames' triangles make", made, MOST_FILE_BYTES);
}

const LOADERS = {
    // STL stores face normals only; the viewer makes smooth ones, as msh does.
    stl: {
        refusalBeforeReading: stlCountRefusal,
        make: (manager) => new STLLoader(manager),
        toScene: (geometry) => {
            geometry.deleteAttribute('normal');
            return new Mesh(geometry);
        },
    },
    obj: { make: (manager) => new ObjLoaderOfFileNormals(manager), toScene: asScene },
    ply: { make: (manager) => new PLYLoader(manager), toScene: indexedMesh },
    gltf,
    glb: gltf,
    '3mf': { refusalBeforeReading: zipRefusal, make: (manager) => new ThreeMFLoader(manager), toScene: asScene },
    fbx: { refusalBeforeReading: fbxRefusal, make: (manager) => new FBXLoader(manager), toScene: asScene },
    dae: { refusalBeforeReading: colladaRefusal, make: (manager) => new ColladaLoader(manager), toScene: sceneOf },
    kmz: { refusalBeforeReading: kmzRefusal, make: (manager) => new KMZLoader(manager), toScene: sceneOf },
    '3ds': { make: (manager) => new TDSLoader(manager), toScene: asScene },
    wrl: { make: (manager) => new VRMLLoader(manager), toScene: asScene },
    amf: { refusalBeforeReading: amfRefusal, make: (manager) => new AMFLoader(manager), toScene: asScene },
    vtk,
    vtp: vtk,
    lwo: { make: (manager) => new LWOLoader(manager), toScene: (result) => new Group().add(...result.meshes) },
    md2: { refusalBeforeReading: md2Refusal, make: (manager) => new MD2Loader(manager),
           toScene: (geometry) => new Mesh(geometry) },
    usdz: usd,
    usda: usd,
    usdc: usd,
    usd,
};

export const LOADED_EXTENSIONS = Object.keys(LOADERS);

// What is wrong with model (a Blob) that its loader would take memory for
// before it finds out, or null.
export function refusalBeforeReading(extension, model, mostTriangles) {
    return LOADERS[extension].refusalBeforeReading?.(model, mostTriangles) ?? null;
}

// The scene of the model at url, read by the loader of extension through
// manager for a page that shows mostTriangles; onProgress hears the
// fraction of its bytes read.
export function loadScene(extension, url, manager, mostTriangles, onProgress) {
    const { make, toScene } = LOADERS[extension];
    return new Promise((resolve, reject) => {
        const progress = (event) => { if (event.total > 0) onProgress(event.loaded / event.total); };
        make(manager, mostTriangles).load(url, (result) => {
            try {
                resolve(toScene(result));
            } catch (error) {
                reject(error);
            }
        }, progress, reject);
    });
}
